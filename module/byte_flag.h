// SPDX-License-Identifier: Apache-2.0
// ByteFlag: the module configuration's one-byte flags, safe across threads.
#pragma once

#include <atomic>
#include <cstdint>

namespace LDDM {

// A one-byte flag (0 false, anything else true) that one thread may set while
// another reads it. Keeps the byte it was given, so a file's flag byte is
// written back as it was read.
class ByteFlag {
 public:
  ByteFlag(std::uint8_t value = 0) : value_(value) {}  // NOLINT: used like a plain byte
  ByteFlag(const ByteFlag& other) : value_(other.Get()) {}
  ByteFlag& operator=(const ByteFlag& other) {
    Set(other.Get());
    return *this;
  }
  ByteFlag& operator=(std::uint8_t value) {
    Set(value);
    return *this;
  }
  operator std::uint8_t() const { return Get(); }  // NOLINT
  std::uint8_t Get() const { return value_.load(std::memory_order_relaxed); }
  void Set(std::uint8_t value) { value_.store(value, std::memory_order_relaxed); }

 private:
  std::atomic<std::uint8_t> value_;
};

}  // namespace LDDM
