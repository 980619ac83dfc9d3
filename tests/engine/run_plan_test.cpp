// SPDX-License-Identifier: Apache-2.0
// Planning a run as the discovery dialog's Start, `discovery scan` and the
// CUPS backend do: when nothing can be searched, which community, SNMP
// version, ID file, credentials, time-outs and passes a run gets, for
// application and module-identified hosts and for a front end with SNMP
// settings of its own.
#include "engine/run_plan.h"

#include <optional>

#include <gtest/gtest.h>

#include "engine/run_preparation.h"
#include "store/id_file.h"
#include "store/snmp_settings_store.h"
#include "tests/store/settings_fixture.h"
#include "tests/support/open_watch.h"

namespace {

using settings_test::SettingsTest;
using testing_support::WriteFile;

class RunPlanning : public SettingsTest {
 protected:
  void TearDown() override {
    g_strCommunityName.clear();
    LDDM::GetDiscoveryModule()->Products.RemoveAllProducts();
    SettingsTest::TearDown();
  }

  // A host of `appType` with the process-wide module; the scope searches
  // IPv4 with the controller switch the discovery exports set.
  util::HostContext Host(std::int32_t appType) {
    g_nAppType = appType;
    util::HostContext context = util::CurrentHostContext();
    families_.controllerSearch = engine::ControllerSearch::kAtStart;
    scope_.bTcpIpAvailable = scope_.bIpv4Available = true;
    scope_.bTcpIpSearch = scope_.bIpv4Search = true;
    return context;
  }

  engine::PlannedRun Plan(const util::HostContext& host, engine::PlanOptions options = engine::PlanOptions()) {
    options.language = Language();
    return engine::PlanRun(host, scope_, families_, options);
  }

  // The [SNMP] section an application host's settings dialog leaves.
  void StoreIniSettings(int versionCode, const std::string& idFile) {
    ASSERT_TRUE(WriteFile(SettingsFile(), "[SNMP]\nSNMPVersion=" + std::to_string(versionCode) +
                                              "\nIDFilePath=" + idFile + "\n"));
  }

