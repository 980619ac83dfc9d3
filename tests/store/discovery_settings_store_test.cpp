// SPDX-License-Identifier: Apache-2.0
// The discovery settings registry store, the initial search scope that reads
// it, and the request time-out, on real hive files in a temporary home.
#include "store/discovery_settings_store.h"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/identification.h"
#include "engine/local_network.h"
#include "module/module_model.h"
#include "platform/registry.h"
#include "store/timeout_settings.h"
#include "tests/support/temp_environment.h"
#include "util/host_context.h"

namespace {


// The tests carry settings from the store's typed calls into registry keys and on to
// engine::InitSearchScope and ReadRequestTimeout. The last argument of a store call is a location
// kind that selects the key. Reads fall back to defaults when the key is missing, and writes do
// not create it, so a test that wants values kept calls CreateKey first. The calls also need a
// language library, which depends on g_nAppType and the module object; both are shared by the
// whole process and are set again by the fixture before each test.
const char* kKey144 = "Software\\Discovery\\Settings";
// The numbers in these names are string numbers, not kinds: 149 serves kind 1, 143 kind 2, and 144
// kinds 3 and 4.
const char* kKey149 = "Software\\Discovery\\Settings\\Family1";
const char* kKey143 = "Software\\Discovery\\Settings\\Family2";

class SettingsStore : public ::testing::Test {
 protected:
  void SetUp() override {
    g_nAppType = 141;
    // The module outlives each test, and a priority-0 product left in it would change the kind
    // chosen for host -1.
    LDDM::GetDiscoveryModule()->Products.RemoveAllProducts();
    LDDM::GetDiscoveryModule()->LangDLLPath32 = "DSCLANG.dll";
  }
  void TearDown() override {
    LDDM::GetDiscoveryModule()->Products.RemoveAllProducts();
    g_nAppType = 0;
  }
  // ASSERT_EQ needs a function that returns void. When it fails it ends this helper only, and the
  // calling test goes on.
  static void CreateKey(platform::HKEY root, const std::string& path) {
    platform::RegKeyHolder key;
    ASSERT_EQ(platform::RegCreateKeyEx(root, path, key.out()), platform::ERROR_SUCCESS);
  }
  // For host -1 the family of a priority-0 product becomes the location kind. The fields are set
  // before AddProduct because the move gives the product away.
  static void AddPriorityZeroProduct(int family) {
    auto product = LDDM::GetDiscoveryModule()->Products.CreateProduct();
    product->ID = "1.3.6.1.4.1.1129.2.3.15";
    product->Enabled = 1;
    product->Priority = 0;
    product->Family = family;
    LDDM::GetDiscoveryModule()->Products.AddProduct(std::move(product));
  }

