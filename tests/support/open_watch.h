// SPDX-License-Identifier: Apache-2.0
// Whether any of some files was opened since the last look, for tests that
// show a setting is not read at all. Linux tells (inotify); Windows has no
// notice of a file being opened, so there the answer is "cannot tell". One
// implementation per OS.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace testing_support {

class OpenWatch {
 public:
  explicit OpenWatch(const std::vector<std::string>& files);
  ~OpenWatch();
  OpenWatch(const OpenWatch&) = delete;
  OpenWatch& operator=(const OpenWatch&) = delete;

  // True when one was opened since the last call, false when none was,
  // nullopt when this system cannot tell.
  std::optional<bool> Opened();

 private:
  int watch_ = -1;
};

}  // namespace testing_support
