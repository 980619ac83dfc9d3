// SPDX-License-Identifier: Apache-2.0
// The two broadcast requests in their wire form and a bounded reader that
// tells whether a datagram is a well-formed answer to one of them. Used by
// the broadcast transport, which speaks on a plain UDP socket so that every
// agent's answer is collected (Net-SNMP's session layer keeps only one).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace snmp {

// SNMPv1 GetRequest of sysObjectID.0 with `community` and `requestId`.
std::vector<std::uint8_t> BuildV1Get(const std::string& community, std::int32_t requestId);

// SNMPv3 engine discovery probe (RFC 3414 section 4): noAuthNoPriv,
// reportable, empty user and engine, an empty GetRequest.
std::vector<std::uint8_t> BuildV3Probe(std::int32_t messageId, std::int32_t requestId);

// True when `data` holds one complete SNMP message answering the request:
// SNMPv1 (version 0): a GetResponse carrying `id` as its request-id;
// SNMPv3: any message whose msgID is `id` (a REPORT included).
bool IsAnswer(const std::uint8_t* data, std::size_t size, int version, std::int32_t id);

// The authoritative engine of an SNMPv3 agent as its REPORT to a discovery
// probe names it: engine ID (1 to 32 bytes), boots and time.
struct V3Engine {
  std::vector<std::uint8_t> id;
  std::uint32_t boots = 0;
  std::uint32_t time = 0;
};
constexpr std::size_t kMaxEngineIdLength = 32;

// Reads the engine from one complete SNMPv3 message whose msgID is `id`;
// false for anything else (other ids, cut messages, engine IDs that are
// empty or longer than 32 bytes, boots or time out of range).
bool ReadV3Engine(const std::uint8_t* data, std::size_t size, std::int32_t id, V3Engine& engine);

}  // namespace snmp
