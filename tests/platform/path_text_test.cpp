// SPDX-License-Identifier: Apache-2.0
// The folder and name parts of a path, where temporary files and made folders go.
#include "platform/path_text.h"

#include <gtest/gtest.h>

namespace {

TEST(PathText, FolderOfIsEverythingBeforeTheLastSlash) {
  struct Case {
    const char* path;
    const char* folder;
  };
  const Case cases[] = {
      {"/home/u/.config/discovery/Discovery.ini", "/home/u/.config/discovery"},
      {"/hive.db", "/"},          // the root, not ""
      {"Discovery.ini", "."},     // the current folder, not ""
      {"", "."},
      {"relative/name.id", "relative"},
      {"/home/u/folder/", "/home/u/folder"},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::FolderOf(c.path), c.folder) << c.path;
}

TEST(PathText, FileNameOfIsEverythingAfterTheLastSlash) {
  struct Case {
    const char* path;
    const char* name;
  };
  const Case cases[] = {
      {"/home/u/.config/discovery/Discovery.ini", "Discovery.ini"},
      {"Discovery.ini", "Discovery.ini"},
      {"/home/u/folder/", ""},
      {"/srv/a\\b.ini", "a\\b.ini"},  // a backslash is part of a name here
  };
  for (const Case& c : cases) EXPECT_EQ(platform::FileNameOf(c.path), c.name) << c.path;
}

}  // namespace
