// SPDX-License-Identifier: Apache-2.0
// Conversions between platform::SocketAddress and the system's socket
// addresses, for the socket implementations of both systems: the system's
// socket headers (BSD or Winsock) and the two conversions over them.
#pragma once

#if defined(_WIN32)
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <netinet/in.h>
#include <sys/socket.h>
#endif

#include "platform/sockets.h"

namespace platform {

// AF_INET or AF_INET6.
inline int NativeFamily(IpFamily family) { return family == IpFamily::kIpv4 ? AF_INET : AF_INET6; }

// The system's form of `address`, and its length.
int ToNative(const SocketAddress& address, sockaddr_storage& native);
// False (and `address` cleared) for a family other than IPv4 and IPv6 or a
// length too short for its family.
bool FromNative(const sockaddr_storage& native, int length, SocketAddress& address);

}  // namespace platform
