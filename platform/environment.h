// SPDX-License-Identifier: Apache-2.0
// Expansion of the host OS's environment texts and the folders they stand for.
#pragma once

#include <optional>
#include <string>

namespace platform {

// Replaces "%USERPROFILE%" (home folder), "%USERNAME%" (login name) and
// "%ALLUSERSPROFILE%" (machine data folder) in `text`; names compare without
// case. Other %NAME% parts are looked up in the process environment. Returns
// false (and leaves `expanded` unspecified) when a variable cannot be resolved.
bool ExpandEnvironmentStrings(const std::string& text, std::string& expanded);

// The value of the process environment's variable `name` as UTF-8 (on
// Windows read in UTF-16, whatever the code page); none when it is unset.
std::optional<std::string> EnvironmentVariable(const std::string& name);

// Sets the process environment's variable `name` to `value` (UTF-8), for
// this process and the libraries it loads (on Windows both the system's
// environment block and the C runtime's copy that getenv reads). False when
// it cannot be set.
bool SetEnvironmentValue(const std::string& name, const std::string& value);

}  // namespace platform
