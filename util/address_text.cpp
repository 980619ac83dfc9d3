// SPDX-License-Identifier: Apache-2.0
// Address text operations (see address_text.h).
#include "util/address_text.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <vector>

namespace util {
namespace {

// Converts IPv6 and IPX addresses between text and bytes, and IPv6 between its short and full
// texts. The IPv6 conversions first cut the input to its first word with TrimAddressText.
// ExpandIpv6 and ParseIpv6 then scan it by character, collecting digits in a group that a
// separator or the end closes, while CompressIpv6 reads fixed offsets and so needs the full form.
// Conversions that can fail return false and write their output only after the last check, so the
// caller's old value survives a refusal.
bool IsHexDigit(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }
bool IsDecimalDigit(char c) { return c >= '0' && c <= '9'; }
// The cast is needed because tolower is undefined for negative char values.
char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// Expects hex digits only, which callers check first: "ff" gives 15 * 16 + 15 = 255, and "" gives
// 0.
unsigned HexValue(const std::string& digits) {
  unsigned value = 0;
  for (char c : digits) value = value * 16 + static_cast<unsigned>(IsDecimalDigit(c) ? c - '0' : Lower(c) - 'a' + 10);
  return value;
}

std::string Format(const char* format, unsigned value) {
  // The longest text made here is a four-digit group with its colon, well within 16 bytes.
  char text[16];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// The trimmed copy of a text of at most kMaxInputLength characters; false for null or over-long input.
bool TrimmedCopy(const char* text, std::size_t maxInput, std::string& copy) {
  // The length is measured before trimming, so surrounding spaces count towards the limit.
  if (text == nullptr || std::strlen(text) > maxInput) return false;
  copy = text;
  TrimAddressText(copy);
  return true;
}

// A dotted-quad part of ParseIpv6: one to three decimal digits, 1..255, or exactly "0".
bool Ipv4Byte(const std::string& group, std::uint8_t& byte) {
  if (group.empty() || group.size() > 3) return false;
  unsigned value = 0;
  for (char c : group) {
    if (!IsDecimalDigit(c)) return false;
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  // "00" has the value 0 without being "0" and is refused, while "007" passes as 7.
  if (group != "0" && (value < 1 || value > 255)) return false;
  byte = static_cast<std::uint8_t>(value);
  return true;
}

}  // namespace

bool IsIpv6Text(std::string_view text) {
  std::size_t colons = 0;
  for (char c : text)
    if (c == ':') ++colons;
  return colons >= 2;
}

void TrimAddressText(std::string& text) {
  std::size_t start = text.find_first_not_of(' ');
  if (start == std::string::npos) {
    text.clear();
    return;
  }
  std::size_t end = text.find(' ', start);
  text = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

bool ExpandIpv6(const char* text, std::string& out) {
  std::string s;
  if (!TrimmedCopy(text, kMaxInputLength, s) || s.size() > kIpv6FullLength) return false;

  // Count "::" (overlapping, so ":::" counts twice) and the groups of hex
  // digits; a "::" stands for as many zero groups as make eight in all (so
  // "::" alone is eight zero groups).
  int doubleColons = 0;
  int groups = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == ':' && i + 1 < s.size() && s[i + 1] == ':') ++doubleColons;
    // A group starts at a character that is not a colon and stands first or after a colon, so
    // "fe80::1" counts 2.
    if (s[i] != ':' && (i == 0 || s[i - 1] == ':')) ++groups;
  }
  if (doubleColons > 1) return false;

  std::string result;
  std::string group;
  bool previousColon = false;
  for (char c : s) {
    if (IsHexDigit(c)) {
      if (group.size() == 4) return false;
      group += Lower(c);
      previousColon = false;
    } else if (c == ':') {
      if (!group.empty()) {
        result += Format("%04x:", HexValue(group));
        group.clear();
      }
      // The second colon of a "::" is where the missing groups go: "fe80::1" has 2 groups, so 8 -
      // 2 = 6 zero groups follow "fe80:".
      if (previousColon)
        for (int i = 0; i < 8 - groups; ++i) result += "0000:";
      previousColon = true;
    } else {
      return false;
    }
  }
  if (!group.empty()) result += Format("%04x", HexValue(group));
  // A text ending in "::" leaves a colon behind its last zero group.
  if (!result.empty() && result.back() == ':') result.pop_back();
  // More than eight groups would not fit the full form.
  if (result.size() > kIpv6FullLength) return false;
  out = result;
  return true;
}

bool CompressIpv6(const char* text, std::string& out) {
  std::string s;
  // One character beyond the full form is let in, which leaves room for a single space to trim.
  if (!TrimmedCopy(text, kIpv6FullLength + 1, s) || s.size() != kIpv6FullLength) return false;
  std::vector<std::string> groups;
  for (std::size_t i = 0; i < 8; ++i) {
    // Each group takes four digits and a colon, so group i starts at i * 5; the last one has no
    // colon after it.
    std::string group = s.substr(i * 5, 4);
    for (char c : group)
      if (!IsHexDigit(c)) return false;
    if (i < 7 && s[i * 5 + 4] != ':') return false;
    groups.push_back(group);
  }
  auto join = [&](std::size_t from, std::size_t to) {
    std::string joined;
    for (std::size_t i = from; i < to; ++i) {
      if (i > from) joined += ':';
      joined += Format("%x", HexValue(groups[i]));
    }
    return joined;
  };
  // Looks for the first run of zero groups, even if a longer one follows, since "::" may appear
  // only once. In "2001:0db8:0000:0000:0000:0000:0000:0001" zero becomes 2 and rest 7, giving
  // "2001:db8::1".
  std::size_t zero = 0;
  while (zero < 8 && groups[zero] != "0000") ++zero;
  if (zero == 8) {
    out = join(0, 8);
    return true;
  }
  std::size_t rest = zero;
  while (rest < 8 && groups[rest] == "0000") ++rest;
  // Zero groups after the first run are printed as "0". For an address of zeros alone both joins
  // are empty and "::" remains.
  out = join(0, zero) + "::" + join(rest, 8);
  return true;
}

bool ParseIpv6(const char* text, Ipv6Bytes& bytes, Ipv6SpaceRule rule) {
  if (text == nullptr || std::strlen(text) > kMaxInputLength) return false;
  // This must look at the text as given, because trimming would remove the spaces it refuses.
  if (rule == Ipv6SpaceRule::kRefuseSpaces && std::strchr(text, ' ') != nullptr) return false;
  std::string s = text;
  TrimAddressText(s);
  if (s.empty() || s.size() > kIpv6FullLength) return false;

  std::vector<std::uint8_t> head;   // bytes before a "::"
  std::vector<std::uint8_t> tail;   // bytes after it
  bool doubleColonSeen = false;
  // The target is chosen at each call. In "1::2" the first colon stores group 1 in head, the
  // second sets the flag, and group 2 then goes to tail.
  auto output = [&]() -> std::vector<std::uint8_t>& { return doubleColonSeen ? tail : head; };
  auto storeHexGroup = [&](const std::string& group) {
    unsigned value = HexValue(group);
    output().push_back(static_cast<std::uint8_t>(value >> 8));
    output().push_back(static_cast<std::uint8_t>(value & 0xff));
    return head.size() + tail.size() <= 16;
  };

  std::string group;
  int colons = 0;
  int dots = 0;
  bool dotSeen = false;
  bool previousColon = false;
  for (char c : s) {
    if (IsHexDigit(c)) {
      if (group.size() == 4) return false;
      group += Lower(c);
      previousColon = false;
    } else if (c == ':') {
      // No colon may follow a dot, so a dotted quad can only be the last part of the address.
      if (dotSeen) return false;
      if (!group.empty()) {
        if (!storeHexGroup(group)) return false;
        group.clear();
      }
      ++colons;
      if (previousColon) {
        if (doubleColonSeen) return false;
        doubleColonSeen = true;
      } else {
        previousColon = true;
      }
    } else if (c == '.') {
      dotSeen = true;
      if (++dots > 3) return false;
      std::uint8_t byte = 0;
      // The group was collected as hex digits, so "a.1.2.3" gets this far and is refused here for
      // its letter.
      if (!Ipv4Byte(group, byte)) return false;
      output().push_back(byte);
      if (head.size() + tail.size() > 16) return false;
      group.clear();
    } else {
      return false;
    }
  }
  if (!group.empty()) {
    if (dotSeen) {
      std::uint8_t byte = 0;
      if (!Ipv4Byte(group, byte)) return false;
      output().push_back(byte);
    } else if (!storeHexGroup(group)) {
      return false;
    }
  }
  // Seven groups and a "::" at either end take eight colons: that is the
  // display form CompressIpv6 gives an address with one zero group first or
  // last ("1:2:3:4:5:6:7::"), so it parses too. Elsewhere eight colons mean
  // nine groups, or a "::" that stands for no group at all.
  const bool doubleColonAtAnEnd = s.compare(0, 2, "::") == 0 || (s.size() >= 2 && s.compare(s.size() - 2, 2, "::") == 0);
  const int mostColons = doubleColonAtAnEnd ? 8 : 7;
  if (colons < 2 || colons > mostColons || (dots != 0 && dots != 3)) return false;
  std::size_t total = head.size() + tail.size();
  // Without a "::" nothing can fill a gap, so exactly 16 bytes are required.
  if (total > 16 || (!doubleColonSeen && total != 16)) return false;
  bytes.fill(0);
  std::copy(head.begin(), head.end(), bytes.begin());
  std::copy(tail.begin(), tail.end(), bytes.end() - static_cast<std::ptrdiff_t>(tail.size()));
  return true;
}

bool ParseIpxText(std::string_view text, IpxText& out) {
  // network: 8 hex digits, ':', node: 12 hex digits, optional "/socket".
  if (text.size() < 21 || text[8] != ':') return false;
  IpxText parsed;
  // Reads two digits per byte, so the length must be even: 8 digits fill the 4 network bytes and
  // 12 the 6 node bytes.
  auto hexBytes = [&](std::string_view digits, std::uint8_t* target) {
    for (std::size_t i = 0; i < digits.size(); i += 2) {
      if (!IsHexDigit(digits[i]) || !IsHexDigit(digits[i + 1])) return false;
      target[i / 2] = static_cast<std::uint8_t>(HexValue(std::string(digits.substr(i, 2))));
    }
    return true;
  };
  if (!hexBytes(text.substr(0, 8), parsed.network.data()) || !hexBytes(text.substr(9, 12), parsed.node.data()))
    return false;
  std::string_view rest = text.substr(21);
  if (!rest.empty()) {
    // At most five digits may follow the slash, so the value stays at or below 99999 and cannot
    // overflow before the range test.
    if (rest[0] != '/' || rest.size() < 2 || rest.size() > 6) return false;
    unsigned value = 0;
    for (char c : rest.substr(1)) {
      if (!IsDecimalDigit(c)) return false;
      value = value * 10 + static_cast<unsigned>(c - '0');
    }
    if (value > 65535) return false;
    parsed.socket = static_cast<std::uint16_t>(value);
  }
  out = parsed;
  return true;
}

std::string FormatIpxText(const IpxText& ipx) {
  // The fixed part takes 8 + 1 + 12 = 21 characters and the terminator.
  char text[40];
  std::snprintf(text, sizeof text, "%02x%02x%02x%02x:%02x%02x%02x%02x%02x%02x", ipx.network[0], ipx.network[1],
                ipx.network[2], ipx.network[3], ipx.node[0], ipx.node[1], ipx.node[2], ipx.node[3], ipx.node[4],
                ipx.node[5]);
  std::string result = text;
  // The test asks whether a socket is present, not whether it is nonzero, so socket 0 is written
  // as "/0".
  if (ipx.socket) result += "/" + std::to_string(*ipx.socket);
  return result;
}

}  // namespace util
