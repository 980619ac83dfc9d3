// SPDX-License-Identifier: Apache-2.0
// Address texts as they travel through the system: telling IPv6 text from
// IPv4 and IPX text, trimming, expanding IPv6 to its full form (eight groups
// of four lowercase hex digits), compressing a full form for display, strict
// IPv6 parsing into 16 bytes, and the IPX text form.
//
// Every operation works on copies of at most 60 characters and produces at
// most 39 characters; none changes its input except TrimAddressText.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace util {

constexpr std::size_t kMaxInputLength = 60;     // longer inputs are refused
constexpr std::size_t kIpv6FullLength = 39;     // "xxxx:" * 7 + "xxxx"

using Ipv6Bytes = std::array<std::uint8_t, 16>;

// True when the text holds at least two ':' (an IPX text has one).
bool IsIpv6Text(std::string_view text);

// Removes leading spaces and cuts the text at the first space after them.
void TrimAddressText(std::string& text);

// Writes the full form ("fe80::1" -> "fe80:0000:...:0001") and returns true,
// or returns false and leaves `out` untouched. Null, over-long, badly formed
// input and input of more than eight groups are refused.
bool ExpandIpv6(const char* text, std::string& out);

// Writes the display form of a full-form input ("%x" groups, the first run of
// zero groups as "::") and returns true, or returns false leaving `out` as it was.
bool CompressIpv6(const char* text, std::string& out);

// How ParseIpv6 treats spaces: the discovery settings dialog refuses any text
// holding a space; the manual selection dialog trims first.
enum class Ipv6SpaceRule { kTrimFirst, kRefuseSpaces };

// Strict parse into 16 bytes (an IPv4 tail "::ffff:1.2.3.4" is accepted).
// False leaves `bytes` unspecified.
bool ParseIpv6(const char* text, Ipv6Bytes& bytes, Ipv6SpaceRule rule = Ipv6SpaceRule::kTrimFirst);

// IPX text: network number (8 hex digits), ':', node number (12 hex digits),
// optionally '/' and the socket number in decimal (0..65535).
struct IpxText {
  std::array<std::uint8_t, 4> network{};
  std::array<std::uint8_t, 6> node{};
  std::optional<std::uint16_t> socket;
};

// Parses the IPX text form (hex digits of either case); false for anything else.
bool ParseIpxText(std::string_view text, IpxText& out);

// The canonical IPX text: lowercase hex, "/socket" when a socket is present.
std::string FormatIpxText(const IpxText& ipx);

}  // namespace util
