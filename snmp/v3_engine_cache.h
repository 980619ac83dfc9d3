// SPDX-License-Identifier: Apache-2.0
// The SNMPv3 engines (ID, boots, time) that devices have named in answers to
// discovery probes, kept by address so that the later GETs to a device go
// out with its engine at once instead of discovering it again: one round
// trip per GET instead of two. A discovery run keeps one cache for its
// whole run; each request without one discovers the engine itself.
//
// The time kept is the device's time when the probe was answered; Lookup
// adds the seconds that have passed since. Safe to share between threads.
#pragma once

#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "snmp/probe_message.h"

namespace snmp {

class V3EngineCache {
 public:
  // The engine of the device at `peer` (an address text as a GET takes it),
  // its time brought forward to now; none when unknown.
  std::optional<V3Engine> Lookup(const std::string& peer) const;
  void Store(const std::string& peer, const V3Engine& engine);
  // Forgets a device's engine (it no longer answered with it).
  void Forget(const std::string& peer);

 private:
  struct Entry {
    V3Engine engine;
    std::chrono::steady_clock::time_point learned;
  };
  mutable std::mutex mutex_;
  std::map<std::string, Entry> engines_;
};

}  // namespace snmp
