// SPDX-License-Identifier: Apache-2.0
// Overlapping identification of a run's addresses (see overlapping_queries.h).
#include "engine/overlapping_queries.h"

#include <algorithm>

#include "snmp/descriptor_budget.h"

namespace engine {

std::size_t AddressesAtOnce() { return std::min(kMaxAddressesAtOnce, snmp::GetsWithinDescriptorBudget()); }

OverlappingQueries::OverlappingQueries(const RunPlan& plan, DiscoverySink& sink, snmp::V3EngineCache& engines)
    : plan_(plan), sink_(sink), capacity_(AddressesAtOnce()), gets_(&engines) {}

OverlappingQueries::~OverlappingQueries() = default;

void OverlappingQueries::Begin(const std::string& address, int version) {
  std::optional<PreparedQuery> prepared = PrepareQuery(plan_, sink_, address, version);
  if (!prepared) return;
  DeviceIdentification device(prepared->context);
  queries_.push_back(Query{std::move(*prepared), std::move(device)});
  Next(std::prev(queries_.end()));
}

// Sends the query's next GET, or decides the device when none is left.
void OverlappingQueries::Next(std::list<Query>::iterator query) {
  if (query->device.NextOid().empty()) {
    FinishQuery(sink_, query->prepared, query->device);
    queries_.erase(query);
    return;
  }
  snmp::SnmpGetRequest request = query->prepared.request;
  request.oid = query->device.NextOid();
  gets_.Start(request, [this, query](std::optional<std::string> value) {
    query->device.OnAnswer(value);
    Next(query);
  });
}

void OverlappingQueries::Poll(std::chrono::milliseconds wait, int wakeFd) { gets_.Poll(wait, wakeFd); }

}  // namespace engine
