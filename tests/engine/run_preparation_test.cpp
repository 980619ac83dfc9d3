// SPDX-License-Identifier: Apache-2.0
// Preparing a run as the discovery dialog's Start and `discovery scan` do:
// when nothing can be searched, which community, SNMP version, ID file and
// credentials a run gets, for application and module-identified hosts.
#include <gtest/gtest.h>

#include "engine/run_preparation.h"
#include "store/id_file.h"
#include "store/snmp_settings_store.h"
#include "tests/store/settings_fixture.h"

namespace {

using settings_test::SettingsTest;
using testing_support::WriteFile;

// Runs engine::PrepareRun for different hosts and stored settings, then checks the refusal it
// returns and what it wrote into the run state. A test picks a module and writes the settings
// first, then calls Host, which captures the host context and resets the search switches.
// PrepareRun fills state_ in place, so a second call in the same test starts from what the first
// one left. The global application type, the community name and the module are process-wide, which
// is why set-up order and TearDown matter.
class RunPreparation : public SettingsTest {
 protected:
  void TearDown() override {
    // The community name and the module's products outlive the fixture object, so the next test
    // would see them if they were not cleared here.
    g_strCommunityName.clear();
    LDDM::GetDiscoveryModule()->Products.RemoveAllProducts();
    SettingsTest::TearDown();
  }

  // A host of `appType` with the process-wide module; the state searches
  // IPv4 with the controller switch the discovery exports set.
  util::HostContext Host(std::int32_t appType) {
    // Must precede CurrentHostContext, which takes the context from process state. In these tests
    // -1 is a host identified by its module.
    g_nAppType = appType;
    util::HostContext context = util::CurrentHostContext();
    state_.m_hLangLib = Language();
    // Gives a run something to search without a product family, so tests that are not about
    // refusals pass CanRun.
    state_.m_bControllerSearch = engine::kControllerSearchAtStart;
    state_.bTcpIpSearch = state_.bIpv4Search = true;
    return context;
  }

  // The [SNMP] section an application host's settings dialog leaves.
  void StoreIniSettings(int versionCode, const std::string& idFile) {
    // A failed ASSERT leaves this helper only, and the calling test goes on.
    ASSERT_TRUE(WriteFile(SettingsFile(), "[SNMP]\nSNMPVersion=" + std::to_string(versionCode) +
                                              "\nIDFilePath=" + idFile + "\n"));
  }

