// SPDX-License-Identifier: Apache-2.0
// Case-insensitive comparison of ASCII letters (see text_case.h).
#include "platform/text_case.h"

#include <algorithm>

namespace platform {

namespace {
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
}  // namespace

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Lower(x) == Lower(y); });
}

}  // namespace platform
