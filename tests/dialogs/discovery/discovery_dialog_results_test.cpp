// What OK leaves in the per-user settings file, and the "LastDiscovered"
// list's rules, on real settings files and registry hives.
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "dialogs/discovery/result_delivery.h"
#include "platform/profile.h"
#include "platform/registry.h"
#include "store/snmp_settings_store.h"
#include "tests/dialogs/discovery/discovery_dialog_support.h"

namespace {

using namespace discovery_test;

// The settings file as written: section -> keys in order -> values. Every
// line must be a section header or a key=value line.
using IniSections = std::map<std::string, std::vector<std::pair<std::string, std::string>>>;
IniSections ParseSettingsFile(const std::string& path, std::vector<std::string>* sectionOrder = nullptr) {
  IniSections sections;
  std::ifstream in(path, std::ios::binary);
  std::string line, current;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    if (line.front() == '[') {
      EXPECT_EQ(line.back(), ']') << line;
      current = line.substr(1, line.size() - 2);
      sections[current];
      if (sectionOrder) sectionOrder->push_back(current);
      continue;
    }
    const auto equals = line.find('=');
    EXPECT_NE(equals, std::string::npos) << "not a key line: " << line;
    if (equals == std::string::npos) continue;
    sections[current].emplace_back(line.substr(0, equals), line.substr(equals + 1));
  }
  return sections;
}

std::vector<std::string> KeysOf(const IniSections& sections, const std::string& section) {
  std::vector<std::string> keys;
  if (auto found = sections.find(section); found != sections.end())
    for (const auto& [key, value] : found->second) keys.push_back(key);
  return keys;
}

std::string ValueOf(const IniSections& sections, const std::string& section, const std::string& key) {
  if (auto found = sections.find(section); found != sections.end())
    for (const auto& [k, v] : found->second)
      if (k == key) return v;
  return "<missing>";
}

std::vector<std::string> NumberedKeys(int rows) {
  std::vector<std::string> keys;
  for (int i = 0; i < rows; ++i)
    for (const char* key : {"Address", "Name", "Location", "Model", "SNMP Version"}) keys.push_back(key + std::to_string(i));
  return keys;
}

const std::vector<std::string> kLastSelectedKeys = {"Last Selected IP", "Last Selected Name", "Last Selected Location",
                                                    "Last Selected Model", "Last Selected SNMP Version"};

class DiscoveryResults : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(ui_test::App(), nullptr);
    env.set("USER", "tester");
    g_nAppType = 141;
  }
  void TearDown() override { g_nAppType = 0; }

  std::string SettingsFile() const { return env.home() + "/.config/discovery/discovery.ini"; }

  // Runs the dialog: a run over `devices`, then `afterRun`.
  int RunDialog(const std::vector<FakeDevice>& devices, std::int32_t appType,
                const std::function<void(CDiscoveryLocal&)>& afterRun) {
    g_nAppType = appType;
    CDiscoveryLocal dialog;
    dialog.m_nAppType = appType;
    dialog.m_bControllerSearch = 4;
    dialog.m_workerBackend = FakeNetwork(dialog, devices, false);
    return ui_test::RunModal<CDiscoveryLocal>(dialog, [&](CDiscoveryLocal& d) {
      SearchIpv4Only(d);
      ui_test::Click(&d, ids::kIdStartStop);
      ASSERT_TRUE(ui_test::WaitFor([&] { return !d.m_bDiscovering; }));
      ASSERT_EQ(d.m_listDevices->GetItemCount(), static_cast<int>(devices.size()));
      EXPECT_FALSE(d.IsItemEnabled(ids::kIdOk)) << "OK waits for a selected row";
      afterRun(d);
    });
  }

  testing_support::TempEnvironment env;
  MessageBoxRecorder boxes;
};

