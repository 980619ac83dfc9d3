// SPDX-License-Identifier: Apache-2.0
// Fuzz target: the reader of broadcast and probe answers (snmp::IsAnswer), as
// datagrams arrive from the network. The seeds are real agents' answers to
// the two broadcast requests, with request-id 0x1234 (SNMPv1) and msgID
// 0x2345 (SNMPv3). For every input:
//   - an answer is accepted for one version and one id only;
//   - an accepted datagram is one whole message: with a byte more or a byte
//     less it is refused;
// and, from texts and ids taken from the input, the requests we send, turned
// into answers, are accepted for their id and no other.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "snmp/probe_message.h"

namespace {

constexpr std::int32_t kV1Id = 0x1234;
constexpr std::int32_t kV3Id = 0x2345;

void Require(bool condition) {
  if (!condition) std::abort();
}

// The datagram in a buffer of exactly its size, so that a read past it is an
// address sanitizer report.
bool Accepted(const std::vector<std::uint8_t>& datagram, int version, std::int32_t id) {
  std::vector<std::uint8_t> exact(datagram);
  exact.shrink_to_fit();
  return snmp::IsAnswer(exact.empty() ? nullptr : exact.data(), exact.size(), version, id);
}

void CheckWholeMessage(const std::vector<std::uint8_t>& datagram, int version, std::int32_t id) {
  Require(!Accepted(datagram, version, id ^ 1));
  Require(!Accepted(datagram, version == 0 ? 3 : 0, id));
  std::vector<std::uint8_t> longer(datagram);
  longer.push_back(0);
  Require(!Accepted(longer, version, id));
  Require(!Accepted({datagram.begin(), datagram.end() - 1}, version, id));
}

std::int32_t IdFrom(const std::uint8_t* data, std::size_t size) {
  std::uint32_t id = 0;
  std::memcpy(&id, data, size < 4 ? size : 4);
  return static_cast<std::int32_t>(id);
}

// Offset of the value of the element whose header starts at `at`.
std::size_t ValueOffset(const std::vector<std::uint8_t>& message, std::size_t at, std::size_t& length) {
  const std::uint8_t first = message.at(at + 1);
  if (first < 0x80) {
    length = first;
    return at + 2;
  }
  length = 0;
  for (std::size_t i = 0; i < (first & 0x7fu); ++i) length = length << 8 | message.at(at + 2 + i);
  return at + 2 + (first & 0x7fu);
}

// Turns a GetRequest we built (sequence: version, community, PDU) into a
// GetResponse by its PDU tag.
void MakeResponse(std::vector<std::uint8_t>& message) {
  std::size_t length = 0;
  std::size_t at = ValueOffset(message, 0, length);  // into the message sequence
  at = ValueOffset(message, at, length) + length;    // past the version
  at = ValueOffset(message, at, length) + length;    // past the community
  Require(message.at(at) == 0xa0);
  message[at] = 0xa2;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::uint8_t> datagram(data, data + size);
  for (const auto& [version, id] : {std::pair{0, kV1Id}, std::pair{3, kV3Id}}) {
    if (Accepted(datagram, version, id)) CheckWholeMessage(datagram, version, id);
  }

  // Our own requests, with a community and ids from the input.
  const std::int32_t id = IdFrom(data, size);
  const std::string community(reinterpret_cast<const char*>(data), size > 300 ? 300 : size);
  std::vector<std::uint8_t> get = snmp::BuildV1Get(community, id);
  Require(!Accepted(get, 0, id));  // a request is no answer
  MakeResponse(get);
  Require(Accepted(get, 0, id));
  CheckWholeMessage(get, 0, id);
  const std::vector<std::uint8_t> probe = snmp::BuildV3Probe(id, id ^ 0x5a5a5a5a);
  Require(Accepted(probe, 3, id));
  CheckWholeMessage(probe, 3, id);
  return 0;
}
