// SPDX-License-Identifier: Apache-2.0
// Opened files seen through inotify (see open_watch.h).
#include "tests/support/open_watch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace testing_support {

OpenWatch::OpenWatch(const std::vector<std::string>& files) : watch_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
  EXPECT_GE(watch_, 0);
  // inotify watches the file itself rather than its name, so each one must exist by now; a missing
  // file fails the test here.
  for (const std::string& file : files) EXPECT_GE(inotify_add_watch(watch_, file.c_str(), IN_OPEN), 0) << file;
}

OpenWatch::~OpenWatch() {
  if (watch_ >= 0) close(watch_);
}

std::optional<bool> OpenWatch::Opened() {
  char events[4096];
  // The descriptor is non-blocking, so the loop ends once the queue is empty. Reading consumes the
  // events, so a second call reports only later opens.
  bool any = false;
  while (read(watch_, events, sizeof events) > 0) any = true;
  return any;
}

}  // namespace testing_support
