// The queries of a discovery run's query thread, up to kMaxAddressesAtOnce
// addresses identified at once.
//
// Each address runs the identification of BroadCastQuery (PrepareQuery,
// DeviceIdentification, FinishQuery) with its GETs one after the other, so
// a device never has more than one request outstanding; the GETs of all
// addresses in flight share one OverlappedGets on the query thread. Each
// device's decision and row run as one unit under the product table's lock
// the moment its last GET ends, so rows reach the list in the order the
// decisions are made and a silent address never holds back one that
// answered. The SNMPv3 engines learned belong to the run.
#pragma once

#include <chrono>
#include <cstddef>
#include <list>
#include <memory>
#include <string>

#include "engine/discovery_sink.h"
#include "engine/identification.h"
#include "engine/run_state.h"
#include "snmp/overlapped_gets.h"
#include "snmp/v3_engine_cache.h"

namespace engine {

// How many addresses are identified at once. A broadcast already makes every
// device of a subnet answer at once, and an IPv4 /24 subnet holds 254 hosts:
// with one request outstanding per device this loads the network no more
// than the broadcast does, and a whole subnet is identified in the time of
// one device. Measured in the device lab (250 devices, 20 ms round trip):
// 16 at once list the last device 0.9 s later than 64 or 256, which list it
// alike; but every address that never answers (a host answering broadcasts
// from hundreds of addresses) holds its place for a request time-out, and
// 256 keeps a whole subnet of real devices from waiting behind them.
constexpr std::size_t kMaxAddressesAtOnce = 256;

class OverlappingQueries {
 public:
  OverlappingQueries(DiscoveryRunState& state, DiscoverySink& sink);
  // Abandons what is still in flight (a stop): no decision, no row.
  ~OverlappingQueries();
  OverlappingQueries(const OverlappingQueries&) = delete;
  OverlappingQueries& operator=(const OverlappingQueries&) = delete;

  // Room for another address.
  bool HasRoom() const { return queries_.size() < kMaxAddressesAtOnce; }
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

  DiscoveryRunState& state_;
  DiscoverySink& sink_;
  snmp::V3EngineCache engines_;
  // Declared after the engine cache, which it uses, and before the queries
  // its completions point into: it is destroyed first.
  std::list<Query> queries_;
  snmp::OverlappedGets gets_{&engines_};
};

}  // namespace engine
