// SPDX-License-Identifier: Apache-2.0
// The discovery guard: one holder per user at a time, in this process or
// another, released when the holder ends, even by a crash.
#include "platform/named_guard.h"

#include <filesystem>
#include <functional>

#include <sched.h>
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include "platform/locations.h"
#include "tests/support/temp_environment.h"

namespace {

using platform::NamedGuard;
using Outcome = NamedGuard::Outcome;
namespace fs = std::filesystem;

Outcome TryTake(const std::string& name) {
  Outcome outcome = Outcome::Failed;
  NamedGuard::Acquire(name, &outcome);
  return outcome;
}

TEST(NamedGuard, OneHolderAtATimeInThisProcess) {
  testing_support::TempEnvironment env;
  Outcome outcome = Outcome::Failed;
  auto guard = NamedGuard::Acquire("Discovery Guard", &outcome);
  ASSERT_EQ(outcome, Outcome::Taken);
  ASSERT_NE(guard, nullptr);
  EXPECT_EQ(TryTake("Discovery Guard"), Outcome::HeldElsewhere);
  EXPECT_EQ(TryTake("Another Guard"), Outcome::Taken);
  guard.reset();
  EXPECT_EQ(TryTake("Discovery Guard"), Outcome::Taken);
}

TEST(NamedGuard, AHolderInAnotherProcessBlocksUntilItDies) {
  testing_support::TempEnvironment env;
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    auto guard = NamedGuard::Acquire("Discovery Guard");
    char taken = guard ? 'y' : 'n';
    if (write(ready[1], &taken, 1) != 1) _exit(1);
    pause();  // held until killed
    _exit(0);
  }
  close(ready[1]);
  char taken = 0;
  ASSERT_EQ(read(ready[0], &taken, 1), 1);
  close(ready[0]);
  ASSERT_EQ(taken, 'y');
  EXPECT_EQ(TryTake("Discovery Guard"), Outcome::HeldElsewhere);
  // A crash (no clean-up of any kind) releases it.
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  EXPECT_EQ(TryTake("Discovery Guard"), Outcome::Taken);
}

TEST(NamedGuard, NamesStayInsideThePrivateRuntimeFolder) {
  testing_support::TempEnvironment env;
  const std::string runtime = env.root() + "/fresh-runtime";
  env.set("XDG_RUNTIME_DIR", runtime);
  auto guard = NamedGuard::Acquire("../../escape/guard");
  ASSERT_NE(guard, nullptr);
  struct stat info{};
  ASSERT_EQ(stat(runtime.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  EXPECT_TRUE(fs::exists(runtime + "/_._.._escape_guard.guard"));
  EXPECT_FALSE(fs::exists(env.root() + "/escape"));
  EXPECT_EQ(TryTake(""), Outcome::Taken);

  // A runtime folder others may write into could let them hold our guard.
  const std::string open = env.root() + "/shared-runtime";
  fs::create_directories(open);
  fs::permissions(open, fs::perms::all);
  env.set("XDG_RUNTIME_DIR", open);
  EXPECT_EQ(TryTake("Discovery Guard"), Outcome::Failed);
}

// Runs `body` in a child with a /tmp of its own (a fresh tmpfs in a mount
// namespace of its own) and a home in it; returns what the body reported,
// empty when all was well.
std::string InPrivateTmp(const std::function<std::string()>& body) {
  int out[2];
  if (pipe(out) != 0) return "no pipe";
  const pid_t child = fork();
  if (child < 0) return "no child";
  if (child == 0) {
    close(out[0]);
    std::string said;
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("tmpfs", "/tmp", "tmpfs", 0, "mode=1777") != 0 || mkdir("/tmp/home", 0700) != 0) {
      said = "no private /tmp";
    } else {
      setenv("HOME", "/tmp/home", 1);
      setenv("XDG_CONFIG_HOME", "/tmp/home/.config", 1);
      unsetenv("XDG_RUNTIME_DIR");
      said = body();
    }
    _exit(write(out[1], said.data(), said.size()) == static_cast<ssize_t>(said.size()) ? 0 : 1);
  }
  close(out[1]);
  std::string said;
  char chunk[512];
  for (ssize_t got; (got = read(out[0], chunk, sizeof chunk)) > 0;) said.append(chunk, static_cast<size_t>(got));
  close(out[0]);
  waitpid(child, nullptr, 0);
  return said;
}

// Without XDG_RUNTIME_DIR the guard, and Net-SNMP's own folder inside the
// same folder, live in /tmp/discovery-<uid>, a name any user can take
// first. The folder is made private or, when it is not ours to use, passed
// over for one in the user's config folder: nobody can block the user's
// discovery or have a folder made through a link of theirs.
TEST(NamedGuard, TheFallbackRuntimeFolderIsOursOrPassedOver) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root for a /tmp of its own";
  const std::string fallback = "/tmp/discovery-" + std::to_string(getuid());
  const std::string instead = "/tmp/home/.config/discovery/runtime";
  struct Case {
    const char* what;
    std::function<void()> prepare;
    std::string used;  // the folder the guard lies in
  };
  const Case cases[] = {
      {"missing, so made private", [] {}, fallback},
      {"made first by another user",
       [&] {
         mkdir(fallback.c_str(), 0700);
         if (chown(fallback.c_str(), 4242, 4242) != 0) perror("chown");
       },
       instead},
      {"a link another user planted",
       [&] {
         mkdir("/tmp/elsewhere", 0777);
         if (symlink("/tmp/elsewhere", fallback.c_str()) != 0 || lchown(fallback.c_str(), 4242, 4242) != 0)
           perror("link");
       },
       instead},
      {"ours, but others may enter it", [&] { mkdir(fallback.c_str(), 0755); chmod(fallback.c_str(), 0755); },
       instead},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(InPrivateTmp([&]() -> std::string {
                c.prepare();
                auto guard = NamedGuard::Acquire("Discovery Guard");
                if (!guard) return "the guard was not taken";
                if (platform::PrivateRuntimeFolder() != c.used) return "runtime folder " + platform::PrivateRuntimeFolder();
                struct stat info{};
                if (lstat(c.used.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || (info.st_mode & 0777) != 0700)
                  return "not a private folder";
                if (!fs::exists(c.used + "/Discovery_Guard.guard")) return "no guard file there";
                if (fs::exists("/tmp/elsewhere") && !fs::is_empty("/tmp/elsewhere")) return "made through the link";
                return "";
              }),
              "");
  }
}

}  // namespace
