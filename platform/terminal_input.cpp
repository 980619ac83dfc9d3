// SPDX-License-Identifier: Apache-2.0
// Secret lines from a pipe or from the terminal without echo; see
// terminal_input.h.
#include "platform/terminal_input.h"

#include <termios.h>
#include <unistd.h>

#include <array>
#include <cstring>

namespace platform {

namespace {

constexpr std::size_t kLongestSecret = 255;

}  // namespace

bool ReadSecretLine(std::FILE* in, SecretText& secret) {
  std::array<char, kLongestSecret> buffer{};
  std::size_t length = 0;
  bool any = false;
  for (int c; (c = std::fgetc(in)) != EOF;) {
    any = true;
    if (c == '\n') break;
    if (length < buffer.size()) buffer[length++] = static_cast<char>(c);
  }
  if (length > 0 && buffer[length - 1] == '\r') --length;
  const bool ok = any && secret.assign(std::string_view(buffer.data(), length));
  explicit_bzero(buffer.data(), buffer.size());
  return ok;
}

bool ReadSecretFromTerminal(const char* prompt, SecretText& secret) {
  if (!isatty(STDIN_FILENO)) return false;
  termios saved{};
  if (tcgetattr(STDIN_FILENO, &saved) != 0) return false;
  termios quiet = saved;
  quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
  quiet.c_lflag |= ECHONL;
  // Echo goes off before the prompt shows: switching it off discards what
  // was typed before, so a password typed as soon as the prompt appears
  // would otherwise be lost (or echoed) when it came in between.
  if (tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet) != 0) return false;
  std::fputs(prompt, stderr);
  std::fflush(stderr);
  const bool ok = ReadSecretLine(stdin, secret);
  tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
  return ok;
}

}  // namespace platform
