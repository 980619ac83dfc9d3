// SPDX-License-Identifier: Apache-2.0
// The cipher library as its callers see it: loaded by file name, its two
// functions looked up by name, ID files written and read back through them.
#include <array>
#include <chrono>

#include <dlfcn.h>
#include <fcntl.h>

#include <filesystem>
#include <functional>
#include <future>
#include <optional>

#include <pwd.h>
#include <sched.h>

#include <string>
#include <thread>

#include <unistd.h>

#include <vector>

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include "store/cipher/id_cipher.h"
#include "store/cipher/id_file_format.h"
#include "tests/support/memory_maps.h"
#include "tests/support/temp_environment.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadFile;
using testing_support::TempEnvironment;
using testing_support::WriteFile;

struct Credentials {
  std::string context, user, auth, priv;
  int authCode = 1;
  int privCode = 1;
};

struct Decrypted {
  std::array<std::array<char, 256>, 4> texts{};
  int authCode = -7;
  int privCode = -7;
  std::string text(int i) const { return texts[i].data(); }
};

class CipherLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string path = testing_support::BinaryDir() + "/libDSCCIPHER.so";
    handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle_, nullptr) << dlerror();
    encrypt_ = reinterpret_cast<EncryptIDFileFunction>(dlsym(handle_, store::cipher::kEncryptSymbol));
    decrypt_ = reinterpret_cast<DecryptIDFileFunction>(dlsym(handle_, store::cipher::kDecryptSymbol));
    ASSERT_NE(encrypt_, nullptr);
    ASSERT_NE(decrypt_, nullptr);
  }
  void TearDown() override {
    if (handle_) dlclose(handle_);
  }

  std::string IdFile(const std::string& name = "host.id") const { return env_.home() + "/" + name; }

  bool Encrypt(const std::string& file, const Credentials& c) const {
    // Callers hand the texts over in 256-byte buffers, as the dialog does.
    std::array<std::array<char, 256>, 4> buffers{};
    const std::string* texts[] = {&c.context, &c.user, &c.auth, &c.priv};
    for (int i = 0; i < 4; ++i) texts[i]->copy(buffers[i].data(), 255);
    std::string path = file;
    int authCode = c.authCode, privCode = c.privCode, reserved = 0;
    return encrypt_(path.data(), buffers[0].data(), buffers[1].data(), buffers[2].data(), buffers[3].data(),
                    &authCode, &privCode, &reserved) != 0;
  }

  bool Decrypt(const std::string& file, Decrypted& out) const {
    return decrypt_(file.c_str(), out.texts[0].data(), out.texts[1].data(), out.texts[2].data(),
                    out.texts[3].data(), &out.authCode, &out.privCode) != 0;
  }

  TempEnvironment env_;
  void* handle_ = nullptr;
  EncryptIDFileFunction encrypt_ = nullptr;
  DecryptIDFileFunction decrypt_ = nullptr;
};

const Credentials kTypical{"MFP", "operator", "authSecret1", "privSecret2", 2, 4};

TEST_F(CipherLibraryTest, ReturnsEveryValueThatWasSealed) {
  const Credentials cases[] = {
      kTypical,
      {"MFP", "admin", "md5-pass", "", 1, 1},                          // no privacy
      {"", "", "", "", 0, 0},                                          // all empty
      {std::string(255, 'c'), std::string(255, 'u'), std::string(255, 'a'), std::string(255, 'p'), 2, 2},
      {"ctx = [SNMP]", "user;#x", "p@ss word=1", "\"quoted\"", 20, 20},  // INI and shell characters
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.user);
    ASSERT_TRUE(Encrypt(IdFile(), c));
    Decrypted out;
    ASSERT_TRUE(Decrypt(IdFile(), out));
    EXPECT_EQ(out.text(0), c.context);
    EXPECT_EQ(out.text(1), c.user);
    EXPECT_EQ(out.text(2), c.auth);
    EXPECT_EQ(out.text(3), c.priv);
    EXPECT_EQ(out.authCode, c.authCode);
    EXPECT_EQ(out.privCode, c.privCode);
  }
}

TEST_F(CipherLibraryTest, FileShowsNoneOfTheTextsAndIsPrivate) {
  ASSERT_TRUE(Encrypt(IdFile(), kTypical));
  const std::string bytes = ReadFile(IdFile());
  for (const auto& text : {kTypical.context, kTypical.user, kTypical.auth, kTypical.priv})
    EXPECT_EQ(bytes.find(text), std::string::npos) << text;
  EXPECT_EQ(fs::status(IdFile()).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);

  // The size does not tell a short password from a longer one.
  Credentials longer = kTypical;
  longer.auth += "-and-some-more";
  ASSERT_TRUE(Encrypt(IdFile("longer.id"), longer));
  EXPECT_EQ(ReadFile(IdFile("longer.id")).size(), bytes.size());
}

