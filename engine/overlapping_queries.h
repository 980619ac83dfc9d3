// SPDX-License-Identifier: Apache-2.0
// The queries of a discovery run's query thread, up to Capacity() addresses
// identified at once.
//
// Each address runs the identification of BroadCastQuery (PrepareQuery,
// DeviceIdentification, FinishQuery) with its GETs one after the other, so
// a device never has more than one request outstanding; the GETs of all
// addresses in flight share one OverlappedGets on the query thread. Each
// device's decision and row run as one unit under the product table's lock
// the moment its last GET ends, so rows reach the list in the order the
// decisions are made and a silent address never holds back one that
// answered. The SNMPv3 engines belong to the run: those its broadcasts
// heard named and those the queries' probes learned.
#pragma once

#include <chrono>
#include <cstddef>
#include <list>
#include <memory>
#include <string>

#include "engine/broadcast_query.h"
#include "engine/discovery_sink.h"
#include "engine/run_plan.h"
#include "snmp/overlapped_gets.h"
#include "snmp/v3_engine_cache.h"

namespace engine {

// How many addresses are identified at once, at most. Only addresses that
// answered the pass's broadcast are queried, each once per list, so the
// addresses in flight are never more than answered the broadcast at once:
// identifying all of them together loads the network no more than the
// broadcast did, with one request outstanding per device. A fixed smaller
// share holds real devices back: a host answering broadcasts from hundreds
// of addresses that never answer again takes the first places, and the real
// devices queued behind them wait a whole request time-out for one
// (bench/results/overlapping_queries.md). 1024 places hold every host of a
// /22 subnet; each place holds a socket, so a run takes fewer when the
// process's descriptors would run short (snmp::GetsWithinDescriptorBudget).
constexpr std::size_t kMaxAddressesAtOnce = 1024;

// How many addresses a run started now identifies at once:
// kMaxAddressesAtOnce, or fewer when the process's descriptors do not allow
// as many sockets. The budget is taken when the run starts; what the host
// opens later comes out of the share of its limit that the budget leaves free.
std::size_t AddressesAtOnce();

class OverlappingQueries {
 public:
  // `plan`, `sink` and `engines` (the run's) must outlive the queries.
  OverlappingQueries(const RunPlan& plan, DiscoverySink& sink, snmp::V3EngineCache& engines);
  // Abandons what is still in flight (a stop): no decision, no row.
  ~OverlappingQueries();
  OverlappingQueries(const OverlappingQueries&) = delete;
  OverlappingQueries& operator=(const OverlappingQueries&) = delete;

  // Room for another address.
  bool HasRoom() const { return queries_.size() < capacity_; }
  // How many addresses this run identifies at once (AddressesAtOnce()).
  std::size_t Capacity() const { return capacity_; }
  // Starts querying `address` with `version` (as BroadCastQuery would).
  void Begin(const std::string& address, int version);
  // Addresses whose query has not ended.
  std::size_t InFlight() const { return queries_.size(); }
  // Waits at most `wait` (or until `wakeFd` is readable) for answers and
  // carries the queries on; the devices whose last GET ended are decided.
  void Poll(std::chrono::milliseconds wait, int wakeFd = -1);

 private:
  struct Query {
    PreparedQuery prepared;
    DeviceIdentification device;
  };
  void Next(std::list<Query>::iterator query);

  const RunPlan& plan_;
  DiscoverySink& sink_;
  const std::size_t capacity_;
  std::list<Query> queries_;
  // Declared after the queries its completions point into: it is destroyed
  // first.
  snmp::OverlappedGets gets_;
};

}  // namespace engine
