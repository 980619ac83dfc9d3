// SPDX-License-Identifier: Apache-2.0
// A secret (a password, a derived key) held in libsodium's guarded memory:
// its own pages, locked in RAM where the limits allow, left out of core
// dumps (MADV_DONTDUMP on Linux), fenced by guard pages, and wiped when
// released.
// The process's own dump settings are never changed: only these pages are
// kept out of a dump.
//
// The bytes never change once written, so copies share them: a copy holds
// the same guarded block (the secret lies in memory once, however many
// requests carry it; each block costs a few pages of its own), and
// assigning to a copy gives it a new block, leaving the others as they
// were. The last holder to let go wipes and releases the block. An empty
// secret holds no memory. Texts may hold any bytes; c_str() is
// NUL-terminated.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

class SecretText {
 public:
  SecretText() = default;
  SecretText(std::string_view text) { assign(text); }  // NOLINT: assigned like the texts it replaces
  SecretText(const std::string& text) : SecretText(std::string_view(text)) {}
  SecretText(const char* text) : SecretText(std::string_view(text ? text : "")) {}
  SecretText(const SecretText& other) = default;
  SecretText(SecretText&& other) noexcept;
  SecretText& operator=(const SecretText& other) = default;
  SecretText& operator=(SecretText&& other) noexcept;
  SecretText& operator=(std::string_view text) {
    assign(text);
    return *this;
  }
  SecretText& operator=(const std::string& text) { return *this = std::string_view(text); }
  SecretText& operator=(const char* text) { return *this = std::string_view(text ? text : ""); }
  ~SecretText() = default;

  // Replaces the text; false (and empty) when no guarded memory is left.
  bool assign(std::string_view text);
  // Lets go of the memory (wiped and released when no copy holds it).
  void clear();

  const char* c_str() const { return data_ ? data_.get() : ""; }
  const char* data() const { return c_str(); }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  std::string_view view() const { return {c_str(), size_}; }

  // Compares in time that depends on the lengths only.
  friend bool operator==(const SecretText& a, std::string_view b);
  friend bool operator==(const SecretText& a, const SecretText& b) { return a == b.view(); }
  friend bool operator==(const SecretText& a, const char* b) { return a == std::string_view(b ? b : ""); }

 private:
  std::shared_ptr<const char> data_;  // guarded memory, shared by copies
  std::size_t size_ = 0;
};

}  // namespace platform
