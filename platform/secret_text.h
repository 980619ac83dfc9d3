// SPDX-License-Identifier: Apache-2.0
// A secret (a password, a derived key) held in libsodium's guarded memory:
// its own pages, locked in RAM where the limits allow, left out of core
// dumps (MADV_DONTDUMP on Linux), fenced by guard pages, and wiped when
// released.
// The process's own dump settings are never changed: only these pages are
// kept out of a dump.
//
// Copies are deep (each in guarded memory of its own). An empty secret holds
// no memory. Texts may hold any bytes; c_str() is NUL-terminated.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

class SecretText {
 public:
  SecretText() = default;
  SecretText(std::string_view text) { assign(text); }  // NOLINT: assigned like the texts it replaces
  SecretText(const std::string& text) : SecretText(std::string_view(text)) {}
  SecretText(const char* text) : SecretText(std::string_view(text ? text : "")) {}
  SecretText(const SecretText& other) : SecretText(other.view()) {}
  SecretText(SecretText&& other) noexcept;
  SecretText& operator=(const SecretText& other);
  SecretText& operator=(SecretText&& other) noexcept;
  SecretText& operator=(std::string_view text) {
    assign(text);
    return *this;
  }
  SecretText& operator=(const std::string& text) { return *this = std::string_view(text); }
  SecretText& operator=(const char* text) { return *this = std::string_view(text ? text : ""); }
  ~SecretText() { clear(); }

  // Replaces the text; false (and empty) when no guarded memory is left.
  bool assign(std::string_view text);
  // Wipes and releases the memory.
  void clear();

  const char* c_str() const { return data_ ? data_ : ""; }
  const char* data() const { return c_str(); }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  std::string_view view() const { return {c_str(), size_}; }

  // Compares in time that depends on the lengths only.
  friend bool operator==(const SecretText& a, std::string_view b);
  friend bool operator==(const SecretText& a, const SecretText& b) { return a == b.view(); }
  friend bool operator==(const SecretText& a, const char* b) { return a == std::string_view(b ? b : ""); }

 private:
  char* data_ = nullptr;
  std::size_t size_ = 0;
};

}  // namespace platform
