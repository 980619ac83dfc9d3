// SPDX-License-Identifier: Apache-2.0
// The named event that guards against a second discovery: an advisory lock
// on a file in PrivateRuntimeFolder(), named after the guard's name, held by one
// process of the user at a time and released when the holder exits, even by
// a crash.
#pragma once

#include <memory>
#include <string>

namespace platform {

class NamedGuard {
 public:
  enum class Outcome { Taken, HeldElsewhere, Failed };

  // Tries to take the guard `name`. On Taken, the returned object holds it
  // until destroyed. Names are made safe for a file name (anything but
  // letters, digits, '-', '_' and '.' becomes '_'); an empty name is allowed.
  static std::unique_ptr<NamedGuard> Acquire(const std::string& name, Outcome* outcome = nullptr);

  NamedGuard(const NamedGuard&) = delete;
  NamedGuard& operator=(const NamedGuard&) = delete;
  ~NamedGuard();

 private:
  explicit NamedGuard(int fd) : fd_(fd) {}
  int fd_;
};

}  // namespace platform
