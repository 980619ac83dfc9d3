// SPDX-License-Identifier: Apache-2.0
// A helper process (guard_holder) that holds the discovery guard `name`, as
// a discovery in another process of the user does, until it is killed.
// POSIX spawn on Linux, CreateProcessW on Windows (tests/exports/linux,
// tests/exports/windows).
#pragma once

#include <cstdint>
#include <string>

namespace exports_test {

class GuardHolder {
 public:
  explicit GuardHolder(const std::string& name);
  ~GuardHolder() { Kill(); }
  GuardHolder(const GuardHolder&) = delete;
  GuardHolder& operator=(const GuardHolder&) = delete;

  // The holder said "held": it has the guard.
  bool held() const { return held_; }
  // Ends the holder at once, as a crash would (it releases nothing itself),
  // and waits for it.
  void Kill();

 private:
  std::intptr_t process_ = 0;  // a process ID, or a process HANDLE on Windows
  bool held_ = false;
};

}  // namespace exports_test
