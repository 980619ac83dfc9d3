// SPDX-License-Identifier: Apache-2.0
// Profile files by the Windows profile rules: values and defaults, section
// listings in file order cut at the caller's buffer, deletes, names without
// case, text that cannot break the file, damaged files, and writers in
// several processes.
#include "platform/profile.h"

#include <filesystem>
#include <regex>
#include <set>
#include <sstream>

#include <unistd.h>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include "tests/support/temp_environment.h"

namespace {

using namespace platform;
namespace fs = std::filesystem;
using testing_support::ReadFile;
using testing_support::WriteFile;

class ProfileTest : public ::testing::Test {
 protected:
  testing_support::TempEnvironment env;
  std::string file = env.home() + "/settings.ini";

  std::string Read(const char* section, const char* key, const char* def = "(default)", DWORD size = 260) {
    std::vector<char> buffer(size);
    DWORD n = GetPrivateProfileString(section, key, def, buffer.data(), size, file);
    return std::string(buffer.data(), n);
  }
};

// Every line of a profile file this code wrote is a section header, a
// key=value pair or blank.
bool IsCleanIni(const std::string& text) {
  static const std::regex line(R"(\[[^\]\r\n]+\]|[^=\[;#\r\n][^=\r\n]*=[^\r\n]*|)");
  std::istringstream in(text);
  std::string l;
  while (std::getline(in, l))
    if (!std::regex_match(l, line)) return false;
  return true;
}

TEST_F(ProfileTest, ReadsValuesAndDefaultsCutToTheBuffer) {
  ASSERT_TRUE(WriteFile(file, "[SNMP]\nCommunity = public \nQuoted=\"  two words \"\nVersion=13\n"));
  EXPECT_EQ(Read("SNMP", "Community"), "public");
  EXPECT_EQ(Read("SNMP", "Quoted"), "  two words ") << "quotes keep the spaces and are dropped";
  EXPECT_EQ(Read("SNMP", "Missing"), "(default)");
  EXPECT_EQ(Read("Other", "Community", nullptr), "");
  EXPECT_EQ(Read("SNMP", "Community", "", 4), "pub");
  EXPECT_EQ(Read("SNMP", "Missing", "longdefault", 5), "long");
  char one[1] = {'x'};
  EXPECT_EQ(GetPrivateProfileString("SNMP", "Community", "", one, 1, file), 0u);
  EXPECT_EQ(one[0], '\0');

  // A missing file is an empty profile.
  EXPECT_EQ(GetPrivateProfileString("SNMP", "Community", "dflt", one, 1, env.home() + "/none.ini"), 0u);
  EXPECT_EQ(ReadProfileString(env.home() + "/none.ini", "SNMP", "Community", "dflt"), "dflt");
}

TEST_F(ProfileTest, ReadsNumbersWithADefault) {
  ASSERT_TRUE(WriteFile(file, "[T]\nplain=1500\nneg=-3\nplus=+7\ntrailing=42ms\nword=abc\nempty=\n"));
  struct Case {
    const char* key;
    UINT expected;
  };
  const Case cases[] = {{"plain", 1500},      {"neg", static_cast<UINT>(-3)}, {"plus", 7},
                        {"trailing", 42},     {"word", 99},                   {"empty", 99},
                        {"missing", 99}};
  for (const Case& c : cases) EXPECT_EQ(GetPrivateProfileInt("T", c.key, 99, file), c.expected) << c.key;
}

TEST_F(ProfileTest, SectionNamesListInFileOrderCutAtTheBuffer) {
  ASSERT_TRUE(WriteFile(file, "[Zeta]\na=1\n[alpha]\n[Mid]\nb=2\n"));
  const std::string full("Zeta\0alpha\0Mid\0\0", 16);
  struct Case {
    DWORD size;
    DWORD returned;
    std::string contents;
  };
  const Case cases[] = {
      {64, 15, full},
      {16, 15, full},                                  // exactly enough
      {15, 13, std::string("Zeta\0alpha\0Mi\0\0", 15)},  // one short: cut at size-2
      {8, 6, std::string("Zeta\0a\0\0", 8)},
      {2, 0, std::string("\0\0", 2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    std::vector<char> buffer(c.size + 4, '#');
    EXPECT_EQ(GetPrivateProfileSectionNames(buffer.data(), c.size, file), c.returned);
    EXPECT_EQ(std::string(buffer.data(), c.contents.size()), c.contents);
    EXPECT_EQ(buffer[c.size], '#') << "nothing past the buffer";
    // The null-section form of GetPrivateProfileString lists the same way.
    std::fill(buffer.begin(), buffer.end(), '#');
    EXPECT_EQ(GetPrivateProfileString(nullptr, "ignored", "", buffer.data(), c.size, file), c.returned);
  }
  EXPECT_EQ(ReadProfileSectionNames(file), (std::vector<std::string>{"Zeta", "alpha", "Mid"}));

  // The key list of one section, in file order.
  EXPECT_EQ(Read("zeta", nullptr), std::string("a\0", 2));
  WritePrivateProfileString("Mid", "c", "3", file);
  EXPECT_EQ(Read("MID", nullptr), std::string("b\0c\0", 4));
}

TEST_F(ProfileTest, WritesDeleteKeysAndSectionsAndKeepTheRest) {
  ASSERT_TRUE(WritePrivateProfileString("Devices", "Count", "2", file));
  ASSERT_TRUE(WritePrivateProfileString("devices", "Device0", "198.18.0.10", file));
  ASSERT_TRUE(WritePrivateProfileString("User1", "Community", "public", file));
  ASSERT_TRUE(WritePrivateProfileString("DEVICES", "count", "3", file));
  EXPECT_EQ(ReadProfileSectionNames(file), (std::vector<std::string>{"Devices", "User1"}));
  EXPECT_EQ(Read("Devices", "COUNT"), "3");

  ASSERT_TRUE(WritePrivateProfileString("Devices", "Device0", nullptr, file));
  EXPECT_EQ(Read("Devices", "Device0"), "(default)");
  EXPECT_EQ(Read("Devices", "Count"), "3");
  ASSERT_TRUE(WritePrivateProfileString("DEVICES", nullptr, nullptr, file));
  EXPECT_EQ(ReadProfileSectionNames(file), std::vector<std::string>{"User1"});
  EXPECT_EQ(Read("User1", "Community"), "public");
  // Deleting what is not there succeeds and changes nothing.
  const std::string before = ReadFile(file);
  EXPECT_TRUE(WritePrivateProfileString("Nowhere", nullptr, nullptr, file));
  EXPECT_TRUE(WritePrivateProfileString("User1", "Nothing", nullptr, file));
  EXPECT_EQ(ReadFile(file), before);
  EXPECT_FALSE(WritePrivateProfileString(nullptr, "Key", "v", file));
}

// Whatever text is written reads back as written, and stays so however
// often other keys of the file are rewritten: quotes around a value used to
// be dropped on reading and lost one pair more on every later write.
TEST_F(ProfileTest, ValuesSurviveWritesOfOtherKeysExactly) {
  const char* values[] = {" lead", "trail ", "  both  ", "\"quoted\"", "\"\"twice\"\"", "\"", "\"open", "close\"",
                          "\" spaced \"", "in \"side\" it", ""};
  for (std::size_t i = 0; i < std::size(values); ++i)
    ASSERT_TRUE(WritePrivateProfileString("S", ("K" + std::to_string(i)).c_str(), values[i], file));
  for (int round = 0; round < 3; ++round) {
    ASSERT_TRUE(WritePrivateProfileString("Other", "Round", std::to_string(round).c_str(), file));
    for (std::size_t i = 0; i < std::size(values); ++i)
      EXPECT_EQ(Read("S", ("K" + std::to_string(i)).c_str()), values[i]) << "round " << round;
  }
}

TEST_F(ProfileTest, WrittenTextCannotAddLinesKeysOrSections) {
  // A device's name or location ends up in a value: it stays one value.
  ASSERT_TRUE(WritePrivateProfileString("Devices", "Name0", "Printer\r\n[Evil]\nCommunity=secret", file));
  EXPECT_EQ(Read("Devices", "Name0"), "Printer");
  ASSERT_TRUE(WritePrivateProfileString("Devices", "Location0", "Floor 2; room [3] = east", file));
  EXPECT_EQ(Read("Devices", "Location0"), "Floor 2; room [3] = east");

  struct Name {
    const char* section;
    const char* key;
  };
  const Name refused[] = {
      {"Bad\nSection", "k"}, {"Bad]Section", "k"}, {"", "k"},         {"Devices", "bad\nkey"},
      {"Devices", "k=v"},    {"Devices", "[X]"},   {"Devices", ";c"},  {"Devices", ""},
  };
  for (const Name& n : refused) EXPECT_FALSE(WritePrivateProfileString(n.section, n.key, "v", file)) << n.section << "/" << n.key;

  EXPECT_EQ(ReadProfileSectionNames(file), std::vector<std::string>{"Devices"});
  EXPECT_EQ(Read("Devices", nullptr), std::string("Name0\0Location0\0", 16));
  EXPECT_TRUE(IsCleanIni(ReadFile(file))) << ReadFile(file);
}

TEST_F(ProfileTest, LinesThatAreNotIniAndNulBytesAreReadAround) {
  const std::string text = std::string("\xEF\xBB\xBF") +
                           "garbage before any section\n"
                           "[First]\n"
                           "this line has no equals sign\n"
                           "a=1\n"
                           "[broken section\n"
                           "b=2\n" +
                           std::string("bad\0line=9\n", 11) +
                           "; a comment\n"
                           "=no key\n"
                           "[Second]\r\n"
                           "c=3\r\n";
  ASSERT_TRUE(WriteFile(file, text));
  EXPECT_EQ(ReadProfileSectionNames(file), (std::vector<std::string>{"First", "Second"}));
  EXPECT_EQ(Read("First", "a"), "1");
  EXPECT_EQ(Read("First", "b"), "2");
  EXPECT_EQ(Read("First", "bad"), "(default)");
  EXPECT_EQ(Read("Second", "c"), "3");

  // A write keeps every value it could read.
  ASSERT_TRUE(WritePrivateProfileString("Second", "d", "4", file));
  EXPECT_EQ(Read("First", "b"), "2");
  EXPECT_EQ(Read("Second", "c"), "3");
  EXPECT_EQ(Read("Second", "d"), "4");
}

// A lone carriage return ends a line, as it does for the parser: a header
// broken by one is no header, and what follows the break is its own line. A
// write of another section then keeps every key where it was read.
TEST_F(ProfileTest, ALoneCarriageReturnEndsALine) {
  ASSERT_TRUE(WriteFile(file, "[Devices]\nName0=Lab\n[broken\rName1=Hall]\nkept=\"x\"\rstray\n"));
  EXPECT_EQ(ReadProfileSectionNames(file), (std::vector<std::string>{"Devices"}));
  EXPECT_EQ(Read("Devices", "Name1"), "Hall]");
  EXPECT_EQ(Read("Devices", "kept"), "x");
  EXPECT_EQ(Read("Devices", "stray"), "(default)");

  ASSERT_TRUE(WritePrivateProfileString("SNMP", "Community", "public", file));
  EXPECT_EQ(ReadProfileSectionNames(file), (std::vector<std::string>{"Devices", "SNMP"}));
  EXPECT_EQ(Read("Devices", "Name0"), "Lab");
  EXPECT_EQ(Read("Devices", "Name1"), "Hall]");
  EXPECT_EQ(Read("Devices", "kept"), "x");
}

TEST_F(ProfileTest, WritesReplaceTheFileAndKeepItsMode) {
  ASSERT_TRUE(WritePrivateProfileString("S", "k", "v", file));
  struct stat info{};
  ASSERT_EQ(stat(file.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u) << "a new profile file is the owner's only";

  ASSERT_EQ(chmod(file.c_str(), 0644), 0);
  ASSERT_EQ(stat(file.c_str(), &info), 0);
  const ino_t before = info.st_ino;
  ASSERT_TRUE(WritePrivateProfileString("S", "k", "w", file));
  ASSERT_EQ(stat(file.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0644u);
  EXPECT_NE(info.st_ino, before) << "the file is replaced, not rewritten in place";

  // No temporary files are left behind.
  for (const auto& entry : fs::directory_iterator(env.home())) {
    const std::string name = entry.path().filename().string();
    EXPECT_TRUE(name.rfind("settings.ini", 0) != 0 || name == "settings.ini" || name == "settings.ini.lock") << name;
  }

  // A link to the profile stays a link; its target is written.
  const std::string link = env.home() + "/link.ini";
  fs::create_symlink(file, link);
  ASSERT_TRUE(WritePrivateProfileString("S", "k", "x", link));
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(Read("S", "k"), "x");

  // The folder is not created.
  EXPECT_FALSE(WritePrivateProfileString("S", "k", "v", env.home() + "/no/such/folder/x.ini"));
  EXPECT_FALSE(fs::exists(env.home() + "/no"));
}

TEST_F(ProfileTest, TwoProcessesWritingAtOnceLoseNothingAndTheFileStaysValid) {
  constexpr int kKeysPerProcess = 200;
  int start[2];
  ASSERT_EQ(pipe(start), 0);
  std::vector<pid_t> children;
  for (int writer = 0; writer < 2; ++writer) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(start[1]);
      char go;
      if (read(start[0], &go, 1) != 0) _exit(3);
      for (int i = 0; i < kKeysPerProcess; ++i) {
        const std::string section = "Writer" + std::to_string(writer) + "_" + std::to_string(i % 5);
        const std::string key = "Key" + std::to_string(i);
        if (!WritePrivateProfileString(section.c_str(), key.c_str(), std::to_string(i).c_str(), file)) _exit(1);
      }
      _exit(0);
    }
    children.push_back(pid);
  }
  close(start[0]);
  close(start[1]);

  // While they write, every look at the file finds a whole, valid file
  // that never loses a key it had.
  std::vector<int> statuses(children.size(), -1);
  size_t lastCount = 0;
  for (bool running = true; running;) {
    running = false;
    for (size_t c = 0; c < children.size(); ++c) {
      if (statuses[c] != -1) continue;
      int status = 0;
      if (waitpid(children[c], &status, WNOHANG) == children[c]) statuses[c] = status;
      else running = true;
    }
    std::string text = ReadFile(file);
    ASSERT_TRUE(IsCleanIni(text)) << text;
    size_t count = 0;
    for (char ch : text) count += ch == '=';
    ASSERT_GE(count, lastCount);
    lastCount = count;
  }
  for (int status : statuses) {
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "a writer failed";
  }
  for (int writer = 0; writer < 2; ++writer)
    for (int i = 0; i < kKeysPerProcess; ++i) {
      const std::string section = "Writer" + std::to_string(writer) + "_" + std::to_string(i % 5);
      const std::string key = "Key" + std::to_string(i);
      ASSERT_EQ(ReadProfileString(file, section, key), std::to_string(i)) << section << "/" << key;
    }
  size_t total = 0;
  for (const std::string& section : ReadProfileSectionNames(file)) {
    std::vector<char> keys(1 << 16);
    DWORD n = GetPrivateProfileString(section.c_str(), nullptr, "", keys.data(), static_cast<DWORD>(keys.size()), file);
    for (DWORD i = 0; i < n; ++i) total += keys[i] == '\0';
  }
  EXPECT_EQ(total, 2u * kKeysPerProcess);
}

}  // namespace
