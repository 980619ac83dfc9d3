// SPDX-License-Identifier: Apache-2.0
// Secrets typed by a person or piped in by a script, for command-line tools
// that must not take passwords as arguments (every user can read another
// process's arguments).
#pragma once

#include <cstdio>

#include "platform/secret_text.h"

namespace platform {

// Reads one line of `in` (without its "\n" or "\r\n") into `secret`; false
// at the end of the input before any character, or when no guarded memory
// is left. Lines are cut at 255 bytes, the longest password an ID file holds.
bool ReadSecretLine(std::FILE* in, SecretText& secret);

// When standard input is a terminal: writes `prompt` to standard error and
// reads one line from the terminal with echo switched off (and restored,
// also when the read fails). False when standard input is no terminal.
bool ReadSecretFromTerminal(const char* prompt, SecretText& secret);

// Whether standard input is a terminal (on Windows a console) that
// ReadSecretFromTerminal can read.
bool StandardInputIsTerminal();

}  // namespace platform