  testing_support::TempEnvironment env_;
};

TEST_F(SettingsStore, WithoutTheKeyReadsGiveDefaultsAndWritesCreateNothing) {
  EXPECT_EQ(store::ReadNumber(store::kIdIpDiscovery, 4), 1);
  EXPECT_EQ(store::ReadNumber(store::kIdUseSubnet, 4), 1);
  EXPECT_EQ(store::ReadNumber(4242, 4), 0);  // no table entry
  std::string text = "stale";
  store::ReadText(store::kIdRangeFrom, text, 260, 4);
  EXPECT_EQ(text, "");

  store::SearchScope settings;
  settings.ipRangeFrom = "10.0.0.1";
  EXPECT_TRUE(store::StoreSettings(settings, 4));  // a missing key is no failure
  platform::RegKeyHolder key;
  EXPECT_NE(platform::RegOpenKeyEx(platform::HKEY_CURRENT_USER, kKey144, key.out()), platform::ERROR_SUCCESS);
}

TEST_F(SettingsStore, StoredSettingsReadBackThroughTheSameKind) {
  CreateKey(platform::HKEY_CURRENT_USER, kKey144);
  store::SearchScope settings;
  // This switch and the next differ from the default of 1, so a read that missed the stored values
  // would show.
  settings.bUseLocalSubnet = false;
  settings.bTcpIpSearch = false;
  settings.bIpxSearch = true;
  settings.ipRangeFrom = "198.18.0.10";
  settings.ipRangeTo = "198.18.0.20";
  settings.strIpv6RangeFrom = "2001:db8::2";
  settings.strIpv6RangeTo = "2001:db8::ff";
  store::StoreSettings(settings, 4);

  EXPECT_EQ(store::ReadNumber(store::kIdIpDiscovery, 3), 0);  // 3 and 4 share string 144
  EXPECT_EQ(store::ReadNumber(store::kIdUseSubnet, 4), 0);
  EXPECT_EQ(store::ReadNumber(store::kIdIpxDiscovery, 4), 1);
  std::string text;
  for (auto [id, expected] : std::vector<std::pair<int, std::string>>{{store::kIdRangeFrom, "198.18.0.10"},
                                                                      {store::kIdRangeTo, "198.18.0.20"},
                                                                      {store::kIdIpv6RangeFrom, "2001:db8::2"},
                                                                      {store::kIdIpv6RangeTo, "2001:db8::ff"}}) {
    store::ReadText(id, text, 260, 4);
    EXPECT_EQ(text, expected);
  }
  // Strings are stored with their terminating NUL.
  platform::RegKeyHolder key;
  ASSERT_EQ(platform::RegOpenKeyEx(platform::HKEY_CURRENT_USER, kKey144, key.out()), platform::ERROR_SUCCESS);
  platform::DWORD type = 0, size = 0;
  ASSERT_EQ(platform::RegQueryValueEx(key.get(), "DoIpDiscoveryRangeFrom", &type, nullptr, &size),
            platform::ERROR_SUCCESS);
  EXPECT_EQ(type, platform::REG_SZ);
  EXPECT_EQ(size, 12u);
  // A value that does not fit the caller's buffer is not read at all.
  store::ReadText(store::kIdRangeFrom, text, 5, 4);
  // 12 bytes do not fit into 5; the text is emptied, neither cut short nor left at the IPv6
  // address from the loop.
  EXPECT_EQ(text, "");
}

TEST_F(SettingsStore, KindsSelectTheirKeysAndKind1FallsBackForTexts) {
  CreateKey(platform::HKEY_CURRENT_USER, kKey143);
  CreateKey(platform::HKEY_CURRENT_USER, kKey144);
  store::WriteNumber(store::kIdIpDiscovery, 0, 2);
  store::WriteText(store::kIdRangeFrom, "10.0.0.1", 4);
  EXPECT_EQ(store::ReadNumber(store::kIdIpDiscovery, 2), 0);
  EXPECT_EQ(store::ReadNumber(store::kIdIpDiscovery, 4), 1);
  EXPECT_EQ(store::ReadNumber(store::kIdIpDiscovery, 1), 1);  // key 149 missing: default
  std::string text;
  store::ReadText(store::kIdRangeFrom, text, 260, 1);  // falls back to key 144
  EXPECT_EQ(text, "10.0.0.1");
  store::ReadText(store::kIdRangeFrom, text, 260, 2);  // no fallback for other kinds
  EXPECT_EQ(text, "");
  // The fallback hangs on the missing key, not on a missing value: once key 149 exists, though
  // empty, kind 1 stays with it.
  CreateKey(platform::HKEY_CURRENT_USER, kKey149);
  store::ReadText(store::kIdRangeFrom, text, 260, 1);
  EXPECT_EQ(text, "");
}

TEST_F(SettingsStore, SettingsLocationKindByHost) {
  EXPECT_EQ(store::SettingsLocationKindOf(141, LDDM::GetDiscoveryModule()), 4);
  EXPECT_EQ(store::SettingsLocationKindOf(163, LDDM::GetDiscoveryModule()), 4);
  EXPECT_EQ(store::SettingsLocationKindOf(7, LDDM::GetDiscoveryModule()), 3);
  EXPECT_EQ(store::SettingsLocationKindOf(-1, LDDM::GetDiscoveryModule()), 3);  // no priority-0 product
  AddPriorityZeroProduct(2);
  EXPECT_EQ(store::SettingsLocationKindOf(-1, LDDM::GetDiscoveryModule()), 2);
}

TEST_F(SettingsStore, WithoutALanguageLibraryNothingIsTouchedAndEachAccessorSaysSo) {
  CreateKey(platform::HKEY_CURRENT_USER, kKey144);
  ASSERT_TRUE(store::WriteText(store::kIdRangeFrom, "10.0.0.1", 4));
  // Host -1 takes its language library from LangDLLPath32, so this line and the next are both
  // needed to take the library away.
  g_nAppType = -1;
  LDDM::GetDiscoveryModule()->LangDLLPath32 = "NoSuchLanguage.dll";
  // nullopt keeps a failed read apart from the default 1 that a missing key gives.
  EXPECT_EQ(store::ReadNumber(store::kIdIpDiscovery, 4), std::nullopt);
  std::string text = "stale";
  EXPECT_FALSE(store::ReadText(store::kIdRangeFrom, text, 260, 4));
  EXPECT_EQ(text, "");
  EXPECT_FALSE(store::WriteNumber(store::kIdIpDiscovery, 0, 4));
  EXPECT_FALSE(store::WriteText(store::kIdRangeFrom, "10.9.9.9", 4));
  store::SearchScope settings;
  settings.bTcpIpSearch = false;
  EXPECT_FALSE(store::StoreSettings(settings, 4));

  // The scope a front end detects then holds the defaults, and says why.
  engine::DiscoveryRunState state;
  state.m_nAppType = -1;
  // TCP/IP is marked as available so that the switch found off below is not put down to a missing
  // network.
  state.bTcpIpAvailable = state.bIpv4Available = true;
  EXPECT_FALSE(engine::InitSearchScope(state));
  EXPECT_FALSE(state.bTcpIpSearch);

  // LangDLLPath32 still names the missing library here; host 141 reads without it. The first
  // address, still in place, shows that the refused write changed nothing.
  g_nAppType = 141;
  EXPECT_EQ(store::ReadNumber(store::kIdIpDiscovery, 4), 1);  // nothing was written
  EXPECT_TRUE(store::ReadText(store::kIdRangeFrom, text, 260, 4));
  EXPECT_EQ(text, "10.0.0.1");
}

TEST_F(SettingsStore, InitialSearchScope) {
  CreateKey(platform::HKEY_CURRENT_USER, kKey144);
  struct Case {
    const char* what;
    int doIpDiscovery;
    const char* from;
    const char* to;
    const char* expectFrom;
    const char* expectTo;
  };
  const std::vector<Case> cases = {
      {"subnet when TCP/IP search is on", 1, "10.0.0.1", "10.0.0.9", "198.18.0.0", "198.18.0.255"},
      {"stored range when TCP/IP search is off", 0, "10.0.0.1", "10.0.0.9", "10.0.0.1", "10.0.0.9"},
      {"subnet when a range end is not an address", 0, "10.0.0.1", "printer", "198.18.0.0", "198.18.0.255"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The key lives on between rounds, so each round overwrites the switch and both range ends,
    // and nothing is taken over from the case before.
    store::WriteNumber(store::kIdIpDiscovery, c.doIpDiscovery, 4);
    store::WriteText(store::kIdRangeFrom, c.from, 4);
    store::WriteText(store::kIdRangeTo, c.to, 4);
    store::WriteText(store::kIdIpv6RangeFrom, "2001:db8::1", 4);
    engine::DiscoveryRunState state;
    state.m_nAppType = 141;
    state.bTcpIpAvailable = state.bIpv4Available = true;
    state.bIpv6Available = false;
    state.ipLocalAddress = "198.18.0.1";
    state.ipSubnetMask = "255.255.255.0";
    EXPECT_TRUE(engine::InitSearchScope(state));
    // No round writes kIdUseSubnet, so its default of 1 shows here, even where the stored range is
    // used.
    EXPECT_TRUE(state.bUseLocalSubnet);
    // In the third case only the range falls back to the subnet; the switch keeps the stored 0.
    EXPECT_EQ(state.bTcpIpSearch, c.doIpDiscovery != 0);
    EXPECT_TRUE(state.bIpv4Search);
    EXPECT_FALSE(state.bIpv6Search);
    EXPECT_FALSE(state.bIpxSearch);
    EXPECT_STREQ(state.ipRangeFrom.get_printable(), c.expectFrom);
    EXPECT_STREQ(state.ipRangeTo.get_printable(), c.expectTo);
    EXPECT_EQ(state.strIpv6RangeFrom, "2001:db8::1");
    EXPECT_TRUE(state.families.bSearch28);
  }
  // Without TCP/IP every TCP/IP switch is off.
  engine::DiscoveryRunState offline;
  offline.m_nAppType = 141;
  engine::InitSearchScope(offline);
  EXPECT_FALSE(offline.bTcpIpSearch || offline.bIpv4Search || offline.bIpv6Search);
}

TEST_F(SettingsStore, RequestTimeOutFromTheTimeOutValue) {
  util::LanguageLibrary language("DSCLANG.dll");
  ASSERT_TRUE(language.loaded());
  EXPECT_EQ(store::ReadRequestTimeout(141, LDDM::GetDiscoveryModule(), language.handle()), 3);  // no key
  std::string keyPath = language.text(184);
  CreateKey(platform::HKEY_LOCAL_MACHINE, keyPath);
  EXPECT_EQ(store::ReadRequestTimeout(141, LDDM::GetDiscoveryModule(), language.handle()), 3);  // no value
  platform::RegKeyHolder key;
  ASSERT_EQ(platform::RegOpenKeyEx(platform::HKEY_LOCAL_MACHINE, keyPath, key.out()), platform::ERROR_SUCCESS);
  struct Case {
    platform::DWORD hundredths;
    int seconds;
    bool warned;  // under a second: the trace says so
  };
  // Hundredths are divided by 100 and rounded down, then held between 1 and 3600: 550 gives 5, 99
  // gives 0 and is raised to 1 with a warning, 400000 gives 4000 and is cut to 3600.
  for (Case c : std::vector<Case>{{550, 5, false}, {300, 3, false}, {199, 1, false}, {100, 1, false},
                                  {99, 1, true}, {50, 1, true}, {0, 1, true}, {400000, 3600, false}}) {
    SCOPED_TRACE(c.hundredths);
    platform::RegSetDword(key.get(), "TimeOut", c.hundredths);
    int seconds = 0;
    const std::string trace = testing_support::TraceOf(
        env_, [&] { seconds = store::ReadRequestTimeout(163, LDDM::GetDiscoveryModule(), language.handle()); });
    EXPECT_EQ(seconds, c.seconds);
    EXPECT_EQ(trace.find("below 100") != std::string::npos, c.warned) << trace;
  }
  // Other explicit hosts never read it.
  EXPECT_EQ(store::ReadRequestTimeout(7, LDDM::GetDiscoveryModule(), language.handle()), 3);

  // A module host reads it under the user key named by "RM3_REG_BASE".
  LDDM::GetDiscoveryModule()->GetResIDs()->SetResID("RM3_REG_BASE", 184);
  // The machine key still holds 400000 from the last case, which would give 3600; the 3 shows that
  // host -1 does not read that key.
  EXPECT_EQ(store::ReadRequestTimeout(-1, LDDM::GetDiscoveryModule(), language.handle()), 3);
  CreateKey(platform::HKEY_CURRENT_USER, keyPath);
  platform::RegKeyHolder userKey;
  ASSERT_EQ(platform::RegOpenKeyEx(platform::HKEY_CURRENT_USER, keyPath, userKey.out()), platform::ERROR_SUCCESS);
  platform::RegSetDword(userKey.get(), "TimeOut", 1000);
  EXPECT_EQ(store::ReadRequestTimeout(-1, LDDM::GetDiscoveryModule(), language.handle()), 10);
  // The fixture does not reset this ID, and the module is shared, so the test has to undo the
  // change itself.
  LDDM::GetDiscoveryModule()->GetResIDs()->SetResID("RM3_REG_BASE", -1);
}

}  // namespace
