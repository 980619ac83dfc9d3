// SPDX-License-Identifier: Apache-2.0
// `discovery idfile create` and `show` as an administrator runs them: files
// that the cipher library opens as the hosts open them, the modes a shared
// machine needs, and input that is refused before anything is written.
#include <filesystem>

#include <grp.h>

#include <sstream>

#include <unistd.h>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "resources/string_ids.h"
#include "store/id_file.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_environment.h"
#include "tests/support/terminal_program.h"
#include "util/language_library.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ProgramResult;

constexpr const char* kAuth = "auth-secret-1";
constexpr const char* kPriv = "priv-secret-2";
const std::string kBothPasswords = std::string(kAuth) + "\n" + kPriv + "\n";

class IdFileCommandTest : public ::testing::Test {
 protected:
  // Runs `discovery idfile ARGUMENTS...` (split at spaces; '' is an empty
  // argument) with `input` on standard input.
  ProgramResult IdFile(const std::string& arguments, const std::string& input = "") const {
    std::vector<std::string> argv = {testing_support::BinaryDir() + "/discovery", "idfile"};
    std::istringstream words(arguments);
    for (std::string word; words >> word;) argv.push_back(word == "''" ? "" : word);
    return testing_support::RunProgram(argv, &input);
  }

  std::string Path(const std::string& name) const { return env_.home() + "/" + name; }

  // The cipher library as the hosts load it (language string 224).
  store::CipherLibrary Cipher() const {
    util::LanguageLibrary language;
    EXPECT_TRUE(language.loaded());
    return store::CipherLibrary(language.text(strings::kCipherLibrary));
  }

  static mode_t ModeOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
  }

  testing_support::TempEnvironment env_;
};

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
    EXPECT_EQ(ModeOf(file), 0600u);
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

// Sealed by the machine key, a file is for the key's group (lp, for the CUPS
// backend): mode 0640 and that group. Sealed by any other key, it is the
// owner's alone. A file opens only with the key that sealed it.
TEST_F(IdFileCommandTest, MachineKeyFilesGetTheKeysGroupOthersStayOwnerOnly) {
  const group* lp = getgrnam("lp");
  if (!lp || geteuid() != 0) GTEST_SKIP() << "needs root and a group lp";
  const std::string machineKey = env_.machineDir() + "/idfile.key";
  ASSERT_TRUE(testing_support::WriteFile(machineKey, std::string(32, '\x5a')));
  ASSERT_EQ(chown(machineKey.c_str(), 0, lp->gr_gid), 0);
  ASSERT_EQ(chmod(machineKey.c_str(), 0640), 0);

  struct Case {
    const char* key;
    mode_t mode;
    bool lpGroup;
  };
  const std::string ownKey = Path("own.key");
  const Case cases[] = {{"machine", 0640, true}, {"user", 0600, false}, {ownKey.c_str(), 0600, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    const std::string file = Path(fs::path(c.key).filename().string() + ".id");
    const ProgramResult made =
        IdFile("create " + file + " --user u --password-stdin --key " + c.key, kBothPasswords);
    ASSERT_EQ(made.exitCode, 0) << made.err;
    EXPECT_EQ(ModeOf(file), c.mode);
    struct stat info {};
    ASSERT_EQ(stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_gid == lp->gr_gid, c.lpGroup);
    EXPECT_EQ(IdFile("show " + file + " --key " + c.key).exitCode, 0);
  }
  const ProgramResult otherKey = IdFile("show " + Path("machine.id") + " --key user");
  EXPECT_EQ(otherKey.exitCode, 1);
  EXPECT_NE(otherKey.err.find("another key"), std::string::npos) << otherKey.err;
  // Without --key the library's own rules pick the readable machine key.
  EXPECT_EQ(IdFile("show " + Path("machine.id")).exitCode, 0);
}

// Typed at the terminal: each password twice, never echoed; two entries
// that differ write nothing.
TEST_F(IdFileCommandTest, CreateAsksTwiceForEachPasswordOnTheTerminalWithoutEcho) {
  struct Case {
    const char* what;
    std::vector<std::string> typed;
    int exitCode;
  };
  const Case cases[] = {
      {"both typed twice", {kAuth, kAuth, kPriv, kPriv}, 0},
      {"second entry differs", {kAuth, "auth-secret-X"}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string file = Path("typed.id");
    fs::remove(file);
    testing_support::TerminalProgram tool({testing_support::BinaryDir() + "/discovery", "idfile", "create", file,
                                           "--user", "typist", "--priv", "AES"});
    ASSERT_TRUE(tool.started());
    const char* prompts[] = {"authentication password of typist: ", "again: ", "privacy password of typist: ",
                             "again: "};
    for (std::size_t i = 0; i < c.typed.size(); ++i) {
      ASSERT_TRUE(tool.readUntil(prompts[i])) << tool.seen();
      tool.type(c.typed[i]);
    }
    EXPECT_EQ(tool.exitCode(), c.exitCode) << tool.seen();
    const std::string& seen = tool.seen();
    EXPECT_EQ(seen.find(kAuth), std::string::npos) << "echoed: " << seen;
    EXPECT_EQ(seen.find(kPriv), std::string::npos) << "echoed: " << seen;
    EXPECT_EQ(fs::exists(file), c.exitCode == 0);
    if (c.exitCode == 0) {
      store::V3Credentials read;
      ASSERT_TRUE(Cipher().DecryptIDFile(file, read));
      EXPECT_EQ(read.authPassword, kAuth);
      EXPECT_EQ(read.privPassword, kPriv);
    }
  }
}

}  // namespace
