// SPDX-License-Identifier: Apache-2.0
// The run state's helpers: the family flag orders, credential wiping, the
// address lists' publication and the found-address list.
#include "engine/run_state.h"

#include "engine/discovery_sink.h"
#include "resources/string_ids.h"

namespace engine {

const std::array<FamilySelection::Flag, 20>& FamilySelection::ExchangeOrder() {
  static const std::array<Flag, 20> order = {
      &FamilySelection::bSearchQX7735, &FamilySelection::bSearchQX7745, &FamilySelection::bSearchRM2,
      &FamilySelection::bSearchOlmarn, &FamilySelection::bSearchDravik, &FamilySelection::bSearchMarsk,
      &FamilySelection::bSearchVelo,   &FamilySelection::bSearchZelvar, &FamilySelection::bSearch19,
      &FamilySelection::bSearch20,     &FamilySelection::bSearch21,     &FamilySelection::bSearch22,
      &FamilySelection::bSearch25,     &FamilySelection::bSearch26,     &FamilySelection::bSearch27,
      &FamilySelection::bSearch28,     &FamilySelection::bSearch29,     &FamilySelection::bSearch32,
      &FamilySelection::bSearch33,     &FamilySelection::bSearch34};
  return order;
}

const std::array<FamilySelection::Flag, 16>& FamilySelection::ProductFamilyFlags() {
  static const std::array<Flag, 16> flags = [] {
    std::array<Flag, 16> result{};
    for (std::size_t i = 0; i < result.size(); ++i) result[i] = ExchangeOrder()[i + 4];
    return result;
  }();
  return flags;
}

bool FamilySelection::AnyProductFamily() const {
  for (Flag flag : ProductFamilyFlags())
    if (this->*flag) return true;
  return false;
}

bool FamilySelection::AnyController() const {
  return bSearchQX7735 || bSearchQX7745 || bSearchRM2 || bSearchOlmarn;
}

UdpAddressCollection* WorkerLists::FullUdpList(Transport transport, int version) {
  bool v3 = version == 3;
  switch (transport) {
    case Transport::kIpv4: return v3 ? &ipv4V3 : &ipv4V1;
    case Transport::kIpv6: return v3 ? &ipv6V3 : &ipv6V1;
    default: return nullptr;
  }
}

UdpAddressCollection* WorkerLists::ShortUdpList(Transport transport, int version) {
  bool v3 = version == 3;
  switch (transport) {
    case Transport::kIpv4: return v3 ? &ipv4ShortV3 : &ipv4ShortV1;
    case Transport::kIpv6: return v3 ? &ipv6ShortV3 : &ipv6ShortV1;
    default: return nullptr;
  }
}

GenAddressCollection* WorkerLists::IpxList(int version) { return version == 3 ? &ipxV3 : &ipxV1; }

WorkerLists::FullList WorkerLists::FullListOf(Transport transport, int version) {
  bool v3 = version == 3;
  switch (transport) {
    case Transport::kIpx: return v3 ? kIpxV3 : kIpxV1;
    case Transport::kIpv4: return v3 ? kIpv4V3 : kIpv4V1;
    case Transport::kIpv6: break;
  }
  return v3 ? kIpv6V3 : kIpv6V1;
}

void WorkerLists::PublishFinalCount(FullList list, int count) {
  finalCounts_[static_cast<std::size_t>(list)].store(count, std::memory_order_release);
}

void WorkerLists::SetFinalCount(FullList list, int count) { PublishFinalCount(list, count); }

void WorkerLists::SetDone(Transport transport) {
  done_[static_cast<std::size_t>(transport)].store(true, std::memory_order_release);
}

bool WorkerLists::IsDone(Transport transport) const {
  return done_[static_cast<std::size_t>(transport)].load(std::memory_order_acquire);
}

int WorkerLists::FinalCount(FullList list) const {
  return finalCounts_[static_cast<std::size_t>(list)].load(std::memory_order_acquire);
}

void WorkerLists::Reset() {
  for (auto* list : {&ipxV1, &ipxV3}) list->clear();
  for (auto* list : {&ipv4V1, &ipv4V3, &ipv4ShortV1, &ipv4ShortV3, &ipv6V1, &ipv6V3, &ipv6ShortV1, &ipv6ShortV3})
    list->clear();
  for (auto& count : finalCounts_) count.store(0, std::memory_order_relaxed);
  for (auto& flag : done_) flag.store(false, std::memory_order_release);
}

DiscoveryRunState::DiscoveryRunState() : ipSubnetMask("0.0.0.0") {}

void DiscoveryRunState::AppendFoundAddress(DiscoveredAddress address) {
  std::lock_guard lock(foundMutex_);
  found_.push_back(std::move(address));
}

std::vector<DiscoveredAddress> DiscoveryRunState::TakeFoundAddresses() {
  std::lock_guard lock(foundMutex_);
  std::vector<DiscoveredAddress> taken;
  taken.swap(found_);
  return taken;
}

std::vector<DiscoveredAddress> DiscoveryRunState::FoundAddresses() const {
  std::lock_guard lock(foundMutex_);
  return found_;
}

std::string VersionLabel(int version, util::HLANG language) {
  if (version == 3) return util::LoadString(language, strings::kV3Label);
  return "V1/V2";
}

}  // namespace engine
