// SPDX-License-Identifier: Apache-2.0
// Files opened on a user's behalf reached through links, each kind through
// the component that opens it: ID files (the cipher library and the
// checkpoint copy), the ID file key, settings files, the user's registry
// hive, the trace file and a language library. A link to a good file is
// followed, and written through to its target; a link that another user owns
// or could have planted or redirected, one that leads nowhere or in a loop,
// and one to a FIFO are refused, and what they lead to is left as it was.
#include <chrono>

#include <fcntl.h>

#include <filesystem>
#include <functional>
#include <future>
#include <optional>

#include <signal.h>
#include <sqlite3.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/dynamic_library.h"
#include "platform/profile.h"
#include "platform/registry.h"
#include "platform/trace.h"
#include "store/id_file.h"
#include "tests/store/settings_fixture.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadFile;
using testing_support::WriteFile;

constexpr uid_t kOtherUser = 4242;  // no account of this machine's

// One kind of file: how a good one is made, and how its component reads and
// writes it through `path`. `read` or `write` is empty where the component
// does not do that.
struct FileKind {
  const char* name;
  std::function<void(const std::string& path)> makeGood;
  std::function<bool(const std::string& path)> read;
  std::function<bool(const std::string& path)> write;
};

class LinkedFilesTest : public settings_test::SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    g_nAppType = 134;
    // A write that reaches a FIFO must fail, not end the test program.
    signal(SIGPIPE, SIG_IGN);
    fs::create_directories(Private());
    fs::permissions(Private(), fs::perms::owner_all);
    fs::create_directories(Shared());
    fs::permissions(Shared(), fs::perms::all | fs::perms::sticky_bit);
    credentials_.context = store::kGeneratedContext;
    credentials_.userName = "operator";
    credentials_.authPassword = "auth-pass";
    credentials_.privPassword = "priv-pass";
    ASSERT_TRUE(Cipher().loaded());
    // The key every ID file below is sealed with.
    ASSERT_TRUE(Cipher().EncryptIDFile(Private() + "/sealed.id", credentials_));
  }

  std::string Private() const { return env_.root() + "/private"; }
  std::string Shared() const { return env_.root() + "/shared"; }
  store::CipherLibrary Cipher() const { return store::CipherLibrary::ForHost(util::CurrentHostContext(), Language()); }

  std::vector<FileKind> Kinds() {
    const std::string sealed = Private() + "/sealed.id";
    const std::string key = env_.configHome() + "/discovery/idfile.key";
    return {
        {"ID file, cipher library", [sealed](const std::string& p) { fs::copy_file(sealed, p); },
         [this](const std::string& p) {
           store::V3Credentials read;
           return Cipher().DecryptIDFile(p, read) && read.userName == "operator";
         },
         [this](const std::string& p) { return Cipher().EncryptIDFile(p, credentials_); }},
        {"ID file, checkpoint copy", [sealed](const std::string& p) { fs::copy_file(sealed, p); },
         [this](const std::string& p) { return store::CopyIdFile(p, Private() + "/copied.id"); },
         [sealed](const std::string& p) { return store::CopyIdFile(sealed, p); }},
        {"ID file key",
         [key](const std::string& p) { fs::copy_file(key, p); },
         [this, sealed](const std::string& p) {
           env_.set("DISCOVERY_ID_KEY_FILE", p);
           store::V3Credentials read;
           const bool opened = Cipher().DecryptIDFile(sealed, read);
           env_.set("DISCOVERY_ID_KEY_FILE", std::nullopt);
           return opened;
         },
         // Sealing makes the key file when it is missing.
         [this](const std::string& p) {
           env_.set("DISCOVERY_ID_KEY_FILE", p);
           const bool sealedWithIt = Cipher().EncryptIDFile(Private() + "/new.id", credentials_);
           env_.set("DISCOVERY_ID_KEY_FILE", std::nullopt);
           return sealedWithIt;
         }},
        {"settings file", [](const std::string& p) { ASSERT_TRUE(WriteFile(p, "[SNMP]\nSNMPVersion=3\n")); },
         [](const std::string& p) { return platform::ReadProfileString(p, "SNMP", "SNMPVersion") == "3"; },
         [](const std::string& p) { return platform::WritePrivateProfileString("SNMP", "Written", "yes", p) != 0; }},
        {"registry hive",
         [this](const std::string& p) {
           const std::string good = env_.root() + "/good.db";
           if (!fs::exists(good)) {
             env_.set("DISCOVERY_USER_HIVE", good);
             platform::RegKeyHolder made;
             ASSERT_EQ(platform::RegCreateKeyEx(platform::HKEY_CURRENT_USER, "Software\\Kept", made.out()),
                       platform::ERROR_SUCCESS);
             env_.set("DISCOVERY_USER_HIVE", std::nullopt);
           }
           fs::copy_file(good, p);
         },
         [this](const std::string& p) {
           env_.set("DISCOVERY_USER_HIVE", p);
           platform::RegKeyHolder opened;
           const bool found =
               platform::RegOpenKeyEx(platform::HKEY_CURRENT_USER, "Software\\Kept", opened.out()) == platform::ERROR_SUCCESS;
           env_.set("DISCOVERY_USER_HIVE", std::nullopt);
           return found;
         },
         [this](const std::string& p) {
           env_.set("DISCOVERY_USER_HIVE", p);
           platform::RegKeyHolder made;
           const bool created =
               platform::RegCreateKeyEx(platform::HKEY_CURRENT_USER, "Software\\New", made.out()) == platform::ERROR_SUCCESS;
           env_.set("DISCOVERY_USER_HIVE", std::nullopt);
           return created;
         }},
        {"trace file", [](const std::string& p) { ASSERT_TRUE(WriteFile(p, "")); }, nullptr,
         [this](const std::string& p) {
           env_.set("DISCOVERY_TRACE", p);
           platform::Trace("a line for %s", p.c_str());
           env_.set("DISCOVERY_TRACE", std::nullopt);
           platform::Trace("closes the file");
           std::error_code ignored;
           return fs::is_regular_file(p, ignored) && ReadFile(p).find("a line for " + p) != std::string::npos;
         }},
        {"language library",
         [](const std::string& p) { fs::copy_file(testing_support::BinaryDir() + "/libDSCLANG.so", p); },
         [](const std::string& p) {
           platform::LoadedLibrary library(p);
           return static_cast<bool>(library);
         },
         nullptr},
    };
  }

  store::V3Credentials credentials_;
};

