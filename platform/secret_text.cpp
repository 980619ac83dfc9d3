// SPDX-License-Identifier: Apache-2.0
// Secrets in libsodium's guarded memory; see secret_text.h.
#include "platform/secret_text.h"

#include <sodium.h>

#include <cstring>
#include <utility>

namespace platform {

SecretText::SecretText(SecretText&& other) noexcept
    : data_(std::move(other.data_)), size_(std::exchange(other.size_, 0)) {}

SecretText& SecretText::operator=(SecretText&& other) noexcept {
  if (this != &other) {
    data_ = std::move(other.data_);
    size_ = std::exchange(other.size_, 0);
  }
  return *this;
}

bool SecretText::assign(std::string_view text) {
  // The new copy is made before the old one goes: `text` may lie in it.
  std::shared_ptr<const char> memory;
  if (!text.empty()) {
    char* block = nullptr;
    if (sodium_init() < 0 || !(block = static_cast<char*>(sodium_malloc(text.size() + 1)))) {
      clear();
      return false;
    }
    std::memcpy(block, text.data(), text.size());
    block[text.size()] = '\0';
    // sodium_free wipes the bytes before it releases them.
    memory.reset(block, [](const char* bytes) { sodium_free(const_cast<char*>(bytes)); });
  }
  data_ = std::move(memory);
  size_ = text.size();
  return true;
}

void SecretText::clear() {
  data_.reset();
  size_ = 0;
}

bool operator==(const SecretText& a, std::string_view b) {
  if (a.size() != b.size()) return false;
  return a.size() == 0 || sodium_memcmp(a.c_str(), b.data(), b.size()) == 0;
}

}  // namespace platform
