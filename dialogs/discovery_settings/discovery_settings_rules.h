// SPDX-License-Identifier: Apache-2.0
// The decisions of the discovery settings dialog, kept apart from its
// widgets: the rows of the product list for each kind of host and the checks
// of the address ranges on OK. Whether IPv6 is usable on this system is the
// engine's rule (engine::Ipv6OsOffered).
//
// Range checks on OK, in this order (each refusal names its message and
// the field that gets the focus):
//   1. IPv4 (range mode with IPv4 searched): both ends 0.0.0.0 -> 54;
//      both ends 255.255.255.255 -> 24 (caption 46);
//   2. IPv6 (range mode with IPv6 searched): each end must be a valid IPv6
//      text without spaces -> 138/26 when both fields hold text, else 137/46;
//   3. IPv6 order on the full forms: end before start -> 138; one address
//      that is all zeros -> 137, all ones -> 138;
//   4. IPv4 order: end below start -> 24 (caption 26, warning).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/run_state.h"

namespace LDDM {
class CProducts;
}  // namespace LDDM

namespace discovery_settings {

// A row of the product list of a discovery host: its text and the family
// flag that holds its check.
struct HostProductRow {
  int textString;
  engine::FamilySelection::Flag flag;
};
// Host 141: families 28, 29. Host 163: families 33, 34, 28, 29. Others: none.
std::vector<HostProductRow> HostProductRows(std::int32_t appType);

// A row of the product list of a module host: the products of one priority.
struct ModuleProductRow {
  std::int32_t priority = 0;
  int textString = -1;   // the FIND string of the last enabled product with this priority
  bool checked = false;  // its Checked flag
};
// One row per priority 0 .. count-1 that an enabled product claims, in
// priority order.
std::vector<ModuleProductRow> ModuleProductRows(const LDDM::CProducts& products);
// Every enabled product of a row's priority takes the row's check.
void ApplyModuleProductRows(LDDM::CProducts& products, const std::vector<ModuleProductRow>& rows);

// The IPv6 text as the order check compares it: a 39-character text is
// compressed and expanded again, a shorter one expanded; a text that does
// not convert stays as it is. Lower case.
std::string ComparableIpv6(const std::string& text);

// What the range checks look at.
struct RangeCheckInput {
  bool checkIpv4 = false;  // IPv4 available, TCP/IP and IPv4 searched, range mode
  bool checkIpv6 = false;  // TCP/IP and IPv6 available, both searched, range mode
  std::array<std::uint8_t, 4> ipv4From{}, ipv4To{};
  std::string ipv6From, ipv6To;
};

struct RangeRefusal {
  int textString = 0;
  int captionString = 0;
  unsigned flags = 0;
  int focusField = 0;    // control that gets the focus
  bool selectText = false;
};

std::optional<RangeRefusal> CheckRanges(const RangeCheckInput& input);

}  // namespace discovery_settings
