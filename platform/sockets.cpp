// SPDX-License-Identifier: Apache-2.0
// What the socket implementations of both systems share (see sockets.h).
#include "platform/sockets.h"

#include <utility>

namespace platform {

UdpSocket::~UdpSocket() { Close(); }

UdpSocket::UdpSocket(UdpSocket&& other) noexcept
    : family_(other.family_), handle_(std::exchange(other.handle_, kNoSocket)), error_(other.error_) {}

UdpSocket& UdpSocket::operator=(UdpSocket&& other) noexcept {
  if (this != &other) {
    Close();
    family_ = other.family_;
    handle_ = std::exchange(other.handle_, kNoSocket);
    error_ = other.error_;
  }
  return *this;
}

int UdpSocket::Bind(std::uint16_t port) {
  SocketAddress any;
  any.family = family_;
  any.port = port;
  return Bind(any);
}

}  // namespace platform