TEST_F(CipherLibraryTest, ReplacingAFileKeepsItPrivate) {
  ASSERT_TRUE(WriteFile(IdFile(), "old contents"));
  fs::permissions(IdFile(), fs::perms::all);
  ASSERT_TRUE(Encrypt(IdFile(), kTypical));
  EXPECT_EQ(fs::status(IdFile()).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  Decrypted out;
  EXPECT_TRUE(Decrypt(IdFile(), out));
  // No temporary file is left beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(env_.home()), fs::directory_iterator()), 2);  // .config, host.id
}

TEST_F(CipherLibraryTest, DamagedFileFailsAndLeavesTheBuffersAlone) {
  ASSERT_TRUE(Encrypt(IdFile(), kTypical));
  const std::string good = ReadFile(IdFile());
  std::vector<std::pair<std::string, std::string>> damaged;
  for (std::size_t at : {std::size_t{0}, std::size_t{4}, std::size_t{7}, std::size_t{8}, std::size_t{31},
                         std::size_t{32}, good.size() / 2, good.size() - 1}) {
    std::string bytes = good;
    bytes[at] = static_cast<char>(bytes[at] ^ 0x01);
    damaged.emplace_back("flipped byte " + std::to_string(at), bytes);
  }
  for (std::size_t keep : {std::size_t{0}, std::size_t{8}, std::size_t{40}, good.size() - 16, good.size() - 1})
    damaged.emplace_back("cut to " + std::to_string(keep), good.substr(0, keep));
  damaged.emplace_back("byte appended", good + "x");
  damaged.emplace_back("plain text", "[SNMP]\nuser=operator\n");

  for (const auto& [what, bytes] : damaged) {
    SCOPED_TRACE(what);
    ASSERT_TRUE(WriteFile(IdFile("damaged.id"), bytes));
    Decrypted out;
    EXPECT_FALSE(Decrypt(IdFile("damaged.id"), out));
    EXPECT_EQ(out.text(1), "");
    EXPECT_EQ(out.authCode, -7);
  }
  Decrypted missing;
  EXPECT_FALSE(Decrypt(IdFile("missing.id"), missing));
}

TEST_F(CipherLibraryTest, AnotherKeyCannotOpenTheFile) {
  ASSERT_TRUE(Encrypt(IdFile(), kTypical));
  env_.set("DISCOVERY_ID_KEY_FILE", env_.root() + "/other.key");
  Decrypted out;
  EXPECT_FALSE(Decrypt(IdFile(), out)) << "a missing key file opens nothing";
  EXPECT_FALSE(fs::exists(env_.root() + "/other.key")) << "reading never makes a key";
  ASSERT_TRUE(Encrypt(IdFile("other.id"), kTypical));  // makes the other key
  EXPECT_FALSE(Decrypt(IdFile(), out));
  EXPECT_TRUE(Decrypt(IdFile("other.id"), out));
}

TEST_F(CipherLibraryTest, TextLongerThan255CharactersIsRefused) {
  Credentials tooLong = kTypical;
  tooLong.user = std::string(256, 'u');
  std::string path = IdFile();
  int authCode = 1, privCode = 1, reserved = 0;
  EXPECT_EQ(encrypt_(path.data(), "MFP", tooLong.user.c_str(), "a", "p", &authCode, &privCode, &reserved), 0);
  EXPECT_FALSE(fs::exists(path));
}

TEST_F(CipherLibraryTest, FirstUseMakesAPrivatePerUserKey) {
  ASSERT_TRUE(Encrypt(IdFile(), kTypical));
  const std::string key = env_.configHome() + "/discovery/idfile.key";
  ASSERT_TRUE(fs::exists(key));
  EXPECT_EQ(fs::file_size(key), 32u);
  EXPECT_EQ(fs::status(key).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  const std::string before = ReadFile(key);
  ASSERT_TRUE(Encrypt(IdFile("second.id"), kTypical));
  EXPECT_EQ(ReadFile(key), before) << "the key is made once";

  ASSERT_TRUE(WriteFile(key, "too short"));
  Decrypted out;
  EXPECT_FALSE(Decrypt(IdFile(), out));
  EXPECT_FALSE(Encrypt(IdFile("third.id"), kTypical)) << "a broken key file is not replaced";
}

// Two machines that share the administrator's key file open each other's
// ID files; the per-user key of a third does not.
TEST_F(CipherLibraryTest, MachineKeySharedByTheAdministratorOpensFilesEverywhere) {
  const std::string shared(32, '\x5a');
  ASSERT_TRUE(WriteFile(env_.machineDir() + "/idfile.key", shared));
  ASSERT_TRUE(Encrypt(IdFile(), kTypical));
  EXPECT_FALSE(fs::exists(env_.configHome() + "/discovery/idfile.key"));
  const std::string made = ReadFile(IdFile());

  TempEnvironment otherMachine;
  ASSERT_TRUE(WriteFile(otherMachine.machineDir() + "/idfile.key", shared));
  ASSERT_TRUE(WriteFile(otherMachine.home() + "/copied.id", made));
  Decrypted out;
  ASSERT_TRUE(Decrypt(otherMachine.home() + "/copied.id", out));
  EXPECT_EQ(out.text(2), kTypical.auth);

  TempEnvironment thirdMachine;  // no machine key: its user key is another
  ASSERT_TRUE(Encrypt(thirdMachine.home() + "/own.id", kTypical));
  ASSERT_TRUE(WriteFile(thirdMachine.home() + "/copied.id", made));
  EXPECT_FALSE(Decrypt(thirdMachine.home() + "/copied.id", out));
}

TEST_F(CipherLibraryTest, WritersStartingTogetherShareOneKey) {
  constexpr int kWriters = 8;
  std::vector<std::thread> writers;
  std::array<bool, kWriters> written{};
  for (int i = 0; i < kWriters; ++i)
    writers.emplace_back([&, i] { written[i] = Encrypt(IdFile("w" + std::to_string(i) + ".id"), kTypical); });
  for (auto& writer : writers) writer.join();
  for (int i = 0; i < kWriters; ++i) {
    ASSERT_TRUE(written[i]);
    Decrypted out;
    EXPECT_TRUE(Decrypt(IdFile("w" + std::to_string(i) + ".id"), out)) << i;
  }
}

// What an ID file path or the key file variable may name besides a file:
// each is refused at once (a link to a good file is followed; see the
// table of links in the store's ID file tests). A FIFO without a writer used to block the
// discovery for ever in open().
struct SpecialFile {
  const char* what;
  std::function<std::string(const std::string& folder, const std::string& regular)> make;  // returns the path
};

const SpecialFile kSpecialFiles[] = {
    {"FIFO",
     [](const std::string& folder, const std::string&) {
       const std::string path = folder + "/fifo";
       return mkfifo(path.c_str(), 0600) == 0 ? path : std::string();
     }},
    {"folder",
     [](const std::string& folder, const std::string&) {
       const std::string path = folder + "/folder";
       return mkdir(path.c_str(), 0700) == 0 ? path : std::string();
     }},
    {"symbolic link to a FIFO",
     [](const std::string& folder, const std::string&) {
       const std::string fifo = folder + "/fifo-behind-a-link";
       const std::string path = folder + "/link";
       return mkfifo(fifo.c_str(), 0600) == 0 && symlink(fifo.c_str(), path.c_str()) == 0 ? path : std::string();
     }},
    {"device", [](const std::string&, const std::string&) { return std::string("/dev/zero"); }},
};

// Runs `call` on a thread and gives it `seconds` to return; a call stuck in
// open() of `path` (a FIFO) is released by opening its other end.
bool ReturnsInTime(const std::function<bool()>& call, const std::string& path, bool& result, int seconds = 5) {
  auto done = std::async(std::launch::async, call);
  if (done.wait_for(std::chrono::seconds(seconds)) == std::future_status::ready) {
    result = done.get();
    return true;
  }
  const int writer = open(path.c_str(), O_WRONLY | O_NONBLOCK);
  if (writer >= 0) close(writer);
  result = done.get();
  return false;
}

TEST_F(CipherLibraryTest, IdFileOrKeyFileThatIsNoRegularFileIsRefusedAtOnce) {
  ASSERT_TRUE(Encrypt(IdFile(), kTypical));
  const std::string key = env_.configHome() + "/discovery/idfile.key";
  ASSERT_TRUE(fs::exists(key));
  for (const SpecialFile& special : kSpecialFiles) {
    SCOPED_TRACE(special.what);
    const std::string folder = env_.root() + "/special";
    fs::remove_all(folder);
    fs::create_directories(folder);

    const std::string asIdFile = special.make(folder, IdFile());
    ASSERT_FALSE(asIdFile.empty());
    bool opened = true;
    Decrypted out;
    EXPECT_TRUE(ReturnsInTime([&] { return Decrypt(asIdFile, out); }, asIdFile, opened)) << "ID file";
    EXPECT_FALSE(opened) << "ID file";

    fs::remove_all(folder);
    fs::create_directories(folder);
    const std::string asKey = special.make(folder, key);
    env_.set("DISCOVERY_ID_KEY_FILE", asKey);
    opened = true;
    EXPECT_TRUE(ReturnsInTime([&] { return Decrypt(IdFile(), out); }, asKey, opened)) << "key file";
    EXPECT_FALSE(opened) << "key file";
    EXPECT_TRUE(ReturnsInTime([&] { return Encrypt(IdFile("new.id"), kTypical); }, asKey, opened)) << "key file";
    EXPECT_FALSE(opened) << "key file";
    env_.set("DISCOVERY_ID_KEY_FILE", key);
  }
  Decrypted out;
  EXPECT_TRUE(Decrypt(IdFile(), out)) << "the file itself still opens";
}

// The credential set the library seals and opens keeps its texts in guarded
// memory, left out of core dumps, and the process's dump settings alone.
TEST(CipherSecrets, CredentialTextsLiveInMemoryLeftOutOfCoreDumps) {
  const std::string dumpSettings = testing_support::DumpSettings();
  store::cipher::CredentialSet set;
  const std::string longPassword(200, 'p');
  const char* texts[] = {"MFP", "operator", "short", longPassword.c_str()};
  for (std::size_t i = 0; i < 4; ++i) set.texts[i] = texts[i];
  store::cipher::Key key{};
  key.fill(7);
  std::vector<unsigned char> file;
  ASSERT_TRUE(store::cipher::SealCredentials(set, key, file));
  store::cipher::CredentialSet opened;
  ASSERT_TRUE(store::cipher::OpenCredentials(file, key, opened));
  for (std::size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(opened.texts[i], set.texts[i]);
    EXPECT_TRUE(testing_support::ExcludedFromCoreDumps(set.texts[i].data())) << "even a short text";
    EXPECT_TRUE(testing_support::ExcludedFromCoreDumps(opened.texts[i].data()));
  }
  const store::cipher::Guarded<store::cipher::Key> guardedKey;
  ASSERT_TRUE(guardedKey);
  EXPECT_TRUE(testing_support::ExcludedFromCoreDumps(guardedKey->data()));
  EXPECT_EQ(testing_support::DumpSettings(), dumpSettings);
}

// Makes the calling child's root a fresh tmpfs that holds only the machine's
// /etc, /dev and /proc (read-only: the account database, the random device,
// the descriptors the library links its new files by), an empty /tmp, the
// account's home folder and the current folder /tmp/work: whatever the
// library makes there is gone with the child. The library is loaded already.
bool IntoFreshRoot(const std::string& accountHome) {
  const std::string root = "/tmp/fresh-root";
  if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
      mount("tmpfs", "/tmp", "tmpfs", 0, "mode=1777") != 0)
    return false;
  std::error_code error;
  for (const std::string& folder : {root + "/etc", root + "/dev", root + "/proc", root + "/tmp/work", root + accountHome})
    fs::create_directories(folder, error);
  if (error || chmod((root + "/tmp").c_str(), 01777) != 0) return false;
  for (const char* machine : {"/etc", "/dev", "/proc"}) {
    const std::string inside = root + machine;
    if (mount(machine, inside.c_str(), nullptr, MS_BIND | MS_REC, nullptr) != 0 ||
        mount(nullptr, inside.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0)
      return false;
  }
  return chroot(root.c_str()) == 0 && chdir("/tmp/work") == 0;
}

// The key lies in the user's config folder, where the registry hive and
// every other per-user file lie: with HOME unset, that of the account (the
// library once used "/.config"), and a relative XDG_CONFIG_HOME is ignored
// as the XDG rules say (the library once put the key below the current
// folder). Run in a child with a root of its own, so that nothing of the
// machine's is touched.
TEST_F(CipherLibraryTest, TheKeyLiesInTheUsersConfigFolderWhateverTheEnvironment) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root for folders of its own";
  const passwd* account = getpwuid(getuid());
  ASSERT_NE(account, nullptr);
  const std::string accountHome = account->pw_dir;
  const std::string expected = accountHome + "/.config/discovery/idfile.key";
  struct Case {
    const char* what;
    std::optional<std::string> home, configHome;  // nullopt: unset
    std::string wrong;                            // where the key once went
  };
  const Case cases[] = {
      {"HOME unset", std::nullopt, std::nullopt, "/.config/discovery/idfile.key"},
      {"relative XDG_CONFIG_HOME", accountHome, std::string("relative"), "/tmp/work/relative/discovery/idfile.key"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      if (!IntoFreshRoot(accountHome)) _exit(10);
      for (const auto& [name, value] : {std::pair{"HOME", c.home}, std::pair{"XDG_CONFIG_HOME", c.configHome}}) {
        if (value) setenv(name, value->c_str(), 1);
        else unsetenv(name);
      }
      unsetenv("DISCOVERY_ID_KEY_FILE");
      if (!Encrypt("/tmp/work/host.id", kTypical)) _exit(11);
      if (access(c.wrong.c_str(), F_OK) == 0) _exit(12);
      _exit(access(expected.c_str(), F_OK) == 0 ? 0 : 13);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0) << "10 no folders of its own, 11 not sealed, 12 key where it once went, "
                                         "13 key not in the user's config folder";
  }
}

}  // namespace
