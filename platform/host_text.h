// SPDX-License-Identifier: Apache-2.0
// Texts that hosts pass to the exported functions (file paths, addresses),
// as the UTF-8 that the rest of the library speaks. Linux hosts pass UTF-8,
// which is kept as it is. Windows hosts pass text in the process's ANSI code
// page, as the ANSI functions of the system take it: a path with letters
// beyond ASCII reaches the file system as the host meant it.
#pragma once

#include <optional>
#include <string>

namespace platform {

// The host's text as UTF-8; none for a null pointer.
std::optional<std::string> HostText(const char* text);

}  // namespace platform
