// SPDX-License-Identifier: Apache-2.0
// `discovery idfile create` and `show` as an administrator runs them: files
// that the cipher library opens as the hosts open them, and input that is
// refused before anything is written.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "store/id_file.h"
#include "tests/tools/idfile_command_fixture.h"

namespace idfile_command_test {
namespace {

namespace fs = std::filesystem;

// A file made by the tool opens with the cipher calls of the hosts and the
// SNMP settings dialog, holding what was typed, and a file they seal shows
// in the tool; the passwords appear in neither the file nor the output.
TEST_F(IdFileCommandTest, CreatedFilesOpenWithTheHostsCipherCallsAndTheirsShowHere) {
  struct Case {
    const char* protocols;
    int authCode, privCode;
    const char* authName;
    const char* privName;
  };
  const Case cases[] = {
      {"--auth MD5", 1, 1, "MD5", "none"},
      {"--auth sha --priv des", 2, 2, "SHA", "DES"},
      {"--priv AES", 2, 4, "SHA", "AES"},  // SHA unless given
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.protocols);
    const std::string file = Path("made-here.id");
    fs::remove(file);
    const ProgramResult made =
        IdFile("create " + file + " --user operator --password-stdin " + c.protocols, kBothPasswords);
    ASSERT_EQ(made.exitCode, 0) << made.err;
    EXPECT_TRUE(testing_support::HasMode(file, fs::perms::owner_read | fs::perms::owner_write));
    store::V3Credentials read;
    ASSERT_TRUE(Cipher().DecryptIDFile(file, read));
    EXPECT_EQ(read.context, store::kGeneratedContext);
    EXPECT_EQ(read.userName, "operator");
    EXPECT_EQ(read.authPassword, kAuth);
    EXPECT_EQ(read.privPassword, c.privCode == 1 ? "" : kPriv);
    EXPECT_EQ(read.authProtocol, c.authCode);
    EXPECT_EQ(read.privProtocol, c.privCode);

    // Sealed by the hosts' calls, shown by the tool.
    const std::string theirs = Path("made-there.id");
    store::V3Credentials credentials;
    credentials.context = store::kGeneratedContext;
    credentials.userName = "dialog-user";
    credentials.authPassword = kAuth;
    credentials.privPassword = c.privCode == 1 ? "" : kPriv;
    credentials.authProtocol = c.authCode;
    credentials.privProtocol = c.privCode;
    ASSERT_TRUE(Cipher().EncryptIDFile(theirs, credentials));
    const ProgramResult shown = IdFile("show " + theirs);
    EXPECT_EQ(shown.exitCode, 0) << shown.err;
    EXPECT_EQ(shown.out, std::string("user: dialog-user\nauthentication: ") + c.authName + "\nprivacy: " + c.privName +
                             "\ncontext: MFP\n");
    for (const std::string& text : {made.out, made.err, shown.out, shown.err, testing_support::ReadFile(file)}) {
      EXPECT_EQ(text.find(kAuth), std::string::npos) << text;
      EXPECT_EQ(text.find(kPriv), std::string::npos) << text;
    }
  }
}

// Bad input is refused with the reason, and no file is left behind.
TEST_F(IdFileCommandTest, CreateRefusesBadInputAndWritesNothing) {
  const std::string file = Path("refused.id");
  env_.set("DISCOVERY_AUTH_PASS", kAuth);  // never a source of passwords
  env_.set("DISCOVERY_PRIV_PASS", kPriv);
  struct Case {
    const char* what;
    std::string arguments;
    std::string input;
    int exitCode;
    const char* message;  // part of stderr
  };
  const std::string create = "create " + file + " --password-stdin";
  const Case cases[] = {
      {"unknown authentication protocol", create + " --user u --auth MD4", kBothPasswords, 2, "MD4"},
      {"unknown privacy protocol", create + " --user u --priv 3DES", kBothPasswords, 2, "3DES"},
      {"no user", create, kBothPasswords, 2, "user name"},
      {"empty user", create + " --user ''", kBothPasswords, 2, "user name"},
      {"user name with a control character", create + " --user a\001b", kBothPasswords, 2, "control characters"},
      {"authentication password of 7 characters", create + " --user u", "1234567\n", 2, "8 to 31"},
      {"privacy password of 7 characters", create + " --user u --priv AES", std::string(kAuth) + "\n1234567\n", 2,
       "privacy password must have 8 to 31"},
      {"password longer than the dialog takes", create + " --user u", std::string(32, 'x') + "\n", 2, "8 to 31"},
      {"input ends before the privacy password", create + " --user u --priv DES", std::string(kAuth) + "\n", 2,
       "before the privacy password"},
      {"environment is no source", create + " --user u", "", 2, "before the authentication password"},
      {"password as an argument", create + " --user u --auth-pass " + kAuth, kBothPasswords, 2, "every user can read"},
      {"no terminal and no --password-stdin", "create " + file + " --user u", kBothPasswords, 2, "no terminal"},
      {"no machine key", create + " --user u --key machine", kBothPasswords, 1, "no machine key"},
      {"unknown action", "seal " + file, "", 2, "unknown action"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ProgramResult result = IdFile(c.arguments, c.input);
    EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    EXPECT_FALSE(fs::exists(file));
  }
  std::size_t left = 0;
  for (const auto& entry : fs::directory_iterator(env_.home())) left += entry.path().filename() != ".config";
  EXPECT_EQ(left, 0u) << "no temporary file stays behind";
}

TEST_F(IdFileCommandTest, AnExistingFileIsKeptUnlessForced) {
  const std::string file = Path("kept.id");
  ASSERT_EQ(IdFile("create " + file + " --user first --password-stdin", kBothPasswords).exitCode, 0);
  const std::string before = testing_support::ReadFile(file);

  const ProgramResult refused = IdFile("create " + file + " --user second --password-stdin", kBothPasswords);
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_NE(refused.err.find("--force"), std::string::npos) << refused.err;
  EXPECT_EQ(testing_support::ReadFile(file), before);

  ASSERT_EQ(IdFile("create " + file + " --user second --password-stdin --force", kBothPasswords).exitCode, 0);
  store::V3Credentials read;
  ASSERT_TRUE(Cipher().DecryptIDFile(file, read));
  EXPECT_EQ(read.userName, "second");
}

}  // namespace
}  // namespace idfile_command_test