  engine::RunScope scope_;
  engine::FamilySelection families_;
};

TEST_F(RunPlanning, RefusesWhenNothingIsToBeSearched) {
  struct Case {
    const char* what;
    std::int32_t appType;
    bool moduleLoaded;
    engine::ControllerSearch controllerSearch;
    bool productFamily;  // one product-family flag on
    bool tcpIp, ipx;
    engine::RunRefusal refusal;
  };
  using enum engine::RunRefusal;
  constexpr auto kOff = engine::ControllerSearch::kOff;
  constexpr auto kAtStart = engine::ControllerSearch::kAtStart;
  constexpr auto kOn = engine::ControllerSearch::kOn;
  const std::vector<Case> cases = {
      {"application host with a family", 141, false, kOff, true, true, false, kNone},
      {"application host with a controller kind", 163, false, kOn, false, true, false, kNone},
      {"application host with nothing selected", 141, false, kOff, false, true, false, kNothingToSearch},
      {"application host without transport", 141, false, kOn, true, false, false, kNoTransport},
      {"IPX alone is a transport", 163, false, kOn, false, false, true, kNone},
      // Module hosts drop the product families: their module decides.
      {"module host with a loaded module", -1, true, kOff, true, true, false, kNone},
      {"module host without a module, as opened", -1, false, kAtStart, false, true, false, kNone},
      {"module host without a module after Advanced", -1, false, kOff, true, true, false, kNothingToSearch},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UseModule(c.moduleLoaded ? "NC" : "", {});
    util::HostContext host = Host(c.appType);
    families_ = {};
    families_.controllerSearch = c.controllerSearch;
    families_.bSearch28 = c.productFamily;
    scope_.bTcpIpSearch = c.tcpIp;
    scope_.bIpxSearch = c.ipx;
    scope_.bIpxAvailable = c.ipx;
    const engine::PlannedRun planned = Plan(host);
    EXPECT_EQ(planned.refusal, c.refusal);
    EXPECT_EQ(planned.CanRun(), c.refusal == kNone);
    if (!planned.plan) continue;
    EXPECT_EQ(planned.plan->families.AnyProductFamily(), c.appType != -1 && c.productFamily);
    EXPECT_EQ(planned.plan->Searches(engine::Transport::kIpx), c.ipx);
    EXPECT_EQ(planned.plan->Searches(engine::Transport::kIpv4), c.tcpIp);
    EXPECT_TRUE(families_.bSearch28 == c.productFamily) << "the front end's selection is the front end's";
  }
}

TEST_F(RunPlanning, ApplicationHostRunsWithItsStoredVersionAndIdFile) {
  struct Case {
    const char* what;
    int storedCode;
    std::size_t pathLength;
    int version;
    std::size_t runPathLength;
  };
  const std::vector<Case> cases = {
      {"both versions", 13, 40, 13, 40},
      {"v1/v2c only", 1, 40, 1, 40},
      {"a code the run does not know", 7, 40, 1, 40},
      {"a path the store reads whole is cut for the run", 3, 255, 3, engine::kRunIdFilePathLength},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A file that is not there, of the length the case needs (the home's
    // path is longer than 40 on some systems).
    const std::string idFile = "/" + std::string(c.pathLength - 1, 'i');
    StoreIniSettings(c.storedCode, idFile);
    util::HostContext host = Host(141);
    const engine::PlannedRun planned = Plan(host);
    ASSERT_TRUE(planned.CanRun());
    EXPECT_EQ(planned.plan->versionCode, c.version);
    EXPECT_EQ(planned.plan->idFilePath, idFile.substr(0, c.runPathLength));
    EXPECT_FALSE(planned.plan->credentials.bIdValid);  // no such file
  }
}

TEST_F(RunPlanning, SnmpV3RunReadsTheStoredIdFile) {
  store::V3Credentials sealed;
  sealed.context = store::kGeneratedContext;
  sealed.userName = "operator";
  sealed.authPassword = "auth-pass";
  sealed.authProtocol = store::AuthProtocolCode(1);
  sealed.privProtocol = store::PrivProtocolCode(0);
  const std::string idFile = Home() + "/host.id";
  g_nAppType = 163;
  ASSERT_TRUE(store::CipherLibrary::ForHost(util::CurrentHostContext(), Language()).EncryptIDFile(idFile, sealed));
  StoreIniSettings(3, idFile);

  util::HostContext host = Host(163);
  const engine::PlannedRun planned = Plan(host);
  ASSERT_TRUE(planned.CanRun());
  EXPECT_EQ(planned.plan->versionCode, 3);
  EXPECT_TRUE(planned.plan->credentials.bIdValid);
  EXPECT_EQ(planned.plan->credentials.userName, "operator");
  EXPECT_EQ(planned.plan->credentials.authPassword, "auth-pass");

  // A broken file leaves the run without credentials.
  ASSERT_TRUE(WriteFile(idFile, "not an ID file"));
  const engine::PlannedRun broken = Plan(host);
  ASSERT_TRUE(broken.CanRun());
  EXPECT_FALSE(broken.plan->credentials.bIdValid);
  EXPECT_EQ(broken.plan->credentials.userName, "");
}

TEST_F(RunPlanning, ModuleHostWithoutAModuleReadsNoSettings) {
  UseModule("", {});
  StoreIniSettings(13, Home() + "/host.id");
  util::HostContext host = Host(-1);
  engine::PlannedRun planned = Plan(host);
  ASSERT_TRUE(planned.CanRun());
  EXPECT_EQ(planned.plan->versionCode, 1);
  EXPECT_EQ(planned.plan->idFilePath, "");
  EXPECT_EQ(planned.plan->families.controllerSearch, engine::ControllerSearch::kAtStart);

  UseModule("WIA", {});  // a loaded module whose settings live in the settings file
  host = Host(-1);
  planned = Plan(host);
  ASSERT_TRUE(planned.CanRun());
  EXPECT_EQ(planned.plan->versionCode, 13);
  EXPECT_EQ(planned.plan->families.controllerSearch, engine::ControllerSearch::kOn);
}

TEST_F(RunPlanning, CommunityIsTheUsersOnlyForAHostThatChecksIt) {
  store::WriteCommNameToIniFile("stored");
  struct Case {
    const char* what;
    std::int32_t appType;
    std::int32_t checksCommunity;  // the module's "SNMPCOMMNAME"
    const char* community;
    const char* requestCommunity;  // null: the library's default
    const char* passCommunity;
  };
  const std::vector<Case> cases = {
      {"module host that checks its community", -1, 1, "stored", "stored", "stored"},
      {"module host that does not", -1, -1, "from the host", nullptr, "public"},
      {"application host", 141, 1, "from the host", nullptr, "public"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UseModule("NC", {{"SNMPCOMMNAME", c.checksCommunity}});
    g_strCommunityName = "from the host";
    util::HostContext host = Host(c.appType);
    const engine::PlannedRun planned = Plan(host);
    EXPECT_EQ(planned.community, c.community);
    ASSERT_TRUE(planned.CanRun());
    EXPECT_EQ(planned.plan->community, c.community);
    EXPECT_EQ(planned.plan->requestCommunity.value_or("(default)"), c.requestCommunity ? c.requestCommunity : "(default)")
        << "the run's requests use it";
    EXPECT_EQ(planned.plan->shortPassCommunity, c.passCommunity);
    EXPECT_EQ(planned.plan->fullPassCommunity, c.passCommunity);
    EXPECT_EQ(engine::RunCommunity(host), c.community);
  }
}

// A front end with SNMP settings of its own and the short passes alone (the
// CUPS backend) gets exactly what it asked for, and planning opens none of
// the settings it would throw away: the stored SNMP settings, the stored
// community, the ID file, the broadcast time-out.
TEST_F(RunPlanning, OwnSnmpSettingsAndShortPassesOpenNoStoredSetting) {
  const std::string idFile = Home() + "/host.id";
  StoreIniSettings(13, idFile);
  store::WriteCommNameToIniFile("stored");
  ASSERT_TRUE(WriteFile(idFile, "an ID file"));
  const std::string timeoutFile = env_.machineDir() + "/" + Text(400);
  ASSERT_TRUE(WriteFile(timeoutFile, "[BroadcastTimeout]\nTimeoutValue=20\n"));
  // A host whose settings and community live in the settings file.
  UseModule("WIA", {{"SNMPCOMMNAME", 1}});
  const util::HostContext host = Host(-1);
  scope_.bIpv6Available = scope_.bIpv6Search = true;

  engine::RunCredentials credentials;
  credentials.bIdValid = true;
  credentials.userName = "backend";
  engine::PlanOptions options;
  options.snmp = engine::OwnSnmpSettings{3, "lab", credentials};
  options.shortPassesOnly = true;
  testing_support::OpenWatch watch({SettingsFile(), idFile, timeoutFile});
  const engine::PlannedRun own = Plan(host, options);
  EXPECT_NE(watch.Opened(), std::optional<bool>(true)) << "a setting was read only to be thrown away";
  ASSERT_TRUE(own.CanRun());
  const engine::RunPlan& plan = *own.plan;
  EXPECT_EQ(own.community, "lab");
  EXPECT_EQ(plan.versionCode, 3);
  EXPECT_TRUE(plan.credentials.bIdValid);
  EXPECT_EQ(plan.credentials.userName, "backend");
  EXPECT_EQ(plan.idFilePath, "");
  EXPECT_EQ(plan.requestCommunity.value_or(""), "lab");
  EXPECT_EQ(plan.shortPassCommunity, "lab");
  EXPECT_EQ(plan.fullPassCommunity, "lab");
  EXPECT_EQ(plan.PassesOf(engine::Transport::kIpv4), engine::Passes::kShortOnly);
  EXPECT_EQ(plan.PassesOf(engine::Transport::kIpv6), engine::Passes::kShortOnly);
  EXPECT_FALSE(plan.Sends(engine::Transport::kIpv4, false));
  EXPECT_EQ(plan.broadcastTimeout, store::kDefaultBroadcastTimeout);

  // The control: planned from the host's stored settings, the same host
  // reads them, and a run with full passes reads the broadcast time-out.
  const engine::PlannedRun stored = Plan(host);
  EXPECT_NE(watch.Opened(), std::optional<bool>(false));
  ASSERT_TRUE(stored.CanRun());
  EXPECT_EQ(stored.plan->versionCode, 13);
  EXPECT_EQ(stored.plan->community, "stored");
  EXPECT_EQ(stored.plan->idFilePath, idFile);
  EXPECT_EQ(stored.plan->PassesOf(engine::Transport::kIpv4), engine::Passes::kAll);
  EXPECT_EQ(stored.plan->broadcastTimeout, 20);
}

}  // namespace
