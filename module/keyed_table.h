// SPDX-License-Identifier: Apache-2.0
// KeyedTable, the text-keyed table of the module configuration. Its tables
// enumerate in their own order: 17 buckets, the bucket of a key is h mod 17
// with h = h * 33 + b over the key's bytes taken as signed chars (unsigned
// 32-bit arithmetic, h starting at 0); buckets are visited 0..16, and within
// a bucket the most recently added key comes first. That order decides which
// product a lookup finds first and the order in which the binary file lists
// entries.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace LDDM {

// KeyedTable: text-keyed hash table with the enumeration order described at
// the top of this file. Keys compare exactly (case-sensitive, whole key).
template <typename Value>
class KeyedTable {
 public:
  static constexpr std::size_t kBucketCount = 17;
  using Entry = std::pair<std::string, Value>;

  KeyedTable() = default;
  KeyedTable(const KeyedTable&) = delete;  // the index points into this table's chains
  KeyedTable& operator=(const KeyedTable&) = delete;

  static std::uint32_t Hash(std::string_view key) {
    std::uint32_t h = 0;
    for (char c : key) h = h * 33u + static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(c)));
    return h;
  }
  static std::size_t BucketOf(std::string_view key) { return Hash(key) % kBucketCount; }

  // Adds key at the head of its bucket, or replaces the value in place.
  void Set(std::string_view key, Value value) {
    if (auto found = index_.find(key); found != index_.end()) {
      found->second->second = std::move(value);
      return;
    }
    auto& chain = buckets_[BucketOf(key)];
    chain.emplace_front(std::string(key), std::move(value));
    index_.emplace(std::string_view(chain.front().first), chain.begin());
  }
  const Value* Find(std::string_view key) const {
    auto found = index_.find(key);
    return found == index_.end() ? nullptr : &found->second->second;
  }
  Value* Find(std::string_view key) {
    auto found = index_.find(key);
    return found == index_.end() ? nullptr : &found->second->second;
  }
  void Clear() {
    index_.clear();
    for (auto& chain : buckets_) chain.clear();
  }
  std::size_t Size() const { return index_.size(); }
  bool Empty() const { return index_.empty(); }

  // Calls f(key, value) for every entry in enumeration order.
  template <typename F>
  void ForEach(F&& f) const {
    for (const auto& chain : buckets_)
      for (const auto& entry : chain) f(entry.first, entry.second);
  }
  // The entries in enumeration order.
  std::vector<Entry> Entries() const {
    std::vector<Entry> entries;
    entries.reserve(Size());
    ForEach([&](const std::string& key, const Value& value) { entries.emplace_back(key, value); });
    return entries;
  }

 private:
  // The chains give the order; the index (keys viewing the chains' own
  // strings, which list nodes never move) keeps a lookup from walking them.
  std::array<std::list<Entry>, kBucketCount> buckets_;
  std::unordered_map<std::string_view, typename std::list<Entry>::iterator> index_;
};

}  // namespace LDDM
