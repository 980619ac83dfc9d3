// SPDX-License-Identifier: Apache-2.0
// The rule for files opened on a user's behalf, with Windows rights: a file
// or a folder that others may change is refused for every kind of file,
// a missing file is made only where the rule allows, and the private folder
// lets nobody else in.
#include "platform/windows/windows_api.h"

#include <fcntl.h>

#include <filesystem>

#include <io.h>

#include <gtest/gtest.h>

#include "platform/atomic_file.h"
#include "platform/checked_file.h"
#include "platform/profile.h"
#include "platform/regular_file.h"
#include "platform/windows/wide_text.h"
#include "tests/support/temp_environment.h"

namespace {

namespace fs = std::filesystem;
using platform::CheckedPath;
using platform::FileUse;
using platform::ToWide;

// Gives `path` the access list `sddl` (e.g. everyone may change it).
void SetAccess(const std::string& path, const wchar_t* sddl) {
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl, SDDL_REVISION_1, &descriptor, nullptr));
  BOOL present = FALSE;
  BOOL defaulted = FALSE;
  PACL dacl = nullptr;
  GetSecurityDescriptorDacl(descriptor, &present, &dacl, &defaulted);
  std::wstring wide = ToWide(path);
  EXPECT_EQ(SetNamedSecurityInfoW(wide.data(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, dacl,
                                  nullptr),
            static_cast<::DWORD>(platform::ERROR_SUCCESS))
      << path;
  LocalFree(descriptor);
}

// Everyone may change it.
constexpr const wchar_t* kEveryoneWrites = L"D:(A;;FA;;;SY)(A;;FA;;;BA)(A;;FA;;;WD)";

class CheckedFileWindowsTest : public ::testing::Test {
 protected:
  testing_support::TempEnvironment env;
  std::string Path(const std::string& name) const { return env.home() + "\\" + name; }
};

TEST_F(CheckedFileWindowsTest, FilesAndFoldersOthersMayChangeAreRefusedForEveryUse) {
  ASSERT_TRUE(testing_support::WriteFile(Path("good.id"), "credentials"));
  ASSERT_TRUE(testing_support::WriteFile(Path("open.id"), "credentials"));
  SetAccess(Path("open.id"), kEveryoneWrites);
  fs::create_directories(fs::path(ToWide(Path("shared"))));
  ASSERT_TRUE(testing_support::WriteFile(Path("shared\\in.id"), "credentials"));
  SetAccess(Path("shared"), kEveryoneWrites);

  struct Case {
    const char* name;
    CheckedPath::State state;
    const char* why;   // a part of the refusal
    bool replaceable;  // a new file may take its place: its own rights do not matter then
  };
  const Case cases[] = {
      {"good.id", CheckedPath::State::Accepted, "", true},
      {"missing.id", CheckedPath::State::Missing, "", true},
      {"open.id", CheckedPath::State::Refused, "may be written by", true},
      {"shared\\in.id", CheckedPath::State::Refused, "shared may be written by", false},
      {"shared\\missing.id", CheckedPath::State::Refused, "shared may be written by", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CheckedPath read = platform::CheckFile(Path(c.name), FileUse::Read);
    EXPECT_EQ(read.state, c.state) << read.refusal;
    EXPECT_NE(read.refusal.find(c.why), std::string::npos) << read.refusal;
    const bool usable = c.state != CheckedPath::State::Refused;
    // The same answer for each kind of use: reading, a settings file that
    // keeps the file's own rights, a whole file put in its place.
    std::vector<unsigned char> bytes;
    EXPECT_EQ(platform::ReadRegularFile(Path(c.name), 1024, bytes), c.state == CheckedPath::State::Accepted);
    EXPECT_EQ(platform::WritePrivateProfileString("SNMP", "SNMPVersion", "3", Path(c.name)) != 0, usable);
    EXPECT_EQ(platform::CheckFile(Path(c.name), FileUse::Replace).refused(), !c.replaceable) << c.name;
  }
  EXPECT_EQ(testing_support::ReadFile(Path("shared\\in.id")), "credentials");
  EXPECT_FALSE(fs::exists(fs::path(ToWide(Path("shared\\missing.id"))))) << "nothing is made in a shared folder";
}

TEST_F(CheckedFileWindowsTest, OpeningMakesAMissingFileAndReportsWhatItRefuses) {
  const int made = platform::OpenCheckedFile(Path("new.ini"), _O_WRONLY | _O_CREAT);
  ASSERT_GE(made, 0);
  EXPECT_EQ(_write(made, "x", 1), 1);
  _close(made);
  EXPECT_EQ(testing_support::ReadFile(Path("new.ini")), "x");

  errno = 0;
  EXPECT_LT(platform::OpenCheckedFile(Path("absent.ini"), _O_RDONLY), 0);
  EXPECT_EQ(errno, ENOENT);

  ASSERT_TRUE(testing_support::WriteFile(Path("open.ini"), "x"));
  SetAccess(Path("open.ini"), kEveryoneWrites);
  std::string refusal;
  errno = 0;
  EXPECT_LT(platform::OpenCheckedFile(Path("open.ini"), _O_RDONLY, 0600, &refusal), 0);
  EXPECT_EQ(errno, EACCES);
  EXPECT_NE(refusal.find("open.ini"), std::string::npos) << "the refusal names the file: " << refusal;

  const CheckedPath folder = platform::CheckFile(env.home(), FileUse::Read);
  EXPECT_TRUE(folder.refused());
  EXPECT_TRUE(folder.notRegular);
  const CheckedPath device = platform::CheckFile("NUL", FileUse::Read);
  EXPECT_TRUE(device.refused());
  EXPECT_TRUE(device.notRegular);
}

TEST_F(CheckedFileWindowsTest, ThePrivateFolderLetsNobodyElseIn) {
  std::string refusal;
  const std::string folder = env.runtimeDir() + "\\Discovery\\run";
  ASSERT_TRUE(platform::MakePrivateFolder(folder, &refusal)) << refusal;
  EXPECT_TRUE(fs::is_directory(fs::path(ToWide(folder))));
  EXPECT_TRUE(platform::MakePrivateFolder(folder, &refusal)) << "made before: " << refusal;

  const std::string readable = env.runtimeDir() + "\\readable";
  fs::create_directories(fs::path(ToWide(readable)));
  SetAccess(readable, L"D:(A;;FA;;;SY)(A;;FA;;;BA)(A;;FR;;;WD)");
  EXPECT_FALSE(platform::MakePrivateFolder(readable, &refusal)) << "others may read it";
  EXPECT_NE(refusal.find("readable"), std::string::npos) << refusal;

  ASSERT_TRUE(testing_support::WriteFile(env.runtimeDir() + "\\file", "x"));
  EXPECT_FALSE(platform::MakePrivateFolder(env.runtimeDir() + "\\file", &refusal));
}

}  // namespace
