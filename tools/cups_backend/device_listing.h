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
  // A device at `address` (its display form) was identified and its facts
  // are being asked; false when the address is known already (another run
  // or round identified it first), so its facts are asked once. From now
  // on the address counts as known whether or not it is offered later:
  // with only printers listed, a device that does not print never is, and
  // asking it again would tell nothing new.
  bool StartJudging(const std::string& address);
  // Whether a device at `address` is being judged, or was offered and is
  // listed or held: another query of that address would list nothing new.
  bool Knows(const std::string& address) const;

 private:
  struct Entry {
    engine::DiscoveredDevice device;
    std::string identity;
    std::string deviceId;
  };
  bool Listed(const Entry& entry) const;
  bool KnowsLocked(const std::string& address) const;
  void Print(const Entry& entry);

  Writer writer_;
  mutable std::mutex mutex_;
  bool ipv4Finished_ = false;
  std::set<std::string> addresses_;
  std::set<std::string> judging_;  // identified; facts asked, perhaps still pending
  std::set<std::string> identities_;
  std::vector<Entry> held_;
  int printed_ = 0;
};

}  // namespace tool
