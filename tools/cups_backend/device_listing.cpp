// SPDX-License-Identifier: Apache-2.0
// One line per device, IPv4 first; see device_listing.h.
#include "tools/cups_backend/device_listing.h"

#include "tools/cups_backend/device_line.h"

namespace tool {

// The caller holds mutex_. An empty identity is skipped, or devices with unknown hardware
// addresses could pass for one another.
bool DeviceListing::Listed(const Entry& entry) const {
  return addresses_.contains(entry.device.strAddress) ||
         (!entry.identity.empty() && identities_.contains(entry.identity));
}

// The caller holds mutex_, so lines of different workers never mix; writer_ must not call back
// into the listing, as the mutex is not recursive. A device without a line is neither recorded nor
// counted.
void DeviceListing::Print(const Entry& entry) {
  const std::string line = DeviceLine(entry.device, entry.deviceId);
  if (line.empty()) return;
  addresses_.insert(entry.device.strAddress);
  if (!entry.identity.empty()) identities_.insert(entry.identity);
  ++printed_;
  writer_(line);
}

void DeviceListing::Offer(const engine::DiscoveredDevice& device, bool ipv6, const std::string& identity,
                          const std::string& deviceId) {
  std::lock_guard lock(mutex_);
  Entry entry{device, identity, deviceId};
  if (Listed(entry)) return;
  if (ipv6 && !ipv4Finished_) {
    held_.push_back(std::move(entry));
    return;
  }
  Print(entry);
}

void DeviceListing::Ipv4Finished() {
  std::lock_guard lock(mutex_);
  if (ipv4Finished_) return;
  ipv4Finished_ = true;
  // Checked again, because held entries may repeat each other: of two with the same identity, the
  // first prints and the second is dropped.
  for (const Entry& entry : held_)
    if (!Listed(entry)) Print(entry);
  held_.clear();
}

// Check and insert share one lock, so of two workers finding the same address only one gets true.
bool DeviceListing::StartJudging(const std::string& address) {
  std::lock_guard lock(mutex_);
  if (KnowsLocked(address)) return false;
  judging_.insert(address);
  return true;
}

bool DeviceListing::KnowsLocked(const std::string& address) const {
  if (addresses_.contains(address) || judging_.contains(address)) return true;
  // Held devices are not in addresses_ until they are printed, so they are searched here.
  for (const Entry& entry : held_)
    if (entry.device.strAddress == address) return true;
  return false;
}

bool DeviceListing::Knows(const std::string& address) const {
  std::lock_guard lock(mutex_);
  return KnowsLocked(address);
}

int DeviceListing::Printed() const {
  std::lock_guard lock(mutex_);
  return printed_;
}

}  // namespace tool
