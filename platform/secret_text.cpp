// SPDX-License-Identifier: Apache-2.0
// Secrets in libsodium's guarded memory; see secret_text.h.
#include "platform/secret_text.h"

#include <cstring>

#include <sodium.h>

#include <utility>

namespace platform {

SecretText::SecretText(SecretText&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}

SecretText& SecretText::operator=(const SecretText& other) {
  if (this != &other) assign(other.view());
  return *this;
}

SecretText& SecretText::operator=(SecretText&& other) noexcept {
  if (this != &other) {
    clear();
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
  }
  return *this;
}

bool SecretText::assign(std::string_view text) {
  // The new copy is made before the old one goes: `text` may lie in it.
  char* memory = nullptr;
  if (!text.empty()) {
    if (sodium_init() < 0 || !(memory = static_cast<char*>(sodium_malloc(text.size() + 1)))) {
      clear();
      return false;
    }
    std::memcpy(memory, text.data(), text.size());
    memory[text.size()] = '\0';
  }
  clear();
  data_ = memory;
  size_ = text.size();
  return true;
}

void SecretText::clear() {
  if (data_) sodium_free(data_);  // wipes the bytes before it releases them
  data_ = nullptr;
  size_ = 0;
}

bool operator==(const SecretText& a, std::string_view b) {
  if (a.size() != b.size()) return false;
  return a.size() == 0 || sodium_memcmp(a.c_str(), b.data(), b.size()) == 0;
}

}  // namespace platform
