// SPDX-License-Identifier: Apache-2.0
// Comparing texts without regard to letter case, the way the host OS
// compares names (environment variables, registry hives, section and value
// names, device identifiers): ASCII letters only, whatever the process's
// locale, so every caller gets the same answer on every machine.
#pragma once

#include <string_view>

namespace platform {

// True when `a` and `b` are equal once A-Z are taken as a-z; every other byte
// (UTF-8 sequences included) must match exactly.
bool EqualsIgnoringCase(std::string_view a, std::string_view b);

}  // namespace platform
