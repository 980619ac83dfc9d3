// SPDX-License-Identifier: Apache-2.0
// A discovery's results as the Windows build writes them to the user's
// settings file, read back by a host through the system's own profile functions
// under Wine: an ANSI host (GetPrivateProfileStringA) gets each text in its
// code page, a wide one (GetPrivateProfileStringW) every character, and no
// device text can add a line, key or section. Skipped without a Windows
// build (scripts/run-windows-tests.sh) or Wine.
#include <string>

#include <gtest/gtest.h>

#include "tests/lab/wine_program.h"
#include "tests/support/temp_environment.h"

namespace {

constexpr const char* kWriter = "results_writer.exe";
constexpr const char* kHost = "profile_host.exe";

// Device texts a network can send: a name in German, a location in
// Japanese, and a name that tries to start a section of its own.
const std::string kGermanName = "B\xC3\xBCro-Drucker K\xC3\xB6ln";
const std::string kJapaneseLocation = "\xE6\x9D\xB1\xE4\xBA\xAC 3F";
const std::string kInjectedName = "x\r\n[Other]\r\nKey=1";

// A text as results_writer reads it from a row.
std::string Escaped(const std::string& text) {
  std::string escaped;
  for (const char c : text) {
    if (c == '\r') escaped += "\\r";
    else if (c == '\n') escaped += "\\n";
    else if (c == '\t') escaped += "\\t";
    else if (c == '\\') escaped += "\\\\";
    else escaped += c;
  }
  return escaped;
}

std::string Row(const std::vector<std::string>& fields) {
  std::string row;
  for (const std::string& field : fields) row += (row.empty() ? "" : "\t") + Escaped(field);
  return row + "\n";
}

}  // namespace

// The same file under two ANSI code pages (Wine takes the code page from
// the locale): Windows-1252 has the German letters and no Japanese ones;
// 932 has the Japanese ones and gives the German ones their nearest ASCII
// letter.
TEST(WineLab, ResultsFileReadsBackThroughTheWindowsProfileFunctions) {
  for (const char* program : {kWriter, kHost})
    if (std::string why = lab::WhyNoWindowsProgram(program); !why.empty()) GTEST_SKIP() << why;
  struct Case {
    const char* locale;
    std::string ansiName, ansiLocation;
  };
  const Case cases[] = {
      {"C.UTF-8", "B\xFCro-Drucker K\xF6ln", "?? 3F"},
      {"ja_JP.UTF-8", "Buro-Drucker Koln", "\x93\x8C\x8B\x9E 3F"},
  };
  const std::string rows = Row({kGermanName, "198.18.0.2", "V1/V2", kJapaneseLocation, "Lab printer"}) +
                           Row({kInjectedName, "fe80::d:3%2", "V3", "Tab\there", "Lab printer"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale);
    testing_support::TempEnvironment env;
    env.set("LC_ALL", c.locale);
    lab::WinePrefix wine;
    const lab::WineRun written = wine.Run(kWriter, "", rows);
    ASSERT_EQ(written.exitCode, 0);
    // Where it wrote: the settings file, then the user's section.
    const std::size_t lineEnd = written.output.find('\n');
    ASSERT_NE(lineEnd, std::string::npos) << written.output;
    const std::string file = written.output.substr(0, lineEnd);
    const std::string section = written.output.substr(lineEnd + 1, written.output.size() - lineEnd - 2);
    ASSERT_FALSE(section.empty()) << written.output;

    const auto readA = [&](const std::string& inSection, const std::string& key) {
      return wine.Run(kHost, "read-a '" + file + "' '" + inSection + "' '" + key + "'").output;
    };
    const auto readW = [&](const std::string& key) {
      return wine.Run(kHost, "read-w '" + file + "' '" + section + "' '" + key + "'").output;
    };
    EXPECT_EQ(readA(section, "Name0"), c.ansiName);
    EXPECT_EQ(readA(section, "Last Selected Name"), c.ansiName);
    EXPECT_EQ(readA(section, "Location0"), c.ansiLocation);
    EXPECT_EQ(readW("Name0"), kGermanName) << "a wide host gets every character";
    EXPECT_EQ(readW("Location0"), kJapaneseLocation);

    // The line breaks are spaces: one value, no section "Other" and no key.
    EXPECT_EQ(readA(section, "Name1"), "x  [Other]  Key=1");
    EXPECT_EQ(readA("Other", "Key"), "");
    EXPECT_EQ(readA(section, "Key"), "");
    EXPECT_EQ(readA(section, "Location1"), "Tab\there");
    EXPECT_EQ(readA(section, "Address1"), "fe80::d:3%2");
  }
}
