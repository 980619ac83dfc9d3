// SPDX-License-Identifier: Apache-2.0
// The network side of device identification: the GETs of one address of a
// run through CDevSnmp, with the request time-out, community and SNMPv3
// credentials of the run's plan; the row a wanted device becomes; and
// GetControllerModelType.
#pragma once

#include <cstdint>
#include <optional>
#include <stop_token>
#include <string>

#include "engine/discovery_sink.h"
#include "engine/identification.h"
#include "engine/run_plan.h"
#include "snmp/overlapped_gets.h"
#include "util/language_library.h"

namespace LDDM {
class CDiscoveryModule;
}  // namespace LDDM

namespace engine {

// Classifies the device at `lpszPortAddress` with the library's default
// request settings (time-out 3 seconds). 0 for a null address, 1 when it does
// not answer; see the model type table.
int GetControllerModelType(const char* lpszPortAddress, std::int32_t appType, util::HLANG language);

// The community a device GET uses: `community` (the run's, cut at 259) for a
// module-identified host whose module (`module`) has "SNMPCOMMNAME" = 1, when
// it is not empty; otherwise none (the library's default).
std::optional<std::string> RequestCommunity(std::int32_t appType, const LDDM::CDiscoveryModule* module,
                                            const std::string& community);

// The community of a broadcast pass: as RequestCommunity, else "public".
std::string PassCommunity(std::int32_t appType, const LDDM::CDiscoveryModule* module, const std::string& community);

// The display form of a queried address: IPv6 text in its display form
// (a zone is kept), everything else as it is; cut at 259 bytes.
std::string DisplayAddress(const std::string& address);

// Appends one row through the sink.
void AddDiscoveredDevice(DiscoverySink& sink, const std::string& name, const std::string& address,
                         const std::string& location, const std::string& model, bool bHighlight, int version);

// One address's query as BroadCastQuery prepares it: the GET settings of
// the run (time-out, community, SNMPv3 credentials; the OID left empty)
// and what the identification needs to know of the host.
struct PreparedQuery {
  std::string address;
  int version = 1;  // 1 or 3
  snmp::SnmpGetRequest request;
  IdentifyContext context;
};

// How BroadCastQuery prepares an address: none when it is not queried (no
// language library: the message is shown; SNMPv3 without valid credentials;
// another version). 13 counts as 3.
std::optional<PreparedQuery> PrepareQuery(const RunPlan& plan, DiscoverySink& sink, const std::string& address,
                                          int version);

// The end of a query whose GETs are done: the decision and, for a device to
// list, its row, as one unit under ProductTableMutex(); then the repaint.
void FinishQuery(DiscoverySink& sink, const PreparedQuery& query, DeviceIdentification& device);

// Queries one address of a run and appends a row when the device is wanted.
// version 1 or 3 (13 counts as 3). Stops early when `stop` is requested.
void BroadCastQuery(const RunPlan& plan, DiscoverySink& sink, const std::string& address, int version,
                    std::stop_token stop = {});

}  // namespace engine
