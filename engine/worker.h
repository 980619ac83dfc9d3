// SPDX-License-Identifier: Apache-2.0
// The two threads of a discovery run. They read the run's plan (run_plan.h)
// and nothing else; the address lists and the found addresses are the
// worker's own. The broadcast thread sends the passes of the schedule into
// the address lists; the query thread walks the lists while they fill, keeps
// the addresses in scope and queries each once as BroadCastQuery does, up to
// AddressesAtOnce() at once (see overlapping_queries.h), then reports the end
// of the run through the sink.
//
// Schedule (transports in the order IPX, IPv4, IPv6; version 1 before 3):
//   IPX   a full pass per version (never on this platform: no IPX);
//   IPv4  per version a 3-second short pass, then the full pass (an explicit
//         host sends it twice with "public"; a module host that does not
//         check the community sends none), then the final counts and the
//         done flag;
//   IPv6  per version a short and a full pass.
// A plan with the short passes alone (Passes::kShortOnly) sends no full pass.
// A full pass listens for the plan's broadcast time-out, a short one for 3 s.
// The query thread merges each short list into its full list once the
// transport is done, so an address only the short pass found is queried too.
// A transport with no full pass has its short passes write into the full
// list itself: their addresses are queried as they answer, during the pass.
//
// Stop: a stop token reaches both threads; passes, waits and the queries in
// flight end at once (a test backend's query ends by its own time-out). Stop() returns when both threads
// have ended, and the sink has then seen OnRunFinished exactly once.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "engine/discovered_device.h"
#include "engine/discovery_sink.h"
#include "engine/run_plan.h"
#include "engine/worker_lists.h"
#include "snmp/v3_engine_cache.h"

namespace engine {

// What the threads call for the network. Empty members use the real thing
// (the SNMP broadcasts and the overlapping queries); tests put in their own.
// A broadcast returns a negative value when its request could not be sent.
// A query put in runs to its end before the next address is taken.
// A broadcast of `pass` listens for `timeoutSeconds`; a UDP one may set
// pass.missedAnswers.
struct WorkerBackend {
  using UdpBroadcast = std::function<int(int timeoutSeconds, UdpAddressCollection& addresses, PassInfo& pass,
                                         const std::string& community, std::stop_token stop)>;
  using IpxBroadcast = std::function<int(int timeoutSeconds, GenAddressCollection& addresses, const PassInfo& pass,
                                         const std::string& community, std::stop_token stop)>;
  using Query = std::function<void(const std::string& address, int version, std::stop_token stop)>;

  UdpBroadcast ipv4;
  UdpBroadcast ipv6;
  IpxBroadcast ipx;
  Query query;
};

// Appends every entry of `shortList` that is not equal to one of the entries
// `fullList` had before the merge (once per occurrence); returns how many.
int MergeShortIntoFull(const UdpAddressCollection& shortList, UdpAddressCollection& fullList);

// from <= address <= to, octet by octet.
bool IsInIpv4Range(const IpAddress& address, const IpAddress& from, const IpAddress& to);

// The IPv6 scope test: the address and the range ends compared in their
// full forms (character order). Ends of 39 or more characters are used as
// they are; an address or end that does not expand is compared unchanged.
// A zone ("%eth0") is left out of the comparison.
bool IsInIpv6Range(const std::string& address, const std::string& from, const std::string& to);

// The address text the query thread hands to BroadCastQuery for a list
// entry: IPv4/IPX cut at the first "/"; IPv6 "[addr]/port" -> "addr".
std::string IpQueryText(const std::string& printable);
std::string Ipv6QueryText(const std::string& printable);

class DiscoveryWorker {
 public:
  // `plan` and `sink` must outlive the worker.
  DiscoveryWorker(const RunPlan& plan, DiscoverySink& sink, WorkerBackend backend = {});
  DiscoveryWorker(const DiscoveryWorker&) = delete;
  DiscoveryWorker& operator=(const DiscoveryWorker&) = delete;
  // Stops a run still going (the sink sees OnRunFinished(kStopped)).
  ~DiscoveryWorker();

  // Empties the lists, clears the done flags and starts the broadcast thread
  // and then the query thread. Joins the threads of an earlier finished run
  // first. False when a run is in progress.
  bool Start();
  // Ends a run: both threads see the stop, Stop waits for them. Harmless
  // when no run is in progress. Never call it from a sink callback.
  void Stop();
  // Waits until the run has ended by itself or by Stop.
  void Wait();
  // True from Start until the query thread has reported the end.
  bool Running() const { return running_.load(std::memory_order_acquire); }

  // The addresses of the devices the run listed (those with "." or ":"), in
  // the order their rows were reported; Take empties the list.
  std::vector<DiscoveredAddress> TakeFoundAddresses() { return reports_.TakeFound(); }
  std::vector<DiscoveredAddress> FoundAddresses() const { return reports_.Found(); }
  // Where the run's queries report: the sink, with the found addresses
  // recorded on the way.
  DiscoverySink& Reports() { return reports_; }

 private:
  // Forwards every report to the sink and records the found addresses.
  class Reporter final : public DiscoverySink {
   public:
    explicit Reporter(DiscoverySink& sink) : sink_(sink) {}
    void OnDeviceAdded(const DiscoveredDevice& device) override;
    void OnDeviceListRepaint() override { sink_.OnDeviceListRepaint(); }
    void OnPassStarted(const PassInfo& pass) override { sink_.OnPassStarted(pass); }
    void OnPassFinished(const PassInfo& pass, const std::vector<std::string>& found) override {
      sink_.OnPassFinished(pass, found);
    }
    void OnAddressQueried(const std::string& address, int version, int queried) override {
      sink_.OnAddressQueried(address, version, queried);
    }
    void OnMessage(const std::string& text, const std::string& caption) override { sink_.OnMessage(text, caption); }
    void OnRunFinished(RunEnd how) override { sink_.OnRunFinished(how); }

    std::vector<DiscoveredAddress> TakeFound();
    std::vector<DiscoveredAddress> Found() const;
    void ClearFound();

   private:
    DiscoverySink& sink_;
    mutable std::mutex mutex_;
    std::vector<DiscoveredAddress> found_;
  };

  void BroadcastThread(std::stop_token stop);
  void QueryThread(std::stop_token stop);
  void JoinThreads();
  void Notify();

  const RunPlan& plan_;
  Reporter reports_;
  WorkerBackend backend_;
  WorkerLists lists_;

  // The SNMPv3 engines of the run: the answers to its SNMPv3 broadcasts name
  // them, its queries use them (new for each run).
  std::unique_ptr<snmp::V3EngineCache> engines_;

  std::jthread broadcastThread_;
  std::jthread queryThread_;
  std::atomic<bool> running_{false};

  // The query thread's wake-up: new done flags, the broadcast thread's end.
  std::mutex wakeMutex_;
  std::condition_variable_any wake_;
  bool broadcastEnded_ = false;
  std::uint64_t wakeGeneration_ = 0;
};

}  // namespace engine