// What a link leads to: makes the link at `link` (a good file made with
// `makeGood` where the case needs one) and returns the file it leads to, if
// any.
struct Folders {
  std::string mine;    // the user's, mode 0700
  std::string shared;  // everyone's, sticky
};
struct LinkCase {
  const char* name;
  bool followed;
  std::function<std::optional<std::string>(const Folders& f, const std::string& link,
                                           const std::function<void(const std::string&)>& makeGood)>
      make;
};

void Link(const std::string& target, const std::string& link) { ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0); }

// Runs `call` and gives it five seconds: a call stuck opening a FIFO is
// released by opening the FIFO's other end, and counts as a hang.
bool InTime(const std::function<bool()>& call, const std::string& fifo, bool& hung) {
  auto done = std::async(std::launch::async, call);
  hung = done.wait_for(std::chrono::seconds(5)) != std::future_status::ready;
  if (hung) {
    for (int flags : {O_WRONLY | O_NONBLOCK, O_RDONLY | O_NONBLOCK}) {
      const int end = open(fifo.c_str(), flags);
      if (end >= 0) close(end);
    }
  }
  return done.get();
}

TEST_F(LinkedFilesTest, LinksAreFollowedOnlyToFilesTheUserOrRootKeepsAndNobodyElseMayWrite) {
  const LinkCase cases[] = {
      {"a link to a good file", true,
       [](const Folders& f, const std::string& link, const auto& makeGood) -> std::optional<std::string> {
         const std::string target = f.mine + "/target";
         makeGood(target);
         Link(target, link);
         return target;
       }},
      {"a relative link through \"..\" to a good file", true,
       [](const Folders& f, const std::string& link, const auto& makeGood) -> std::optional<std::string> {
         const std::string target = f.mine + "/target";
         makeGood(target);
         Link("../private/./target", link);
         return target;
       }},
      {"a link into a folder others may write (sticky)", false,
       [](const Folders& f, const std::string& link, const auto& makeGood) -> std::optional<std::string> {
         const std::string target = f.shared + "/target";
         makeGood(target);
         Link(target, link);
         return target;
       }},
      {"a link that lies in a folder others may write", false,
       [](const Folders& f, const std::string&, const auto& makeGood) -> std::optional<std::string> {
         const std::string target = f.mine + "/target";
         makeGood(target);
         Link(target, f.shared + "/planted");
         return target;
       }},
      {"a link owned by another user", false,
       [](const Folders& f, const std::string& link, const auto& makeGood) -> std::optional<std::string> {
         const std::string target = f.mine + "/target";
         makeGood(target);
         Link(target, link);
         EXPECT_EQ(lchown(link.c_str(), kOtherUser, kOtherUser), 0);
         return target;
       }},
      {"a link to a file of another user", false,
       [](const Folders& f, const std::string& link, const auto& makeGood) -> std::optional<std::string> {
         const std::string target = f.mine + "/target";
         makeGood(target);
         EXPECT_EQ(chown(target.c_str(), kOtherUser, kOtherUser), 0);
         Link(target, link);
         return target;
       }},
      {"a dangling link", false,
       [](const Folders& f, const std::string& link, const auto&) -> std::optional<std::string> {
         Link(f.mine + "/missing", link);
         return f.mine + "/missing";
       }},
      {"a loop of links", false,
       [](const Folders& f, const std::string& link, const auto&) -> std::optional<std::string> {
         Link(f.mine + "/other", link);
         Link(link, f.mine + "/other");
         return std::nullopt;
       }},
      {"a link to a FIFO", false,
       [](const Folders& f, const std::string& link, const auto&) -> std::optional<std::string> {
         EXPECT_EQ(mkfifo((f.mine + "/fifo").c_str(), 0600), 0);
         Link(f.mine + "/fifo", link);
         return std::nullopt;
       }},
  };
  for (const FileKind& kind : Kinds()) {
    for (const LinkCase& c : cases) {
      SCOPED_TRACE(std::string(kind.name) + ", " + c.name);
      for (const char* folder : {"/private", "/shared"})
        for (const auto& entry : fs::directory_iterator(env_.root() + folder))
          if (entry.path().filename() != "sealed.id") fs::remove_all(entry.path());
      // The link sits where the case puts it; most put it in the private folder.
      const bool planted = std::string(c.name).find("lies in a folder") != std::string::npos;
      const std::string link = planted ? Shared() + "/planted" : Private() + "/link";
      const std::optional<std::string> target = c.make({Private(), Shared()}, link, kind.makeGood);
      if (HasFatalFailure()) return;
      const bool existed = target && fs::exists(*target);
      const std::string before = existed ? ReadFile(*target) : std::string();
      bool hung = false;
      if (kind.read) {
        EXPECT_EQ(InTime([&] { return kind.read(link); }, Private() + "/fifo", hung), c.followed) << "read";
        EXPECT_FALSE(hung) << "read";
      }
      if (kind.write) {
        EXPECT_EQ(InTime([&] { return kind.write(link); }, Private() + "/fifo", hung), c.followed) << "write";
        EXPECT_FALSE(hung) << "write";
        EXPECT_TRUE(fs::is_symlink(link)) << "the link stays a link";
        if (!c.followed && target) {
          EXPECT_EQ(fs::exists(*target) ? ReadFile(*target) : std::string(), before) << "left as it was";
          if (!existed) {
            EXPECT_FALSE(fs::exists(*target)) << "nothing is made through a dangling link";
          }
        }
      }
      if (c.followed && kind.read) {
        EXPECT_TRUE(kind.read(target.value())) << "the target holds what was written";
      }
    }
  }
}

