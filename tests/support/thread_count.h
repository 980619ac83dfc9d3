// SPDX-License-Identifier: Apache-2.0
// The number of threads of this process, for tests that check a run leaves
// none behind.
#pragma once

#include <dirent.h>

#include <thread>

namespace testing_support {

// Threads of this process. The first call starts and ends a thread, so
// that helper threads a runtime starts with the first thread (the thread
// sanitizer's) are already in the count.
inline int ThreadCount() {
  static const bool warmedUp = [] {
    std::thread([] {}).join();
    return true;
  }();
  (void)warmedUp;
  int count = 0;
  if (DIR* dir = opendir("/proc/self/task")) {
    while (dirent* entry = readdir(dir))
      if (entry->d_name[0] != '.') ++count;
    closedir(dir);
  }
  return count;
}

}  // namespace testing_support
