// SPDX-License-Identifier: Apache-2.0
// Parsing and printing of the SNMP layer's addresses (see address_classes.h).
#include "snmp/address_classes.h"

#include <algorithm>
#include <cstring>

namespace {

// Splits "text%zone" into address and zone; the zone must be an interface
// name or number of sane length.
bool SplitZone(const std::string& text, std::string& address, std::string& zone) {
  std::size_t percent = text.find('%');
  address = text.substr(0, percent);
  zone = percent == std::string::npos ? "" : text.substr(percent + 1);
  // Text without "%" passes with an empty zone, but "fe80::1%" is refused: a "%" must be followed
  // by a zone.
  if (percent != std::string::npos && (zone.empty() || zone.size() > platform::kMaxZoneLength)) return false;
  for (char c : zone)
    if (c == '/' || c == ' ' || c == '%' || c == ']' || c == '[' || static_cast<unsigned char>(c) < 0x21) return false;
  return true;
}

// The five-character cap bounds the value at 99999, so the sum cannot overflow before the range
// check. `port` is written only on success; "0" and "00161" both pass.
bool ParsePort(const std::string& text, std::uint16_t& port) {
  if (text.empty() || text.size() > 5) return false;
  unsigned value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  if (value > 65535) return false;
  port = static_cast<std::uint16_t>(value);
  return true;
}

}  // namespace

bool operator==(const Address& lhs, const Address& rhs) {
  if (!lhs.valid() || !rhs.valid()) return lhs.valid() == rhs.valid();
  return lhs.type_ == rhs.type_ && lhs.printable_ == rhs.printable_;
}

// ---- IpAddress ----

IpAddress::IpAddress(const char* text) { parseIp(text); }

IpAddress& IpAddress::operator=(const char* text) {
  parseIp(text);
  return *this;
}

// Every field is reset first, so a failed parse leaves an invalid, empty address. `text` must not
// point into this object's own strings, which are cleared before it is read.
bool IpAddress::parseIp(const char* text) {
  type_ = Type::kInvalid;
  printable_.clear();
  ipText_.clear();
  bytes_.fill(0);
  zone_.clear();
  if (text == nullptr || std::strlen(text) > 80) return false;
  std::string address, zone;
  if (!SplitZone(text, address, zone)) return false;
  std::uint8_t buffer[16] = {};
  // IPv4 has no zone here, so text with one is tried as IPv6 only.
  if (zone.empty() && platform::ParseIpText(platform::IpFamily::kIpv4, address, buffer)) {
    setIpv4(buffer);
    return true;
  }
  if (platform::ParseIpText(platform::IpFamily::kIpv6, address, buffer)) {
    setIpv6(buffer, zone);
    return true;
  }
  return false;
}

void IpAddress::setIpv4(const std::uint8_t* bytes) {
  // operator< compares the whole array, so the twelve bytes after an IPv4 address must be zero,
  // not left over from an earlier IPv6 value.
  bytes_.fill(0);
  std::memcpy(bytes_.data(), bytes, 4);
  zone_.clear();
  type_ = Type::kIpv4;
  formatIp();
}

void IpAddress::setIpv6(const std::uint8_t* bytes, const std::string& zone) {
  std::memcpy(bytes_.data(), bytes, 16);
  zone_ = zone;
  type_ = Type::kIpv6;
  formatIp();
}

// Reads the type, bytes and zone, so the setters call it last. ipText_ is kept apart because
// formatUdp() later replaces printable_ with a form that includes the port.
void IpAddress::formatIp() {
  ipText_ = platform::IpText(type_ == Type::kIpv4 ? platform::IpFamily::kIpv4 : platform::IpFamily::kIpv6, bytes_.data());
  if (!zone_.empty()) ipText_ += "%" + zone_;
  printable_ = ipText_;
}

int IpAddress::get_ip_version() const {
  return type_ == Type::kIpv4 ? 4 : type_ == Type::kIpv6 ? 6 : 0;
}

std::uint8_t IpAddress::operator[](int index) const {
  int size = type_ == Type::kIpv4 ? 4 : type_ == Type::kIpv6 ? 16 : 0;
  return index >= 0 && index < size ? bytes_[static_cast<std::size_t>(index)] : 0;
}

// UdpAddress inherits this order, and its port plays no part in it. Invalid addresses have version
// 0 and sort first; the zone only breaks ties between equal bytes.
bool operator<(const IpAddress& lhs, const IpAddress& rhs) {
  if (lhs.get_ip_version() != rhs.get_ip_version()) return lhs.get_ip_version() < rhs.get_ip_version();
  if (lhs.bytes_ != rhs.bytes_) return lhs.bytes_ < rhs.bytes_;
  return lhs.zone_ < rhs.zone_;
}

// ---- UdpAddress ----

UdpAddress::UdpAddress(const char* text) { *this = text; }

UdpAddress::UdpAddress(const IpAddress& ip, std::uint16_t port) : IpAddress(ip), port_(port) { formatUdp(); }

