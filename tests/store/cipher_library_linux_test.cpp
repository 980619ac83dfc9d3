// SPDX-License-Identifier: Apache-2.0
// The cipher library on Linux: the modes of the files it makes, names that
// lead to no regular file (FIFOs, devices) refused at once, its secrets out
// of core dumps, and the key's folder whatever the environment says.
#include <fcntl.h>
#include <pwd.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "store/cipher/id_file_format.h"
#include "tests/store/cipher_library_fixture.h"
#include "tests/support/memory_maps.h"

namespace {

namespace fs = std::filesystem;
using namespace cipher_test;

// The ID files it writes, new or in the place of an open one, and the key
// it makes are the owner's alone (mode 0600).
TEST_F(CipherLibraryTest, FilesItWritesAreTheOwnersAlone) {
  ASSERT_TRUE(WriteFile(IdFile("replaced.id"), "old contents"));
  fs::permissions(IdFile("replaced.id"), fs::perms::all);
  ASSERT_TRUE(Encrypt(IdFile(), kTypical));
  ASSERT_TRUE(Encrypt(IdFile("replaced.id"), kTypical));
  for (const std::string& file : {IdFile(), IdFile("replaced.id"), UserKey()}) {
    SCOPED_TRACE(file);
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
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
  const std::string key = UserKey();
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
