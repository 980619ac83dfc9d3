// SPDX-License-Identifier: Apache-2.0
// The two path functions.
#include "util/paths.h"

#include <gtest/gtest.h>

#include "tests/support/temp_environment.h"

namespace {

// Checks how a folder and a file name become one path, and that a module-relative path starts in
// the folder of the built binaries. Joining puts in the separator even when either part is empty,
// and cuts the result at 259 characters without reporting it.
TEST(Paths, JoinAppendsTheNameAfterASeparatorCutAt259) {
  struct Case {
    std::string folder;
    std::string name;
    std::string expected;
  };
  // 250 characters, a slash and the 8 of "name.ini" make 259, the longest path kept whole;
  // "longer-name.ini" would make 266 and loses its last 7.
  const std::string longFolder(250, 'f');
  const Case cases[] = {
      {"/home/user/.config/discovery", "Discovery.ini", "/home/user/.config/discovery/Discovery.ini"},
      {"relative", "x", "relative/x"},
      {"", "x", "/x"},
      {"/folder", "", "/folder/"},
      {longFolder, "name.ini", longFolder + "/name.ini"},  // 259 exactly
      {longFolder, "longer-name.ini", (longFolder + "/longer-name.ini").substr(0, 259)},
  };
  for (const Case& c : cases) {
    std::string path = c.folder;
    util::PathJoin(path, c.name);
    EXPECT_EQ(path, c.expected);
  }
}

TEST(Paths, ModuleRelativePathIsBesideThisModule) {
  const std::string folder = testing_support::BinaryDir();
  EXPECT_EQ(util::ModuleRelativePath("DSCLANG.dll"), folder + "/DSCLANG.dll");
  EXPECT_EQ(util::ModuleRelativePath(""), folder + "/");
}

}  // namespace
