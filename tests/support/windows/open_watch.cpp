// SPDX-License-Identifier: Apache-2.0
// Opened files on Windows (see open_watch.h): the system gives no notice of
// an open, so the watch cannot tell.
#include "tests/support/open_watch.h"

namespace testing_support {

OpenWatch::OpenWatch(const std::vector<std::string>&) {}

OpenWatch::~OpenWatch() = default;

std::optional<bool> OpenWatch::Opened() { return std::nullopt; }

}  // namespace testing_support
