// SPDX-License-Identifier: Apache-2.0
// A lock over a whole file held by the test, as another reader or writer of
// that file would hold it: the lock the platform layer's locked reads and
// writes take (platform/locked_file.h: flock on Linux, LockFileEx on
// Windows). One implementation per OS.
#pragma once

#include <cstdint>
#include <string>

namespace testing_support {

class HeldFileLock {
 public:
  enum class Kind { kShared, kExclusive };
  // Opens the existing file at `path` and locks it; held() says whether both
  // worked. The lock lasts as long as the object.
  HeldFileLock(const std::string& path, Kind kind);
  ~HeldFileLock();
  HeldFileLock(const HeldFileLock&) = delete;
  HeldFileLock& operator=(const HeldFileLock&) = delete;

  bool held() const { return held_; }

 private:
  std::intptr_t file_ = -1;  // the OS's file descriptor or handle; -1: none
  bool held_ = false;
};

}  // namespace testing_support
