// SPDX-License-Identifier: Apache-2.0
// Socket address conversions (see native_socket_address.h).
#include "platform/native_socket_address.h"

#include <cstring>

namespace platform {

// Converts addresses between the portable form and the system's socket structures, both ways.
// Ports change between host and network byte order, while address bytes are copied unchanged.
// ToNative's result is the length of the structure it filled, not of the whole storage.
int ToNative(const SocketAddress& address, sockaddr_storage& native) {
  native = {};
  if (address.family == IpFamily::kIpv4) {
    auto* in = reinterpret_cast<sockaddr_in*>(&native);
    in->sin_family = AF_INET;
    in->sin_port = htons(address.port);
    std::memcpy(&in->sin_addr, address.bytes.data(), 4);
    return sizeof *in;
  }
  auto* in6 = reinterpret_cast<sockaddr_in6*>(&native);
  in6->sin6_family = AF_INET6;
  in6->sin6_port = htons(address.port);
  std::memcpy(&in6->sin6_addr, address.bytes.data(), 16);
  in6->sin6_scope_id = address.scopeId;
  return sizeof *in6;
}

bool FromNative(const sockaddr_storage& native, int length, SocketAddress& address) {
  // The IPv4 branch sets no family, so it keeps the one this reset gives.
  address = {};
  if (native.ss_family == AF_INET && length >= static_cast<int>(sizeof(sockaddr_in))) {
    const auto* in = reinterpret_cast<const sockaddr_in*>(&native);
    std::memcpy(address.bytes.data(), &in->sin_addr, 4);
    address.port = ntohs(in->sin_port);
    return true;
  }
  // The length must cover the whole structure before its fields are read: AF_INET6 with length 16
  // is refused.
  if (native.ss_family == AF_INET6 && length >= static_cast<int>(sizeof(sockaddr_in6))) {
    const auto* in6 = reinterpret_cast<const sockaddr_in6*>(&native);
    address.family = IpFamily::kIpv6;
    std::memcpy(address.bytes.data(), &in6->sin6_addr, 16);
    address.port = ntohs(in6->sin6_port);
    address.scopeId = in6->sin6_scope_id;
    return true;
  }
  return false;
}

}  // namespace platform
