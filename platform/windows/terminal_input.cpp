// SPDX-License-Identifier: Apache-2.0
// A secret from the console without echo on Windows (see terminal_input.h).
#include "platform/windows/windows_api.h"

#include "platform/terminal_input.h"

namespace platform {

namespace {

// The console of standard input and its mode; null when it is no console.
HANDLE ConsoleInput(::DWORD& mode) {
  HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  if (input == INVALID_HANDLE_VALUE || !input || GetFileType(input) != FILE_TYPE_CHAR || !GetConsoleMode(input, &mode))
    return nullptr;
  return input;
}

}  // namespace

bool StandardInputIsTerminal() {
  ::DWORD mode = 0;
  return ConsoleInput(mode) != nullptr;
}

bool ReadSecretFromTerminal(const char* prompt, SecretText& secret) {
  ::DWORD saved = 0;
  HANDLE input = ConsoleInput(saved);
  if (!input) return false;
  std::fputs(prompt, stderr);
  std::fflush(stderr);
  if (!SetConsoleMode(input, saved & ~static_cast<::DWORD>(ENABLE_ECHO_INPUT))) return false;
  const bool ok = ReadSecretLine(stdin, secret);
  SetConsoleMode(input, saved);
  // The typed line's end was not echoed either.
  std::fputc('\n', stderr);
  return ok;
}

}  // namespace platform
