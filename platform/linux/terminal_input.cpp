// SPDX-License-Identifier: Apache-2.0
// A secret from the terminal without echo on Linux (see terminal_input.h).
#include "platform/terminal_input.h"

#include <termios.h>
#include <unistd.h>

namespace platform {

bool ReadSecretFromTerminal(const char* prompt, SecretText& secret) {
  if (!StandardInputIsTerminal()) return false;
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

bool StandardInputIsTerminal() { return isatty(STDIN_FILENO) == 1; }

}  // namespace platform
