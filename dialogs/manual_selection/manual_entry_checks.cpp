// SPDX-License-Identifier: Apache-2.0
// The OK tests of the manual selection dialog (see manual_entry_checks.h).
#include "dialogs/manual_selection/manual_entry_checks.h"

#include <algorithm>
#include <cstdio>

#include "dialogs/manual_selection/manual_selection_layout.h"
#include "resources/string_ids.h"
#include "util/address_text.h"

namespace manual_selection {

namespace {

// Judges the typed fields and returns one verdict: a refusal with a message and the control to
// focus, or an accepted address in its final form. CheckManualEntry tests name and location first,
// then hands over to CheckIpx, CheckIpv4 or CheckIpv6, or accepts an empty address. The first
// failing test returns, so the order of the tests decides which message the user sees. The code
// keeps no state and touches no control.
constexpr const char* kAllZeroIpxNode = "000000000000";

bool IsBlank(const std::string& text) {
  // all_of holds for an empty range, so an empty text counts as blank too.
  return std::all_of(text.begin(), text.end(), [](char c) { return c == ' '; });
}

bool HasSpace(const std::string& text) { return text.find(' ') != std::string::npos; }

bool IsHexDigit(unsigned char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// A printable ASCII character (exclamation mark to tilde) other than a hex
// digit. Spaces, control characters and bytes of other characters are left
// to the length and space tests.
bool HasNonHexPrintable(const std::string& text) {
  return std::any_of(text.begin(), text.end(), [](char ch) {
    const auto c = static_cast<unsigned char>(ch);
    return c >= 33 && c <= 126 && !IsHexDigit(c);
  });
}

ManualEntryVerdict Refuse(int messageString, int focusControl) {
  ManualEntryVerdict verdict;
  verdict.messageString = messageString;
  verdict.focusControl = focusControl;
  return verdict;
}

ManualEntryVerdict Accept(std::string address) {
  ManualEntryVerdict verdict;
  verdict.addressText = std::move(address);
  return verdict;
}

ManualEntryVerdict CheckIpx(const std::string& network, const std::string& node) {
  if (HasNonHexPrintable(network)) return Refuse(strings::kIpxNetworkCharacter, ids::kIpxNetwork);
  if (CharacterCount(network) != kIpxNetworkLength) return Refuse(strings::kIpxNetworkLength, ids::kIpxNetwork);
  // The character test lets spaces through, so "1234 678" passes it and the length test (8
  // characters) and is refused here, with the message about spaces.
  if (HasSpace(network)) return Refuse(strings::kIpxNetworkSpace, ids::kIpxNetwork);
  if (HasNonHexPrintable(node)) return Refuse(strings::kIpxNodeCharacterOrZero, ids::kIpxNode);
  if (CharacterCount(node) != kIpxNodeLength) return Refuse(strings::kIpxNodeLength, ids::kIpxNode);
  if (HasSpace(node)) return Refuse(strings::kIpxNodeSpace, ids::kIpxNode);
  // The node has exactly 12 characters by now, so finding twelve zeros means the whole node is
  // zero.
  if (node.find(kAllZeroIpxNode) != std::string::npos) return Refuse(strings::kIpxNodeCharacterOrZero, ids::kIpxNode);
  return Accept(network + ":" + node);
}

ManualEntryVerdict CheckIpv4(const std::array<std::uint8_t, 4>& bytes) {
  const auto all = [&bytes](std::uint8_t value) {
    return std::all_of(bytes.begin(), bytes.end(), [value](std::uint8_t b) { return b == value; });
  };
  if (all(0)) return Refuse(strings::kIpv4AllZero, ids::kIpv4Address);
  if (all(255)) return Refuse(strings::kIpv4Broadcast, ids::kIpv4Address);
  // The longest dotted text has 15 characters; the sixteenth byte holds the terminating null.
  char dotted[16];
  std::snprintf(dotted, sizeof dotted, "%d.%d.%d.%d", bytes[0], bytes[1], bytes[2], bytes[3]);
  return Accept(dotted);
}

ManualEntryVerdict CheckIpv6(const std::string& text) {
  util::Ipv6Bytes parsed{};
  if (!util::ParseIpv6(text.c_str(), parsed, util::Ipv6SpaceRule::kTrimFirst))
    return Refuse(strings::kIpv6Invalid, ids::kIpv6Address);
  // Catches a text that parses but holds nothing except zeros, such as "::", and gives it a
  // different message from a malformed one.
  if (text.find_first_of("123456789abcdefABCDEF") == std::string::npos)
    return Refuse(strings::kIpv6Unusable, ids::kIpv6Address);
  if (HasSpace(text)) return Refuse(strings::kIpv6Invalid, ids::kIpv6Address);
  if (text.size() == util::kIpv6FullLength && text.find_first_not_of("fF:") == std::string::npos)
    return Refuse(strings::kIpv6Invalid, ids::kIpv6Address);
  if (IsBlank(text)) return Refuse(strings::kIpv6Unusable, ids::kIpv6Address);
  // The list shows IPv6 in its display form. A text the parser takes but
  // that has no full form (an IPv4 tail) would leave no address at all, so
  // it is refused like any other invalid text.
  std::string full;
  std::string display;
  // Expanding before compressing brings different spellings of one address to the same display
  // form.
  if (!util::ExpandIpv6(text.c_str(), full) || !util::CompressIpv6(full.c_str(), display))
    return Refuse(strings::kIpv6Invalid, ids::kIpv6Address);
  return Accept(display);
}

}  // namespace

// Counts every byte except UTF-8 continuation bytes (binary 10xxxxxx). "é" is C3 A9: A9 & C0 gives
// 80 and is skipped, so the count is 1. The length limits therefore hold for characters, not
// bytes.
std::size_t CharacterCount(const std::string& text) {
  return static_cast<std::size_t>(
      std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

ManualEntryVerdict CheckManualEntry(const ManualEntryFields& fields, const AllowedKinds& allowed) {
  if (IsBlank(fields.name)) {
    ManualEntryVerdict verdict = Refuse(strings::kNameBlank, ids::kName);
    verdict.clearName = true;
    return verdict;
  }
  if (CharacterCount(fields.name) > kMaxNameLength) return Refuse(strings::kNameTooLong, ids::kName);
  if (CharacterCount(fields.location) > kMaxLocationLength) return Refuse(strings::kLocationTooLong, ids::kLocation);

  const bool ipxTyped = !fields.ipxNetwork.empty() || !fields.ipxNode.empty();
  // With neither TCP/IP nor IPv6 allowed this runs even for empty IPX fields, and the length test
  // refuses them (0 characters instead of 8). Otherwise typed IPX text takes precedence over a
  // selected IPv4 or IPv6.
  if ((!allowed.tcpIp && !allowed.ipv6) || (allowed.ipx && ipxTyped)) return CheckIpx(fields.ipxNetwork, fields.ipxNode);
  if (!allowed.tcpIp) return Accept("");
  if (fields.ipv4Selected) return CheckIpv4(fields.ipv4);
  if (fields.ipv6Selected && allowed.ipv6) return CheckIpv6(fields.ipv6Text);
  return Accept("");
}

}  // namespace manual_selection
