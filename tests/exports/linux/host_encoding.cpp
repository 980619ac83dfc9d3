// SPDX-License-Identifier: Apache-2.0
// Linux hosts pass UTF-8.
#include "tests/exports/host_encoding.h"

namespace exports_test {

std::string AsHostText(const std::string& utf8) { return utf8; }

}  // namespace exports_test
