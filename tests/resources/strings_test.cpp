// SPDX-License-Identifier: Apache-2.0
// The language library as hosts load it ("DSCLANG.dll" beside the library):
// the version labels, the empty answer for an absent number, a text for every
// number the system uses, the names hosts and installers rely on, distinct
// accelerators within each dialog, and the help pages installed under the
// help folder's name.
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/temp_environment.h"
#include "util/language_library.h"

namespace {

namespace fs = std::filesystem;

// Every string number the system loads, by the area that uses it.
struct StringGroup {
  const char* area;
  std::vector<int> numbers;
};

const std::vector<StringGroup> kUsedStrings = {
    {"discovery dialog", {1, 2, 3, 4, 14, 15, 17, 18, 19, 40, 41, 50, 59, 71, 205}},
    {"discovery run", {16, 20, 21, 22}},
    {"device details and manual entry", {46, 47, 60, 206, 211, 246}},
    {"SNMP version labels", {192, 193}},
    {"discovery settings store", {143, 144, 149}},
    {"result delivery", {183, 226, 227}},
    {"help", {185}},
    {"libraries", {224, 259}},
    {"discovery guard", {324}},
    {"broadcast time-out", {400}},
    {"device identification", {67, 68, 184}},
    {"SNMP settings locations", {139, 214, 216, 217, 218, 222, 223, 263, 264}},
    {"SNMP settings dialog", {191, 194, 196, 197, 198, 199, 200, 201, 202, 203, 204, 207, 208, 209, 210, 212,
                              213, 244, 245, 310}},
    {"discovery settings dialog", {6, 7, 8, 9, 10, 12, 13, 24, 26, 42, 54, 70, 98, 111, 134, 135, 136, 137, 138,
                                   181, 182, 190, 233, 234}},
    {"manual selection dialog", {43, 44, 45, 51, 52, 53, 54, 69, 87, 88, 89, 90, 91, 92, 93, 119, 133, 134, 135,
                                 137, 190}},
};

// Callers load strings into buffers of 256 characters (some of 260).
constexpr int kSmallestCallerBuffer = 256;

class LanguageLibraryTest : public ::testing::Test {
 protected:
  util::LanguageLibrary library{util::kDefaultLibrary};

  // The whole text, never cut by the loader's buffer.
  std::string text(int number) const { return library.text(number, 4096); }
};

TEST_F(LanguageLibraryTest, LoadsByTheNameHostsUse) { ASSERT_TRUE(library.loaded()); }

TEST_F(LanguageLibraryTest, VersionLabelsAndAbsentNumbers) {
  ASSERT_TRUE(library.loaded());
  EXPECT_EQ(text(192), "V1/V2");
  EXPECT_EQ(text(193), "V3");
  for (int absent : {0, -1, 5, 9999, 65536}) EXPECT_EQ(text(absent), "") << "string " << absent;
}

TEST_F(LanguageLibraryTest, EveryUsedNumberHasATextThatFitsTheCallersBuffer) {
  ASSERT_TRUE(library.loaded());
  for (const auto& group : kUsedStrings) {
    for (int number : group.numbers) {
      const std::string value = text(number);
      EXPECT_FALSE(value.empty()) << group.area << ": string " << number;
      EXPECT_LT(value.size(), static_cast<size_t>(kSmallestCallerBuffer)) << group.area << ": string " << number;
    }
  }
}

TEST_F(LanguageLibraryTest, NamesMatchWhatHostsAndInstallersUse) {
  ASSERT_TRUE(library.loaded());
  const std::map<int, std::string> names = {
      {67, "QX-7735"},
      {68, "QX7735"},
      {139, "Software\\Discovery\\SNMP"},
      {143, "Software\\Discovery\\Settings\\Family2"},
      {144, "Software\\Discovery\\Settings"},
      {149, "Software\\Discovery\\Settings\\Family1"},
      {183, "Software\\Discovery"},
      {184, "Software\\Discovery\\DeviceQuery"},
      {185, "DiscoveryHelp"},
      {214, "/ContactLedgerSNMPv3"},
      {216, "/DeviceSNMPv3"},
      {217, "/JobWatchSNMPv3"},
      {218, "/ARCSNMPv3"},
      {222, "/RetrieverSNMPv3"},
      {223, "/DiscoverySNMPv3"},
      {224, "DSCCIPHER.dll"},
      {226, "/.config/discovery"},
      {227, "/discovery.ini"},
      {259, "DSCSNMPV3.dll"},
      {324, "DiscoveryGuard"},
      {400, "DiscoveryTimeout.ini"},
  };
  for (const auto& [number, name] : names) EXPECT_EQ(text(number), name) << "string " << number;
}

// The buttons and boxes of one dialog must not share an accelerator letter,
// or Alt+letter reaches only one of them.
TEST_F(LanguageLibraryTest, AcceleratorsAreDistinctWithinEachDialog) {
  ASSERT_TRUE(library.loaded());
  const std::map<std::string, std::vector<int>> dialogs = {
      // 16 and 17 are the two texts of one button.
      {"discovery dialog", {1, 2, 17, 41}},
      {"discovery dialog (running)", {1, 2, 16, 41}},
      {"discovery settings dialog", {2, 6, 7, 8, 42, 134, 135, 190}},
      {"SNMP settings dialog", {191, 192, 193, 194, 196, 197, 198, 204, 212}},
      {"manual selection dialog", {43, 44, 45, 87, 134, 135, 190}},
  };
  for (const auto& [dialog, numbers] : dialogs) {
    std::map<char, int> used;
    for (int number : numbers) {
      const std::string value = text(number);
      for (size_t i = 0; i + 1 < value.size(); ++i) {
        if (value[i] != '&') continue;
        if (value[i + 1] == '&') {
          ++i;
          continue;
        }
        const char key = static_cast<char>(std::tolower(static_cast<unsigned char>(value[i + 1])));
        const auto [it, inserted] = used.emplace(key, number);
        EXPECT_TRUE(inserted) << dialog << ": strings " << it->second << " and " << number << " both use &" << key;
      }
    }
  }
}

// The help folder is named by string 185 and sits beside the library; each
// help topic the dialogs open is "<topic>.html" inside it, and the pages'
// links lead to pages and anchors that exist.
TEST_F(LanguageLibraryTest, HelpTopicsAreInstalledUnderTheHelpFolderName) {
  ASSERT_TRUE(library.loaded());
  const fs::path folder = fs::path(testing_support::BinaryDir()) / text(185);
  for (const char* topic : {"1002.html", "1003.html", "index.html"}) {
    EXPECT_TRUE(fs::is_regular_file(folder / topic)) << folder / topic;
  }

  const auto read = [](const fs::path& path) {
    std::ifstream in(path);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
  };
  const std::regex link(R"re(href="([^"#:]*)(#([^"]*))?")re");
  for (const auto& page : fs::directory_iterator(folder)) {
    if (page.path().extension() != ".html") continue;
    const std::string html = read(page.path());
    for (std::sregex_iterator it(html.begin(), html.end(), link), end; it != end; ++it) {
      const fs::path target = (*it)[1].str().empty() ? page.path() : folder / (*it)[1].str();
      ASSERT_TRUE(fs::is_regular_file(target)) << page.path().filename() << " links to " << (*it)[0];
      if ((*it)[3].matched) {
        EXPECT_NE(read(target).find("id=\"" + (*it)[3].str() + "\""), std::string::npos)
            << page.path().filename() << " links to a missing anchor: " << (*it)[0];
      }
    }
  }
}

}  // namespace