TEST_F(DiscoveryResults, OkWritesEveryRowAndTheSelectedOneAndDeviceTextsCannotBreakTheFile) {
  const std::string evilName = std::string("Evil\r\n[Other]\nAddress0=6.6.6.6\0tail", 35);
  const std::vector<FakeDevice> devices = {
      {"First", "127.0.0.1", "Hall", "M1", 1},
      {"Second", "127.0.0.2", "Lab\n[SNMP]", "M2", 3},
      {evilName, "127.0.0.3", "Roof", "M3", 1},
      {"Fourth", "127.0.0.4", "", "", 1},
      {" Fifth  ", "127.0.0.5", "  \"Cellar\" ", "M5 ", 1},
  };
  const int result = RunDialog(devices, 141, [](CDiscoveryLocal& d) {
    d.m_listDevices->SelectRow(2);
    ASSERT_TRUE(d.IsItemEnabled(ids::kIdOk));
    ui_test::Click(&d, ids::kIdOk);
  });
  EXPECT_EQ(result, ui::IDOK);

  std::vector<std::string> order;
  const IniSections sections = ParseSettingsFile(SettingsFile(), &order);
  EXPECT_EQ(order, std::vector<std::string>{"tester"});
  std::vector<std::string> expectedKeys = NumberedKeys(5);
  expectedKeys.insert(expectedKeys.end(), kLastSelectedKeys.begin(), kLastSelectedKeys.end());
  EXPECT_EQ(KeysOf(sections, "tester"), expectedKeys);

  EXPECT_EQ(ValueOf(sections, "tester", "Address0"), "127.0.0.1");
  EXPECT_EQ(ValueOf(sections, "tester", "Name2"), "Evil  [Other] Address0=6.6.6.6 tail");
  EXPECT_EQ(ValueOf(sections, "tester", "Location1"), "Lab [SNMP]");
  EXPECT_EQ(ValueOf(sections, "tester", "SNMP Version1"), "V3");
  EXPECT_EQ(ValueOf(sections, "tester", "SNMP Version0"), "V1/V2");
  EXPECT_EQ(ValueOf(sections, "tester", "Last Selected IP"), "127.0.0.3");
  EXPECT_EQ(ValueOf(sections, "tester", "Last Selected Name"), "Evil  [Other] Address0=6.6.6.6 tail");
  EXPECT_EQ(ValueOf(sections, "tester", "Last Selected Location"), "Roof");
  EXPECT_EQ(ValueOf(sections, "tester", "Last Selected Model"), "M3");
  EXPECT_EQ(ValueOf(sections, "tester", "Last Selected SNMP Version"), "V1/V2");
  // Surrounding spaces and quotes are cut: a plain INI reader and the
  // profile rules read the same value.
  EXPECT_EQ(ValueOf(sections, "tester", "Name4"), "Fifth");
  EXPECT_EQ(ValueOf(sections, "tester", "Location4"), "Cellar");
  EXPECT_EQ(ValueOf(sections, "tester", "Model4"), "M5");
  for (const auto& [key, value] : sections.at("tester"))
    EXPECT_EQ(platform::ReadProfileString(SettingsFile(), "tester", key), value) << key;
}

TEST_F(DiscoveryResults, OkRewritesTheUsersSectionAndKeepsTheCommunityOnlyForCommunityCheckingHosts) {
  LoadModule();
  struct Case {
    std::int32_t appType;
    bool keepsCommunity;
  };
  for (const Case& c : {Case{141, false}, Case{-1, true}}) {
    SCOPED_TRACE(c.appType);
    // An earlier OK left more rows and a selection; another section stays.
    ASSERT_TRUE(testing_support::WriteFile(SettingsFile(),
                                           "[other]\nkeep=1\n[tester]\nSNMPCommunityName=private\nAddress0=1.1.1.1\n"
                                           "Address7=7.7.7.7\nLast Selected IP=1.1.1.1\n"));
    RunDialog({{"Only", "127.0.0.9", "", "", 1}}, c.appType, [](CDiscoveryLocal& d) { d.accept(); });
    const IniSections sections = ParseSettingsFile(SettingsFile());
    std::vector<std::string> expected = NumberedKeys(1);
    if (c.keepsCommunity) expected.insert(expected.begin(), "SNMPCommunityName");
    EXPECT_EQ(KeysOf(sections, "tester"), expected);
    if (c.keepsCommunity) {
      EXPECT_EQ(ValueOf(sections, "tester", "SNMPCommunityName"), "private");
    }
    EXPECT_EQ(KeysOf(sections, "other"), std::vector<std::string>{"keep"});
  }
}

