// SPDX-License-Identifier: Apache-2.0
// The discovery settings in the current user's registry: which transports to
// search, local subnet or range, and the range ends. Values are addressed by
// a numeric identifier; names come from the value table, the key path from
// the language library (string 149 for kind 1, 143 for kind 2, 144 for any
// other kind).
//
// Every accessor loads the current host's language library on its own; when
// it cannot, no key can be named: it does nothing and says so (no number, or
// false), and the caller shows kLoadFailedText (empty caption). A missing key
// makes reads return the defaults or "" and writes do nothing, silently: the
// host's installer creates the key, this library never does.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "store/search_scope.h"

namespace LDDM {
class CDiscoveryModule;
}  // namespace LDDM

namespace store {

// Identifiers of the values this library uses.
constexpr int kIdIpxDiscovery = 97;        // "DoIpxDiscovery", number, default 1
constexpr int kIdIpDiscovery = 98;         // "DoIpDiscovery", number, default 1
constexpr int kIdIpv4Discovery = 99;       // "DoIpDiscoveryIPV4", number, default 1
constexpr int kIdIpv6Discovery = 100;      // "DoIpDiscoveryIPV6", number, default 1
constexpr int kIdUseSubnet = 101;          // "DoIpDiscoveryUseSubnet", number, default 1
constexpr int kIdRangeFrom = 102;          // "DoIpDiscoveryRangeFrom", text
constexpr int kIdRangeTo = 103;            // "DoIpDiscoveryRangeTo", text
constexpr int kIdIpv6RangeFrom = 104;      // "DoIpDiscoveryIPV6RangeFrom", text
constexpr int kIdIpv6RangeTo = 105;        // "DoIpDiscoveryIPV6RangeTo", text

inline constexpr const char* kLoadFailedText = "Could not Load Language Library";

struct ValueEntry {
  int id;
  const char* name;
  int defaultValue;
};
// The table entry of an identifier; none when it has none.
std::optional<ValueEntry> FindValueEntry(int id);

// The language string that names the key (under HKEY_CURRENT_USER) of a
// settings location kind: 149, 143 or 144.
int KeyStringOfKind(int kind);

// The settings location kind of the discovery settings of a host: 4 for 141
// and 163, 3 otherwise, the Family of the priority-0 product of `module` for
// a module-identified host (3 without such a product).
int SettingsLocationKindOf(std::int32_t appType, const LDDM::CDiscoveryModule* module);

// The stored number, or its default; none without the language library.
std::optional<int> ReadNumber(int id, int kind);
// Fills `text` (cut to bufferSize-1 bytes); "" when the key or value is
// missing. False (text "") without the language library.
bool ReadText(int id, std::string& text, int bufferSize, int kind);
// False without the language library; true also when the key is missing.
bool WriteText(int id, const std::string& text, int kind);
bool WriteNumber(int id, int value, int kind);

// Writes the scope's nine values in the discovery dialog's order, all under
// one kind (the IPv4 range ends as printable texts). False without the
// language library: nothing was written.
bool StoreSettings(const SearchScope& scope, int kind);

}  // namespace store
