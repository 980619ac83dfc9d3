// SPDX-License-Identifier: Apache-2.0
// Atomic whole-file writes: the mode a new or replaced file gets, an existing
// file kept when asked, failures that leave the target and the folder as they
// were, and owner-only creation of an empty file.
#include "platform/atomic_file.h"

#include <chrono>
#include <ctime>

#include <fcntl.h>

#include <filesystem>
#include <optional>
#include <set>

#include <signal.h>

#include <thread>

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

class AtomicFileTest : public ::testing::Test {
 protected:
  testing_support::TempEnvironment env;
  std::string folder = env.home() + "/files";
  std::string file = folder + "/target";

  void SetUp() override { fs::create_directories(folder); }

  std::set<std::string> Names() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
  }
  static unsigned Mode(const std::string& path) {
    struct stat info{};
    return stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
  }
};

TEST_F(AtomicFileTest, WritesWithTheModeEachCallerAsksFor) {
  struct Case {
    const char* name;
    std::optional<unsigned> oldMode;  // nullopt: no file before the write
    ExistingFile existing;
    bool written;
    unsigned modeAfter;
  };
  const Case cases[] = {
      {"new file, replace", std::nullopt, ExistingFile::Replace, true, 0600},
      {"new file, keep mode", std::nullopt, ExistingFile::ReplaceKeepMode, true, 0600},
      {"new file, keep existing", std::nullopt, ExistingFile::Keep, true, 0600},
      {"shared file, replace", 0644, ExistingFile::Replace, true, 0600},
      {"shared file, keep mode", 0644, ExistingFile::ReplaceKeepMode, true, 0644},
      {"shared file, keep existing", 0644, ExistingFile::Keep, false, 0644},
  };
  const mode_t oldUmask = umask(0);  // a permissive umask must not widen a new file
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(file);
    if (c.oldMode) {
      ASSERT_TRUE(WriteFile(file, "old"));
      ASSERT_EQ(chmod(file.c_str(), *c.oldMode), 0);
    }
    EXPECT_EQ(WriteFileAtomically(file, std::string_view("new\0bytes", 9), c.existing), c.written);
    EXPECT_EQ(ReadFile(file), c.written ? std::string("new\0bytes", 9) : std::string("old"));
    EXPECT_EQ(Mode(file), c.modeAfter);
    EXPECT_EQ(Names(), std::set<std::string>{"target"}) << "no temporary file stays behind";
  }
  umask(oldUmask);
}

TEST_F(AtomicFileTest, FailureLeavesNothingBehind) {
  EXPECT_FALSE(WriteFileAtomically(folder + "/missing/target", "bytes"));
  EXPECT_FALSE(fs::exists(folder + "/missing"));
  EXPECT_FALSE(WriteFileAtomically("", "bytes"));

  // A folder in the target's place cannot be replaced by a file.
  fs::create_directory(file);
  EXPECT_FALSE(WriteFileAtomically(file, "bytes"));
  EXPECT_TRUE(fs::is_directory(file));
  EXPECT_EQ(Names(), std::set<std::string>{"target"});
}

TEST_F(AtomicFileTest, CreatesAnEmptyOwnerOnlyFileOnlyWhenMissing) {
  const mode_t oldUmask = umask(0);
  EXPECT_TRUE(CreateOwnerOnlyFile(file));
  umask(oldUmask);
  EXPECT_EQ(ReadFile(file), "");
  EXPECT_EQ(Mode(file), 0600u);

  ASSERT_TRUE(WriteFile(file, "kept"));
  ASSERT_EQ(chmod(file.c_str(), 0640), 0);
  EXPECT_TRUE(CreateOwnerOnlyFile(file));
  EXPECT_EQ(ReadFile(file), "kept");
  EXPECT_EQ(Mode(file), 0640u);

  EXPECT_FALSE(CreateOwnerOnlyFile(folder + "/missing/file"));
}

// A writer killed while it writes leaves no temporary copy behind: the copy
// has no name until it is complete. Each kill used to leave a full copy
// named "target.XXXXXX" for ever.
TEST_F(AtomicFileTest, KilledWriterLeavesNoTemporaryBehind) {
  const std::string big(16 << 20, 'b');  // long enough to be killed in the middle
  ASSERT_TRUE(WriteFileAtomically(file, "old"));
  for (int delayMs : {2, 5, 10, 20, 40}) {
    SCOPED_TRACE(delayMs);
    const pid_t writer = fork();
    if (writer == 0) {
      for (;;) WriteFileAtomically(file, big);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
    kill(writer, SIGKILL);
    waitpid(writer, nullptr, 0);
    EXPECT_EQ(Names(), std::set<std::string>{"target"});
    const std::string now = ReadFile(file);
    EXPECT_TRUE(now == "old" || now == big) << now.size() << " bytes";
  }
}

// A named temporary that a crash left (where the file system has no unnamed
// files, or in the moment between naming and renaming) is removed by the
// next write of the same file: once it is stale, or at once by a writer that
// holds the file's write lock; nothing else is touched.
TEST_F(AtomicFileTest, NextWriteRemovesOnlyStaleTemporariesOfItsOwnFile) {
  const auto write = [&](const std::string& name, int ageSeconds) {
    const std::string path = folder + "/" + name;
    ASSERT_TRUE(WriteFile(path, "left"));
    const timespec times[2] = {{time(nullptr) - ageSeconds, 0}, {time(nullptr) - ageSeconds, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  };
  write("target.tmp-AbC123", 600);    // stale: removed
  write("target.tmp-XyZ789", 5);      // a writer's, just now: kept
  write("target.tmp-short", 600);     // not a name we make
  write("target.backup", 600);        // the user's
  write("other.tmp-AbC123", 600);     // another file's
  ASSERT_TRUE(WriteFileAtomically(file, "new"));
  EXPECT_EQ(Names(), (std::set<std::string>{"target", "target.tmp-XyZ789", "target.tmp-short", "target.backup",
                                            "other.tmp-AbC123"}));
  // Under the write lock no other writer can be between naming and renaming.
  ASSERT_TRUE(WriteFileAtomically(file, "newer", ExistingFile::Replace, WriteLockHeld::Yes));
  EXPECT_EQ(Names(), (std::set<std::string>{"target", "target.tmp-short", "target.backup", "other.tmp-AbC123"}));
}

}  // namespace
