// SPDX-License-Identifier: Apache-2.0
// The address and value classes of the SNMP layer: IpAddress (IPv4 or IPv6,
// with an optional zone), UdpAddress (an IpAddress and a port), IpxSockAddress,
// GenAddress (any of these), OctetStr, and SnmpCollection, the address list a
// broadcast fills while another thread reads it.
//
// Printable forms: "198.18.0.7" / "198.18.0.7/161" for IPv4,
// "fe80::1%eth0" / "[fe80::1%eth0]/161" for IPv6 (the zone is kept so that a
// follow-up GET reaches a link-local answer), "00000000:ffffffffffff/36879"
// for IPX. Parsing is strict and never resolves host names.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "platform/sockets.h"

#include "util/address_text.h"


// The common part: validity and printable text. Equality compares the
// printable forms of two valid addresses; two invalid addresses are equal.
class Address {
 public:
  enum class Type { kInvalid, kIpv4, kIpv6, kIpx };

  virtual ~Address() = default;
  bool valid() const { return type_ != Type::kInvalid; }
  Type type() const { return type_; }
  const char* get_printable() const { return printable_.c_str(); }

  friend bool operator==(const Address& lhs, const Address& rhs);

 protected:
  Type type_ = Type::kInvalid;
  std::string printable_;
};

// An IPv4 address ("a.b.c.d") or an IPv6 address (any RFC 4291 text,
// optionally followed by "%zone"; printed compressed and lowercase).
class IpAddress : public Address {
 public:
  IpAddress() = default;
  explicit IpAddress(const char* text);
  explicit IpAddress(const std::string& text) : IpAddress(text.c_str()) {}
  IpAddress& operator=(const char* text);

  int get_ip_version() const;                 // 4, 6, or 0 when invalid
  std::uint8_t operator[](int index) const;   // octet 0..3 (IPv4) or 0..15 (IPv6); 0 outside
  const std::string& zone() const { return zone_; }   // IPv6 interface name, "" when none
  const util::Ipv6Bytes& bytes() const { return bytes_; }  // IPv4 in bytes 0..3

  // Order by version, then by the address bytes (for inclusive range tests).
  friend bool operator<(const IpAddress& lhs, const IpAddress& rhs);
  friend bool operator<=(const IpAddress& lhs, const IpAddress& rhs) { return !(rhs < lhs); }
  friend bool operator>(const IpAddress& lhs, const IpAddress& rhs) { return rhs < lhs; }
  friend bool operator>=(const IpAddress& lhs, const IpAddress& rhs) { return !(lhs < rhs); }

 protected:
  bool parseIp(const char* text);
  void setIpv4(const std::uint8_t* bytes);
  void setIpv6(const std::uint8_t* bytes, const std::string& zone);
  void formatIp();
  std::string ipText_;          // the address alone, as printed by IpAddress
  util::Ipv6Bytes bytes_{};
  std::string zone_;
};

// An IpAddress and a UDP port. Accepts "a.b.c.d", "a.b.c.d:port",
// "a.b.c.d/port", "[v6]:port", "[v6]/port", "v6/port" and plain IPv6 text;
// a missing port is 0.
class UdpAddress : public IpAddress {
 public:
  UdpAddress() = default;
  explicit UdpAddress(const char* text);
  explicit UdpAddress(const std::string& text) : UdpAddress(text.c_str()) {}
  UdpAddress(const IpAddress& ip, std::uint16_t port);
  UdpAddress& operator=(const char* text);

  // The sender of a datagram (the scope id becomes the zone; an IPv4-mapped
  // IPv6 address becomes its IPv4 address).
  static UdpAddress FromSocketAddress(const platform::SocketAddress& address);
  // The reverse: the socket address to send to (the zone's interface
  // becomes the scope id).
  platform::SocketAddress ToSocketAddress() const;

  std::uint16_t get_port() const { return port_; }
  IpAddress ip() const;                        // the address without its port

 private:
  void formatUdp();
  std::uint16_t port_ = 0;
};

// An IPX socket address: network:node/socket, the entries of the IPX
// broadcast's list (on this platform IPX is never available, see broadcast.h).
class IpxSockAddress : public Address {
 public:
  IpxSockAddress() = default;
  explicit IpxSockAddress(const char* text);
  const util::IpxText& parts() const { return parts_; }
  std::uint16_t get_socket() const { return parts_.socket.value_or(0); }

 private:
  util::IpxText parts_;
};

// Any address: built from the text of an IpxSockAddress, an UdpAddress (a
// text with a port) or an IpAddress, or copied from one.
class GenAddress : public Address {
 public:
  GenAddress() = default;
  explicit GenAddress(const char* text);
  explicit GenAddress(const Address& address);
};

// An SNMP octet string (community, values); may hold any bytes.
class OctetStr {
 public:
  OctetStr() = default;
  explicit OctetStr(const char* text) : data_(text ? text : "") {}
  explicit OctetStr(std::string data) : data_(std::move(data)) {}
  const char* get_printable() const { return data_.c_str(); }
  std::size_t len() const { return data_.size(); }
  const std::string& str() const { return data_; }

 private:
  std::string data_;
};

// The address list of a broadcast. Every member locks, so one thread may
// append while another reads size() and elements by index. An index outside
// 0..size()-1 yields an invalid (default) element.
template <typename T>
class SnmpCollection {
 public:
  SnmpCollection() = default;
  SnmpCollection(const SnmpCollection& other) : items_(other.snapshot()) {}
  SnmpCollection& operator=(const SnmpCollection& other) {
    if (this != &other) {
      std::vector<T> copy = other.snapshot();
      std::lock_guard lock(mutex_);
      items_ = std::move(copy);
    }
    return *this;
  }

  int size() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(items_.size());
  }
  T operator[](int index) const {
    std::lock_guard lock(mutex_);
    if (index < 0 || static_cast<std::size_t>(index) >= items_.size()) return T();
    return items_[static_cast<std::size_t>(index)];
  }
  SnmpCollection& operator+=(const T& item) {
    std::lock_guard lock(mutex_);
    items_.push_back(item);
    return *this;
  }
  SnmpCollection& operator+=(const SnmpCollection& other) {
    std::vector<T> copy = other.snapshot();
    std::lock_guard lock(mutex_);
    items_.insert(items_.end(), copy.begin(), copy.end());
    return *this;
  }
  // Appends `item` unless an equal element is already present; true when appended.
  bool AppendIfAbsent(const T& item) {
    std::lock_guard lock(mutex_);
    for (const T& existing : items_)
      if (existing == item) return false;
    items_.push_back(item);
    return true;
  }
  bool Contains(const T& item) const {
    std::lock_guard lock(mutex_);
    for (const T& existing : items_)
      if (existing == item) return true;
    return false;
  }
  void clear() {
    std::lock_guard lock(mutex_);
    items_.clear();
  }
  std::vector<T> snapshot() const {
    std::lock_guard lock(mutex_);
    return items_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<T> items_;
};

using UdpAddressCollection = SnmpCollection<UdpAddress>;

using GenAddressCollection = SnmpCollection<GenAddress>;

// The address text a GET takes for a list entry's printable form: cut at
// the first "/", an IPv6 one without its brackets ("[fe80::1%eth0]/161"
// gives "fe80::1%eth0"; "198.18.0.7/161" gives "198.18.0.7").
std::string QueryText(const std::string& printable);
