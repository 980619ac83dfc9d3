// SPDX-License-Identifier: Apache-2.0
// The discovery guard: one holder per user at a time, in this process or
// another, released when the holder ends, even by a crash.
#include "platform/named_guard.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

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

}  // namespace