// A hive that a link leads to must be a hive: another program's database is
// never given our tables, even when the link and the file are the user's.
TEST_F(LinkedFilesTest, AHiveLinkToAnotherDatabaseIsRefused) {
  const std::string other = Private() + "/accounts.db";
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(other.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE accounts (name TEXT);", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
  const std::string before = ReadFile(other);
  Link(other, Private() + "/registry.db");
  env_.set("DISCOVERY_USER_HIVE", Private() + "/registry.db");
  platform::RegKeyHolder key;
  EXPECT_NE(platform::RegCreateKeyEx(platform::HKEY_CURRENT_USER, "Software\\New", key.out()), platform::ERROR_SUCCESS);
  EXPECT_NE(platform::RegOpenKeyEx(platform::HKEY_CURRENT_USER, "Software", key.out()), platform::ERROR_SUCCESS);
  EXPECT_EQ(ReadFile(other), before) << "no tables added";
}

// Root run with a user's HOME (an administrator's `discovery reg add` for
// that user) acts for that user: the user's own files are used, but a link
// the user planted never leads root to write a file of another user's or of
// root's own.
TEST_F(LinkedFilesTest, RootActingForAUserWritesOnlyThatUsersFiles) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root";
  ASSERT_EQ(chown(Home().c_str(), kOtherUser, kOtherUser), 0);
  ASSERT_EQ(chown(Private().c_str(), kOtherUser, kOtherUser), 0);
  struct Case {
    const char* name;
    std::optional<uid_t> targetOwner;  // nullopt: root
    bool throughUsersLink;             // else the hive is named directly
    bool written;
  };
  const Case cases[] = {
      {"the user's own hive, through the user's link", kOtherUser, true, true},
      {"a hive of another user, through the user's link", kOtherUser + 1, true, false},
      {"a database of root's, through the user's link", std::nullopt, true, false},
      {"a hive of root's, named directly (the machine's)", std::nullopt, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string target = env_.root() + "/target.db";
    const std::string link = Private() + "/registry.db";
    fs::remove(target);
    fs::remove(link);
    ASSERT_TRUE(WriteFile(target, ""));
    const uid_t owner = c.targetOwner.value_or(0);
    ASSERT_EQ(chown(target.c_str(), owner, owner), 0);
    if (c.throughUsersLink) {
      Link(target, link);
      ASSERT_EQ(lchown(link.c_str(), kOtherUser, kOtherUser), 0);
    }
    env_.set("DISCOVERY_USER_HIVE", c.throughUsersLink ? link : target);
    platform::RegKeyHolder key;
    EXPECT_EQ(platform::RegCreateKeyEx(platform::HKEY_CURRENT_USER, "Software\\Added", key.out()) ==
                  platform::ERROR_SUCCESS,
              c.written);
    EXPECT_EQ(fs::file_size(target) > 0, c.written);
  }
}

}  // namespace
