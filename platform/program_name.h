// SPDX-License-Identifier: Apache-2.0
// The running program's short name, as its own message boxes show it.
#pragma once

#include <string>

namespace platform {

// Linux: the invocation's last path component; Windows: the executable's
// file name without ".exe". "" when unknown.
std::string ProgramShortName();

}  // namespace platform
