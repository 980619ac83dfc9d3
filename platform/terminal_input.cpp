// SPDX-License-Identifier: Apache-2.0
// Secret lines from a pipe; see terminal_input.h. The terminal without echo
// is each system's own (linux/, windows/).
#include "platform/terminal_input.h"

#include <array>

#include <sodium.h>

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
  sodium_memzero(buffer.data(), buffer.size());
  return ok;
}

}  // namespace platform
