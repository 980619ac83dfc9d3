// SPDX-License-Identifier: Apache-2.0
// What OK leaves in the per-user settings file when the dialog is driven as a
// user drives it, on either toolkit backend, on real settings files and
// registry hives; and the message of results that cannot be written.
#include "platform/profile.h"
#include "resources/string_ids.h"
#include "tests/dialogs/discovery/discovery_dialog_support.h"
#include "tests/support/settings_file_reader.h"

namespace {

using namespace discovery_test;
using testing_support::IniSections;
using testing_support::KeysOf;
using testing_support::ParseSettingsFile;
using testing_support::ValueOf;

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
    ClickRow(d, 2);
    ASSERT_TRUE(d.IsItemEnabled(ids::kIdOk));
    dialog_driver::Click(d, ids::kIdOk);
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

// The user's section is written anew: rows and a selection an earlier OK
// left go, another section stays.
TEST_F(DiscoveryResults, OkRewritesTheUsersSectionAndKeepsTheCommunityOnlyForCommunityCheckingHosts) {
  LoadModule();
  struct Case {
    std::int32_t appType;
    bool keepsCommunity;
  };
  for (const Case& c : {Case{141, false}, Case{-1, true}}) {
    SCOPED_TRACE(c.appType);
    ASSERT_TRUE(testing_support::WriteFile(SettingsFile(), kEarlierResults));
    RunDialog({{"Only", "127.0.0.9", "", "", 1}}, c.appType, [](CDiscoveryLocal& d) {
      ClickRow(d, 0);
      dialog_driver::Click(d, ids::kIdOk);
    });
    const IniSections sections = ParseSettingsFile(SettingsFile());
    std::vector<std::string> expected = NumberedKeys(1);
    expected.insert(expected.end(), kLastSelectedKeys.begin(), kLastSelectedKeys.end());
    if (c.keepsCommunity) expected.insert(expected.begin(), "SNMPCommunityName");
    EXPECT_EQ(KeysOf(sections, "tester"), expected);
    if (c.keepsCommunity) {
      EXPECT_EQ(ValueOf(sections, "tester", "SNMPCommunityName"), "private");
    }
    EXPECT_EQ(ValueOf(sections, "tester", "Address0"), "127.0.0.9");
    EXPECT_EQ(ValueOf(sections, "tester", "Last Selected IP"), "127.0.0.9");
    EXPECT_EQ(KeysOf(sections, "other"), std::vector<std::string>{"keep"});
  }
}

// The message of results not written names the reason where string 270
// says, also when the host's language library has no string 270 or an
// earlier text of it without the place.
TEST(ResultsNotSavedText, PutsTheReasonInTheTextOrItsBuiltInFallback) {
  const std::string reason = "the settings file /h/discovery.ini could not be written (Permission denied)";
  const std::string english = Text(strings::kResultsNotSaved);
  ASSERT_NE(english.find("%s"), std::string::npos);
  struct Case {
    std::string languageText, expected;
  };
  const Case cases[] = {
      {english, english.substr(0, english.find("%s")) + reason + english.substr(english.find("%s") + 2)},
      {"", english.substr(0, english.find("%s")) + reason + english.substr(english.find("%s") + 2)},
      {"Could not save.", "Could not save.\n\n" + reason},
      {"%s%s", reason + "%s"},
  };
  for (const Case& c : cases) EXPECT_EQ(discovery_dialog::ResultsNotSavedText(c.languageText, reason), c.expected);
}

}  // namespace
