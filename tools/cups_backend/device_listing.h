// SPDX-License-Identifier: Apache-2.0
// The devices the backend lists, each once: the same agent found over IPv4
// and IPv6, or over SNMPv1/v2c and SNMPv3, gives one line, the IPv4 one when
// there is one. IPv4 lines are printed the moment they are offered; an IPv6
// device is held until every IPv4 run is over (only then is it known
// whether the device has an IPv4 line), and printed at once after that.
//
// A device is known by its identity (its hardware address on the link,
// neighbour_table.h) and by the address it was queried at: an offer whose identity or address was listed already
// is a duplicate. Thread-safe: every worker's sink offers here.
#pragma once

#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "engine/discovered_device.h"

namespace tool {

class DeviceListing {
 public:
  using Writer = std::function<void(const std::string& line)>;
  explicit DeviceListing(Writer writer) : writer_(std::move(writer)) {}

  // A device identified over IPv4 (`ipv6` false) or IPv6; `identity` empty
  // when the device's hardware address is unknown; `deviceId` the IEEE 1284
  // device ID it reports (empty: none).
  void Offer(const engine::DiscoveredDevice& device, bool ipv6, const std::string& identity,
             const std::string& deviceId = {});
  // Every IPv4 run is over: the held IPv6 devices that IPv4 did not list
  // are printed now, later ones at once.
  void Ipv4Finished();
  int Printed() const;
  // Whether a device at `address` (its display form) was offered and is
  // listed or held: another query of that address would list nothing new.
  bool Knows(const std::string& address) const;

 private:
  struct Entry {
    engine::DiscoveredDevice device;
    std::string identity;
    std::string deviceId;
  };
  bool Listed(const Entry& entry) const;
  void Print(const Entry& entry);

  Writer writer_;
  mutable std::mutex mutex_;
  bool ipv4Finished_ = false;
  std::set<std::string> addresses_;
  std::set<std::string> identities_;
  std::vector<Entry> held_;
  int printed_ = 0;
};

}  // namespace tool