// The address is made invalid first, so each early return reports a refusal through valid(), with
// port 0.
UdpAddress& UdpAddress::operator=(const char* text) {
  port_ = 0;
  type_ = Type::kInvalid;
  printable_.clear();
  if (text == nullptr || std::strlen(text) > 90) return *this;
  std::string s = text;
  std::string host = s;
  std::string portText;
  if (!s.empty() && s[0] == '[') {
    // "[v6]", "[v6]/port", "[v6]:port"
    std::size_t close = s.find(']');
    if (close == std::string::npos) return *this;
    // For "[::1]:161" the bracket closes at index 4, giving host "::1" and rest ":161".
    host = s.substr(1, close - 1);
    std::string rest = s.substr(close + 1);
    if (!rest.empty()) {
      if (rest[0] != '/' && rest[0] != ':') return *this;
      portText = rest.substr(1);
      if (portText.empty()) return *this;
    }
    if (host.find(':') == std::string::npos) return *this;
  } else if (std::size_t slash = s.rfind('/'); slash != std::string::npos) {
    host = s.substr(0, slash);
    portText = s.substr(slash + 1);
    if (portText.empty()) return *this;
  } else if (std::count(s.begin(), s.end(), ':') == 1) {
    // IPv6 text has at least two colons, so a single one must separate an IPv4 address from its
    // port. Unbracketed "::1" skips this branch and is taken whole as the host.
    std::size_t colon = s.find(':');
    host = s.substr(0, colon);
    portText = s.substr(colon + 1);
    if (portText.empty()) return *this;
  }
  std::uint16_t port = 0;
  // ParsePort refuses empty text, so a missing port bypasses it and stays 0.
  if (!portText.empty() && !ParsePort(portText, port)) return *this;
  if (!parseIp(host.c_str())) return *this;
  port_ = port;
  // parseIp() has just set printable_ without a port; this puts the port in.
  formatUdp();
  return *this;
}

UdpAddress UdpAddress::FromSocketAddress(const platform::SocketAddress& address) {
  UdpAddress result;
  const std::uint8_t* bytes = address.bytes.data();
  static constexpr std::uint8_t kV4MappedPrefix[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
  if (address.family == platform::IpFamily::kIpv4) {
    result.setIpv4(bytes);
  } else if (std::memcmp(bytes, kV4MappedPrefix, sizeof kV4MappedPrefix) == 0) {
    result.setIpv4(bytes + 12);
  } else {
    std::string zone;
    if (address.scopeId != 0) {
      zone = platform::InterfaceName(address.scopeId);
      // An interface without a name keeps its number as the zone, so scope 3 becomes "%3".
      if (zone.empty()) zone = std::to_string(address.scopeId);
    }
    result.setIpv6(bytes, zone);
  }
  result.port_ = address.port;
  result.formatUdp();
  return result;
}

// An invalid address would come out as IPv4 with the bytes it holds, so check valid() first, as
// broadcast_discovery does.
platform::SocketAddress UdpAddress::ToSocketAddress() const {
  platform::SocketAddress to;
  to.family = get_ip_version() == 6 ? platform::IpFamily::kIpv6 : platform::IpFamily::kIpv4;
  std::copy(bytes().begin(), bytes().end(), to.bytes.begin());
  to.port = port_;
  if (get_ip_version() == 6) to.scopeId = platform::InterfaceIndex(zone());
  return to;
}

// Parses ipText_ again, which has the zone but no port; a sliced copy would keep the port in its
// printable text.
IpAddress UdpAddress::ip() const { return IpAddress(ipText_.c_str()); }

void UdpAddress::formatUdp() {
  if (type_ == Type::kIpv6)
    printable_ = "[" + ipText_ + "]/" + std::to_string(port_);
  else if (type_ == Type::kIpv4)
    printable_ = ipText_ + "/" + std::to_string(port_);
}

// ---- IpxSockAddress ----

IpxSockAddress::IpxSockAddress(const char* text) {
  if (text != nullptr && std::strlen(text) <= util::kMaxInputLength && util::ParseIpxText(text, parts_)) {
    type_ = Type::kIpx;
    printable_ = util::FormatIpxText(parts_);
  }
}

// ---- GenAddress ----

GenAddress::GenAddress(const char* text) {
  if (text == nullptr) return;
  IpxSockAddress ipx(text);
  if (ipx.valid()) {
    *this = GenAddress(static_cast<const Address&>(ipx));
    return;
  }
  UdpAddress udp(text);
  const bool hasPort = std::strchr(text, '/') != nullptr || text[0] == '[' ||
                       (std::strchr(text, ':') != nullptr && std::strchr(text, ':') == std::strrchr(text, ':'));
  if (udp.valid() && hasPort) {
    *this = GenAddress(static_cast<const Address&>(udp));
    return;
  }
  IpAddress ip(text);
  if (ip.valid()) *this = GenAddress(static_cast<const Address&>(ip));
}

// Only type and text are copied; octets, zone and port survive just as part of the text.
GenAddress::GenAddress(const Address& address) {
  type_ = address.type();
  printable_ = address.valid() ? address.get_printable() : "";
}

std::string QueryText(const std::string& printable) {
  std::string text = printable.substr(0, printable.find('/'));
  // In "[fe80::1%eth0]" the bracket closes at index 13, so the 12 characters after the opening one
  // are kept.
  if (!text.empty() && text[0] == '[') text = text.substr(1, text.find(']') - 1);
  return text;
}
