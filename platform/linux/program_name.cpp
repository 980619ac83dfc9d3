// SPDX-License-Identifier: Apache-2.0
// The program's short name on Linux (see program_name.h).
#include "platform/program_name.h"

#include <cerrno>

namespace platform {

std::string ProgramShortName() { return program_invocation_short_name ? program_invocation_short_name : ""; }

}  // namespace platform
