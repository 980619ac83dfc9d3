// SPDX-License-Identifier: Apache-2.0
// Secrets of the cipher library (the key, the credential texts, the plain
// bytes of a credential set) in libsodium's guarded memory: pages of their
// own, left out of core dumps, fenced by guard pages, wiped when released.
// The process's dump settings are never touched.
#pragma once

#include <cstddef>
#include <new>

#include <sodium.h>

#include <string>
#include <utility>
#include <vector>

namespace store::cipher {

// sodium_malloc aligns the end of a block on its guard page: a size that is
// a multiple of the strictest alignment keeps its start aligned too.
inline std::size_t GuardedSize(std::size_t bytes) {
  constexpr std::size_t kAlign = alignof(std::max_align_t);
  return (bytes + kAlign - 1) / kAlign * kAlign;
}

// An allocator over guarded memory, for containers that hold secrets.
template <typename T>
struct GuardedAllocator {
  using value_type = T;
  GuardedAllocator() = default;
  template <typename U>
  GuardedAllocator(const GuardedAllocator<U>&) {}
  T* allocate(std::size_t count) {
    if (sodium_init() < 0) throw std::bad_alloc();
    void* memory = sodium_malloc(GuardedSize(count * sizeof(T)));
    if (!memory) throw std::bad_alloc();
    return static_cast<T*>(memory);
  }
  void deallocate(T* memory, std::size_t) { sodium_free(memory); }  // wipes first
  template <typename U>
  bool operator==(const GuardedAllocator<U>&) const {
    return true;
  }
};

// A text in guarded memory. Give it a capacity beyond the short-string
// buffer (reserve) so that no character stays inside the object itself.
using GuardedString = std::basic_string<char, std::char_traits<char>, GuardedAllocator<char>>;
using GuardedBytes = std::vector<unsigned char, GuardedAllocator<unsigned char>>;

// One value in guarded memory; empty (false) when none could be had.
template <typename T>
class Guarded {
 public:
  Guarded() {
    if (sodium_init() < 0) return;
    if (void* memory = sodium_malloc(GuardedSize(sizeof(T)))) value_ = new (memory) T();
  }
  ~Guarded() {
    if (!value_) return;
    value_->~T();
    sodium_free(value_);
  }
  Guarded(const Guarded&) = delete;
  Guarded& operator=(const Guarded&) = delete;
  explicit operator bool() const { return value_ != nullptr; }
  T& operator*() const { return *value_; }
  T* operator->() const { return value_; }

 private:
  T* value_ = nullptr;
};

}  // namespace store::cipher