  engine::DiscoveryRunState state_;
};

TEST_F(RunPreparation, RefusesWhenNothingIsToBeSearched) {
  struct Case {
    const char* what;
    std::int32_t appType;
    bool moduleLoaded;
    int controllerSearch;
    bool productFamily;  // one product-family flag on
    bool tcpIp, ipx;
    engine::RunRefusal refusal;
  };
  using enum engine::RunRefusal;
  // With type 141 and no family, switch 0 gives kNothingToSearch. With switch 5 and TCP/IP off,
  // the missing transport decides and gives kNoTransport. The last row has a family on and is
  // still refused, because that family does not count for a module host.
  const std::vector<Case> cases = {
      {"application host with a family", 141, false, 0, true, true, false, kNone},
      {"application host with a controller kind", 163, false, 5, false, true, false, kNone},
      {"application host with nothing selected", 141, false, 0, false, true, false, kNothingToSearch},
      {"application host without transport", 141, false, 5, true, false, false, kNoTransport},
      {"IPX alone is a transport", 163, false, 5, false, false, true, kNone},
      // Module hosts drop the product families: their module decides.
      {"module host with a loaded module", -1, true, 0, true, true, false, kNone},
      {"module host without a module, as opened", -1, false, 4, false, true, false, kNone},
      {"module host without a module after Advanced", -1, false, 0, true, true, false, kNothingToSearch},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The empty key means no module is loaded. This comes before Host so that the captured context
    // reflects the module.
    UseModule(c.moduleLoaded ? "NC" : "", {});
    util::HostContext host = Host(c.appType);
    // Written after Host, which has just set the switch to its at-start value.
    state_.m_bControllerSearch = c.controllerSearch;
    state_.families = {};
    state_.families.bSearch28 = c.productFamily;
    // bIpv4Search stays true from Host, so switching TCP/IP off must by itself take the IPv4
    // transport away.
    state_.bTcpIpSearch = c.tcpIp;
    state_.bIpxSearch = c.ipx;
    EXPECT_EQ(engine::PrepareRun(host, state_).refusal, c.refusal);
    // Holds for the refused row too: the families are dropped from the state whether or not the
    // run may start.
    if (c.appType == -1) {
      EXPECT_FALSE(state_.families.AnyProductFamily());
    }
  }
}

TEST_F(RunPreparation, ApplicationHostRunsWithItsStoredVersionAndIdFile) {
  struct Case {
    const char* what;
    int storedCode;
    std::size_t pathLength;
    int version;
    std::size_t runPathLength;
  };
  // Stored code 7 falls back to version 1, while 1, 3 and 13 pass through unchanged.
  const std::vector<Case> cases = {
      {"both versions", 13, 40, 13, 40},
      {"v1/v2c only", 1, 40, 1, 40},
      {"a code the run does not know", 7, 40, 1, 40},
      {"a path the store reads whole is cut for the run", 3, 255, 3, engine::kRunIdFilePathLength},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string idFile = Home() + "/" + std::string(c.pathLength - Home().size() - 1, 'i');
    StoreIniSettings(c.storedCode, idFile);
    util::HostContext host = Host(141);
    // The ID file does not exist, yet the run is allowed; it merely has no valid credentials.
    ASSERT_TRUE(engine::PrepareRun(host, state_).CanRun());
    EXPECT_EQ(state_.nVersionChoice, c.version);
    // substr returns the whole path when it is shorter than the limit, so one check covers both
    // the kept and the cut path.
    EXPECT_EQ(state_.m_szIDFilePath, idFile.substr(0, c.runPathLength));
    EXPECT_FALSE(state_.credentials.bIdValid);  // no such file
  }
}

TEST_F(RunPreparation, SnmpV3RunReadsTheStoredIdFile) {
  store::V3Credentials sealed;
  sealed.context = store::kGeneratedContext;
  sealed.userName = "operator";
  sealed.authPassword = "auth-pass";
  sealed.authProtocol = store::AuthProtocolCode(1);
  sealed.privProtocol = store::PrivProtocolCode(0);
  const std::string idFile = Home() + "/host.id";
  // Set by hand because the cipher library is chosen from the current context before Host(163)
  // runs; the file has to be sealed as the kind of host that later reads it.
  g_nAppType = 163;
  ASSERT_TRUE(store::CipherLibrary::ForHost(util::CurrentHostContext(), Language()).EncryptIDFile(idFile, sealed));
  StoreIniSettings(3, idFile);

  util::HostContext host = Host(163);
  // Planted so that the checks below show the credentials being replaced.
  state_.credentials.userName = "left from an earlier run";
  ASSERT_TRUE(engine::PrepareRun(host, state_).CanRun());
  EXPECT_EQ(state_.nVersionChoice, 3);
  EXPECT_TRUE(state_.credentials.bIdValid);
  EXPECT_EQ(state_.credentials.userName, "operator");
  EXPECT_EQ(state_.credentials.authPassword, "auth-pass");

  // A broken file leaves the run without credentials, not with the old ones.
  ASSERT_TRUE(WriteFile(idFile, "not an ID file"));
  // state_ still holds the valid "operator" credentials here, so the empty name afterwards shows
  // that a failed read clears them.
  ASSERT_TRUE(engine::PrepareRun(host, state_).CanRun());
  EXPECT_FALSE(state_.credentials.bIdValid);
  EXPECT_EQ(state_.credentials.userName, "");
}

TEST_F(RunPreparation, ModuleHostWithoutAModuleReadsNoSettings) {
  UseModule("", {});
  // Version 13 and a path are on disk, so version 1 and an empty path below show that the file was
  // not used.
  StoreIniSettings(13, Home() + "/host.id");
  util::HostContext host = Host(-1);
  ASSERT_TRUE(engine::PrepareRun(host, state_).CanRun());
  EXPECT_EQ(state_.nVersionChoice, 1);
  EXPECT_EQ(state_.m_szIDFilePath, "");
  EXPECT_EQ(state_.m_bControllerSearch, engine::kControllerSearchAtStart);

  UseModule("WIA", {});  // a loaded module whose settings live in the settings file
  // The context is taken again after the module change. Host also puts the switch back to
  // at-start, so the kControllerSearchOn below comes from PrepareRun.
  host = Host(-1);
  ASSERT_TRUE(engine::PrepareRun(host, state_).CanRun());
  EXPECT_EQ(state_.nVersionChoice, 13);
  EXPECT_EQ(state_.m_bControllerSearch, engine::kControllerSearchOn);
}

TEST_F(RunPreparation, CommunityIsTheUsersOnlyForAHostThatChecksIt) {
  store::WriteCommNameToIniFile("stored");
  struct Case {
    const char* what;
    std::int32_t appType;
    std::int32_t checksCommunity;  // the module's "SNMPCOMMNAME"
    const char* community;
  };
  // The stored name wins for a module host whose check value is 1. The application host has the
  // same check value and keeps the global name, so the module's setting does not apply to it.
  const std::vector<Case> cases = {
      {"module host that checks its community", -1, 1, "stored"},
      {"module host that does not", -1, -1, "from the host"},
      {"application host", 141, 1, "from the host"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UseModule("NC", {{"SNMPCOMMNAME", c.checksCommunity}});
    g_strCommunityName = "from the host";
    util::HostContext host = Host(c.appType);
    EXPECT_EQ(engine::PrepareRun(host, state_).community, c.community);
    EXPECT_EQ(state_.m_strCommunity, c.community) << "the run's requests use it";
    // Asked with the host alone, RunCommunity must agree with what PrepareRun chose.
    EXPECT_EQ(engine::RunCommunity(host), c.community);
  }
}

}  // namespace
