// SPDX-License-Identifier: Apache-2.0
// The named event that guards against a second discovery, held by one
// holder of the user's logon at a time (a second Acquire in the same process
// is refused too) and released when the holder exits, even by a crash. On
// Linux an advisory lock on a file in PrivateRuntimeFolder() named after the
// guard's name; on Windows a named mutex of the logon session ("Local\").
#pragma once

#include <cstdint>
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
  explicit NamedGuard(std::intptr_t handle) : handle_(handle) {}
  std::intptr_t handle_;  // a descriptor, or a HANDLE on Windows
};

}  // namespace platform
