// SPDX-License-Identifier: Apache-2.0
// The broadcast thread and the query thread of a discovery run.
//
// The broadcast thread writes the address lists (through the broadcasts),
// then per transport the final counts and the done flag, with release order.
// The query thread reads each list up to the size it sees, and takes a list
// as finished once the transport's done flag is set and it has processed the
// final count; in between it sleeps on a condition variable that the stop
// token and the broadcast thread's milestones wake early, or, while queries
// are in flight, waits on their sockets. A list's queries all end before the
// next version or transport is queried, and before the completion.
#include "engine/worker.h"

#include <chrono>
#include <optional>
#include <set>

#include "engine/broadcast_query.h"
#include "engine/overlapping_queries.h"
#include "platform/trace.h"
#include "snmp/broadcast.h"
#include "store/snmp_settings_store.h"
#include "util/address_text.h"

namespace engine {

namespace {

constexpr auto kPollInterval = std::chrono::milliseconds(10);
// While a list's addresses are begun, the answers already in are handled
// after every this many: a pass brings hundreds of addresses at once, and
// beginning them all first would hold every device's next GET, and so the
// first rows, until the last one had begun.
constexpr int kBeginsBetweenPolls = 8;

std::string CutAt(const std::string& text, char c) {
  std::size_t at = text.find(c);
  return at == std::string::npos ? text : text.substr(0, at);
}

// The full form used for the IPv6 scope comparison.
std::string ScopeForm(const std::string& text, bool rangeEnd) {
  if (rangeEnd && text.size() >= util::kIpv6FullLength) return text;
  std::string bare = CutAt(text, '%');
  std::string full;
  if (util::ExpandIpv6(bare.c_str(), full)) return full;
  return text;
}

}  // namespace

int MergeShortIntoFull(const UdpAddressCollection& shortList, UdpAddressCollection& fullList) {
  std::vector<UdpAddress> before = fullList.snapshot();
  int added = 0;
  for (const UdpAddress& entry : shortList.snapshot()) {
    bool known = false;
    for (const UdpAddress& existing : before)
      if (existing == entry) {
        known = true;
        break;
      }
    if (!known) {
      fullList += entry;
      ++added;
    }
  }
  return added;
}

bool IsInIpv4Range(const IpAddress& address, const IpAddress& from, const IpAddress& to) {
  if (address.get_ip_version() != 4) return false;
  auto compare = [](const IpAddress& a, const IpAddress& b) {
    for (int i = 0; i < 4; ++i)
      if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    return 0;
  };
  return compare(from, address) <= 0 && compare(address, to) <= 0;
}

bool IsInIpv6Range(const std::string& address, const std::string& from, const std::string& to) {
  std::string a = ScopeForm(address, false);
  return ScopeForm(from, true) <= a && a <= ScopeForm(to, true);
}

std::string IpQueryText(const std::string& printable) { return CutAt(printable, '/'); }

std::string Ipv6QueryText(const std::string& printable) { return QueryText(printable); }

void DiscoveryWorker::Reporter::OnDeviceAdded(const DiscoveredDevice& device) {
  if (device.strAddress.find_first_of(".:") != std::string::npos) {
    std::lock_guard lock(mutex_);
    found_.push_back(DiscoveredAddress{-1, device.strAddress});
  }
  sink_.OnDeviceAdded(device);
}

std::vector<DiscoveredAddress> DiscoveryWorker::Reporter::TakeFound() {
  std::lock_guard lock(mutex_);
  std::vector<DiscoveredAddress> taken;
  taken.swap(found_);
  return taken;
}

std::vector<DiscoveredAddress> DiscoveryWorker::Reporter::Found() const {
  std::lock_guard lock(mutex_);
  return found_;
}

void DiscoveryWorker::Reporter::ClearFound() {
  std::lock_guard lock(mutex_);
  found_.clear();
}

DiscoveryWorker::DiscoveryWorker(const RunPlan& plan, DiscoverySink& sink, WorkerBackend backend)
    : plan_(plan), reports_(sink), backend_(std::move(backend)) {
  using snmp::BroadcastIpv4, snmp::BroadcastIpv6, snmp::BroadcastIpx;
  if (!backend_.ipv4)
    backend_.ipv4 = [this](int timeout, UdpAddressCollection& list, PassInfo& pass, const std::string& community,
                           std::stop_token stop) {
      return BroadcastIpv4(timeout, list, pass.version, community, stop, &pass.missedAnswers, engines_.get());
    };
  if (!backend_.ipv6)
    backend_.ipv6 = [this](int timeout, UdpAddressCollection& list, PassInfo& pass, const std::string& community,
                           std::stop_token stop) {
      return BroadcastIpv6(timeout, list, pass.version, community, stop, &pass.missedAnswers, engines_.get());
    };
  if (!backend_.ipx)
    backend_.ipx = [](int timeout, GenAddressCollection& list, const PassInfo& pass, const std::string& community,
                      std::stop_token stop) { return BroadcastIpx(timeout, list, pass.version, community, stop); };
}

DiscoveryWorker::~DiscoveryWorker() { Stop(); }

bool DiscoveryWorker::Start() {
  if (Running()) return false;
  JoinThreads();
  lists_.Reset();
  reports_.ClearFound();
  engines_ = std::make_unique<snmp::V3EngineCache>();
  {
    std::lock_guard lock(wakeMutex_);
    broadcastEnded_ = false;
  }
  running_.store(true, std::memory_order_release);
  broadcastThread_ = std::jthread([this](std::stop_token stop) { BroadcastThread(stop); });
  queryThread_ = std::jthread([this](std::stop_token stop) { QueryThread(stop); });
  return true;
}

void DiscoveryWorker::Stop() {
  broadcastThread_.request_stop();
  queryThread_.request_stop();
  JoinThreads();
}

void DiscoveryWorker::Wait() { JoinThreads(); }

void DiscoveryWorker::JoinThreads() {
  // A call from one of the run's own threads cannot wait for itself; the
  // stop request it made is enough.
  auto self = std::this_thread::get_id();
  if (self == broadcastThread_.get_id() || self == queryThread_.get_id()) return;
  if (broadcastThread_.joinable()) broadcastThread_.join();
  if (queryThread_.joinable()) queryThread_.join();
}

void DiscoveryWorker::Notify() {
  {
    std::lock_guard lock(wakeMutex_);
    ++wakeGeneration_;
  }
  wake_.notify_all();
}

void DiscoveryWorker::BroadcastThread(std::stop_token stop) {
  const RunPlan& p = plan_;
  WorkerLists& lists = lists_;

  auto pass = [&](Transport transport, int version, bool isShort) {
    if (stop.stop_requested() || !p.Sends(transport, isShort)) return;
    PassInfo info{transport, version, isShort};
    reports_.OnPassStarted(info);
    const int timeout = isShort ? snmp::kShortPassTimeout : p.broadcastTimeout;
    const std::string& community = isShort ? p.shortPassCommunity : p.fullPassCommunity;
    // Only this thread adds to the lists, so what the pass added is what
    // lies past the size it found.
    std::vector<std::string> found;
    const auto addedSince = [&found](const auto& list, int before) {
      for (int i = before; i < list.size(); ++i) found.emplace_back(list[i].get_printable());
    };
    if (transport == Transport::kIpx) {
      GenAddressCollection& list = *lists.IpxList(version);
      const int before = list.size();
      info.sendFailed = backend_.ipx(timeout, list, info, community, stop) < 0;
      addedSince(list, before);
    } else {
      // Without a full pass to wait for, a short pass writes straight into
      // the full list, so its addresses are queried as they answer.
      const bool ownList = isShort && p.Sends(transport, false);
      UdpAddressCollection* list = ownList ? lists.ShortUdpList(transport, version) : lists.FullUdpList(transport, version);
      auto& broadcast = transport == Transport::kIpv4 ? backend_.ipv4 : backend_.ipv6;
      const int before = list->size();
      info.sendFailed = broadcast(timeout, *list, info, community, stop) < 0;
      addedSince(*list, before);
    }
    reports_.OnPassFinished(info, found);
  };
  auto finish = [&](Transport transport) {
    for (int version : {1, 3}) {
      WorkerLists::FullList which = WorkerLists::FullListOf(transport, version);
      int count = transport == Transport::kIpx ? lists.IpxList(version)->size()
                                               : lists.FullUdpList(transport, version)->size();
      lists.PublishFinalCount(which, count);
    }
    lists.SetDone(transport);
    Notify();
  };

  if (p.Searches(Transport::kIpx)) {
    for (int version : {1, 3})
      if (p.IncludesVersion(version)) pass(Transport::kIpx, version, false);
    finish(Transport::kIpx);
  }
  if (p.Searches(Transport::kIpv4)) {
    for (int version : {1, 3}) {
      if (!p.IncludesVersion(version)) continue;
      pass(Transport::kIpv4, version, true);
      if (version == 1 && !p.IsModuleIdentified()) {
        // Explicit hosts send the full pass twice; the query thread queries
        // an address that both passes found once.
        pass(Transport::kIpv4, version, false);
        pass(Transport::kIpv4, version, false);
      } else if (version == 3 || store::ModuleChecksCommunity(p.host.module)) {
        pass(Transport::kIpv4, version, false);
      }
    }
    finish(Transport::kIpv4);
  }
  if (p.Searches(Transport::kIpv6)) {
    for (int version : {1, 3}) {
      if (!p.IncludesVersion(version)) continue;
      pass(Transport::kIpv6, version, true);
      pass(Transport::kIpv6, version, false);
    }
    finish(Transport::kIpv6);
  }
  {
    std::lock_guard lock(wakeMutex_);
    broadcastEnded_ = true;
    ++wakeGeneration_;
  }
  wake_.notify_all();
}

void DiscoveryWorker::QueryThread(std::stop_token stop) {
  const RunPlan& p = plan_;
  const RunScope& s = p.scope;
  WorkerLists& lists = lists_;
  int queried = 0;

  // The queries: overlapping identifications over the network, or the test
  // backend's query, which runs to its end at once.
  std::optional<OverlappingQueries> overlapping;
  if (!backend_.query) overlapping.emplace(p, reports_, *engines_);
  auto inFlight = [&] { return overlapping ? overlapping->InFlight() : 0; };
  auto hasRoom = [&] { return !overlapping || overlapping->HasRoom(); };

  // Sleeps until the next poll, a milestone of the broadcast thread or a
  // stop; with queries in flight, carries them on meanwhile.
  auto wait = [&] {
    if (inFlight() > 0) {
      overlapping->Poll(kPollInterval);
      return;
    }
    std::unique_lock lock(wakeMutex_);
    std::uint64_t seen = wakeGeneration_;
    wake_.wait_for(lock, stop, kPollInterval, [&] { return wakeGeneration_ != seen; });
  };
  auto query = [&](const std::string& text, int version) {
    reports_.OnAddressQueried(text, version, ++queried);
    if (overlapping)
      overlapping->Begin(text, version);
    else
      backend_.query(text, version, stop);
  };
  // Waits for the queries in flight to end (a list's devices are all decided
  // before the next version or transport begins). False on a stop.
  auto settle = [&] {
    while (inFlight() > 0) {
      if (stop.stop_requested()) return false;
      overlapping->Poll(kPollInterval);
    }
    return !stop.stop_requested();
  };

  // Processes list entries from `index` on while the list grows, until the
  // transport is done and the final count is reached. False on a stop.
  auto drain = [&](const auto& list, Transport transport, int version, int& index, const auto& handle) {
    WorkerLists::FullList which = WorkerLists::FullListOf(transport, version);
    for (;;) {
      if (stop.stop_requested()) return false;
      int size = list.size();
      for (int begun = 1; index < size && hasRoom(); ++begun) {
        if (stop.stop_requested()) return false;
        handle(std::string(list[index++].get_printable()));
        if (begun % kBeginsBetweenPolls == 0 && inFlight() > 0) overlapping->Poll(std::chrono::milliseconds(0));
      }
      if (lists.IsDone(transport) && index >= lists.FinalCount(which)) return true;
      wait();
    }
  };

  bool completed = [&] {
    if (p.Searches(Transport::kIpx)) {
      for (int version : {1, 3}) {
        if (!p.IncludesVersion(version)) continue;
        int index = 0;
        auto handle = [&](const std::string& printable) { query(IpQueryText(printable), version); };
        if (!drain(*lists.IpxList(version), Transport::kIpx, version, index, handle) || !settle()) return false;
      }
    }
    auto udpTransport = [&](Transport transport, const auto& inScope) {
      for (int version : {1, 3}) {
        if (!p.IncludesVersion(version)) continue;
        UdpAddressCollection& full = *lists.FullUdpList(transport, version);
        std::set<std::string> seen;  // each address once per list
        auto handle = [&](const std::string& printable) {
          std::string text = transport == Transport::kIpv6 ? Ipv6QueryText(printable) : IpQueryText(printable);
          if (!inScope(text) || !seen.insert(text).second) return;
          if (p.skipAddress && p.skipAddress(DisplayAddress(text))) return;
          query(text, version);
        };
        int index = 0;
        if (!drain(full, transport, version, index, handle)) return false;
        if (MergeShortIntoFull(*lists.ShortUdpList(transport, version), full) > 0) {
          lists.SetFinalCount(WorkerLists::FullListOf(transport, version), full.size());
          if (!drain(full, transport, version, index, handle)) return false;
        }
        if (!settle()) return false;
      }
      return true;
    };
    if (p.Searches(Transport::kIpv4)) {
      auto inRange = [&](const std::string& text) { return IsInIpv4Range(IpAddress(text), s.ipRangeFrom, s.ipRangeTo); };
      if (!udpTransport(Transport::kIpv4, inRange)) return false;
    }
    if (p.Searches(Transport::kIpv6)) {
      auto inRange = [&](const std::string& text) {
        return s.bUseLocalSubnet || IsInIpv6Range(text, s.strIpv6RangeFrom, s.strIpv6RangeTo);
      };
      if (!udpTransport(Transport::kIpv6, inRange)) return false;
    }
    return true;
  }();

  // The completion follows the broadcast thread's end, so whoever handles it
  // may reset the lists at once.
  {
    std::unique_lock lock(wakeMutex_);
    wake_.wait(lock, [&] { return broadcastEnded_; });
  }
  platform::Trace("run %s after %d queries", completed ? "completed" : "stopped", queried);
  running_.store(false, std::memory_order_release);
  reports_.OnRunFinished(completed ? RunEnd::kCompleted : RunEnd::kStopped);
}

}  // namespace engine
