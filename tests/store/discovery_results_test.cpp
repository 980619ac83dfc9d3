// SPDX-License-Identifier: Apache-2.0
// What OK leaves for the host, apart from the dialog: device texts that
// cannot break the settings file, and the rules of the "LastDiscovered"
// list, on real registry hives (discovery_results_linux_test.cpp: the
// rewrites and killed writers).
#include "store/discovery_results.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/registry.h"
#include "tests/support/temp_environment.h"

namespace {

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
  for (const auto& [text, safe] : cases) EXPECT_EQ(store::ProfileSafeText(text), safe);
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

  std::vector<std::string> found;
  for (int i = 0; i < 1030; ++i) found.push_back("fe80::" + std::to_string(i));
  found.insert(found.begin() + 1, "FE80::0");  // the first address again, in capitals
  ASSERT_TRUE(store::StoreLastDiscovered(path, found));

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

  EXPECT_FALSE(store::StoreLastDiscovered("Software\\Nobody\\LastDiscovered", found));
  EXPECT_NE(platform::RegOpenKeyEx(platform::HKEY_CURRENT_USER, "Software\\Nobody", key.out()), platform::ERROR_SUCCESS);
}

}  // namespace