TEST(ProfileSafeText, LineBreaksAndNulsBecomeSpacesSurroundingsGoAndLongTextsAreCut) {
  const std::string euro = "\xE2\x82\xAC";  // three bytes
  const std::pair<std::string, std::string> cases[] = {
      {"plain", "plain"},
      {"a\r\nb", "a  b"},
      {std::string("x\0y", 3), "x y"},
      {"[Section]", "[Section]"},
      {std::string(300, 'n'), std::string(259, 'n')},
      {std::string(258, 'n') + euro, std::string(258, 'n')},  // no half character at the cut
      // What the profile rules would keep only in quotes, which a plain INI
      // reader returns with the quotes.
      {"  Printer 7 ", "Printer 7"},
      {"\tLab\r\n", "Lab"},
      {"\"Room 1\"", "Room 1"},
      {" \" \"x\" \" ", "x"},
      {"say \"hi\"", "say \"hi\""},
      {"\"", "\""},
      {"   ", ""},
      {std::string(258, 'n') + " x", std::string(258, 'n')},
  };
  for (const auto& [text, safe] : cases) EXPECT_EQ(discovery_dialog::ProfileSafeText(text), safe);
}

TEST(LastDiscovered, HoldsEachAddressOnceAndAtMost1028Names) {
  testing_support::TempEnvironment env;
  const std::string path = "Software\\Discovery\\LastDiscovered";
  platform::RegKeyHolder key;
  ASSERT_EQ(platform::RegCreateKeyEx(platform::HKEY_CURRENT_USER, path, key.out()), platform::ERROR_SUCCESS);
  platform::RegSetString(key.get(), "stale", "x");
  const std::string longName(300, 'n');  // longer than a usual name buffer
  platform::RegSetString(key.get(), longName, "y");
  platform::RegSetString(key.get(), "0", "10.0.0.1");
  key.reset();

  std::vector<engine::DiscoveredAddress> found;
  for (int i = 0; i < 1030; ++i) found.push_back({-1, "fe80::" + std::to_string(i)});
  found.insert(found.begin() + 1, {-1, "FE80::0"});  // the first address again, in capitals
  ASSERT_TRUE(discovery_dialog::StoreLastDiscovered(path, found));

  ASSERT_EQ(platform::RegOpenKeyEx(platform::HKEY_CURRENT_USER, path, key.out()), platform::ERROR_SUCCESS);
  std::vector<platform::RegValue> values;
  platform::RegListValues(key.get(), values);
  ASSERT_EQ(values.size(), 1028u);
  std::string text;
  platform::RegGetString(key.get(), "0", text);
  EXPECT_EQ(text, "fe80::0");
  platform::RegGetString(key.get(), "1", text);
  EXPECT_EQ(text, "fe80::1");
  platform::RegGetString(key.get(), "1026", text);
  EXPECT_EQ(text, "fe80::1026");
  platform::RegGetString(key.get(), "1027", text);
  EXPECT_EQ(text, "fe80::1029") << "the last new address overwrites name 1027";
  EXPECT_NE(platform::RegGetString(key.get(), "stale", text), platform::ERROR_SUCCESS);
  EXPECT_NE(platform::RegGetString(key.get(), longName, text), platform::ERROR_SUCCESS);

  EXPECT_FALSE(discovery_dialog::StoreLastDiscovered("Software\\Nobody\\LastDiscovered", found));
  EXPECT_NE(platform::RegOpenKeyEx(platform::HKEY_CURRENT_USER, "Software\\Nobody", key.out()), platform::ERROR_SUCCESS);
}

}  // namespace
