// SPDX-License-Identifier: Apache-2.0
// The per-run record of devices' SNMPv3 engines (see v3_engine_cache.h).
#include "snmp/v3_engine_cache.h"

#include <algorithm>

namespace snmp {

std::optional<V3Engine> V3EngineCache::Lookup(const std::string& peer) const {
  std::lock_guard lock(mutex_);
  auto found = engines_.find(peer);
  if (found == engines_.end()) return std::nullopt;
  V3Engine engine = found->second.engine;
  // The steady clock is unaffected by changes to the system time. Whole seconds count: a time of
  // 100 learned 90.7 seconds ago gives 190.
  const auto elapsed =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - found->second.learned);
  constexpr std::uint32_t kLargestTime = 2147483647;
  // Added in 64 bits and then capped, so the sum cannot wrap. Only the copy is changed.
  engine.time = static_cast<std::uint32_t>(
      std::min<long long>(static_cast<long long>(engine.time) + elapsed.count(), kLargestTime));
  return engine;
}

void V3EngineCache::Store(const std::string& peer, const V3Engine& engine) {
  std::lock_guard lock(mutex_);
  // Replaces any earlier entry and restarts its age.
  engines_[peer] = Entry{engine, std::chrono::steady_clock::now()};
}

void V3EngineCache::Forget(const std::string& peer) {
  std::lock_guard lock(mutex_);
  engines_.erase(peer);
}

}  // namespace snmp
