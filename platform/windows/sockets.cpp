// SPDX-License-Identifier: Apache-2.0
// UDP sockets on Windows (see sockets.h): Winsock 2, started once for the
// process; WSAPoll, which has no limit of 64 sockets as select has; a
// loopback datagram as the wake signal.
#include "platform/windows/winsock_api.h"

#include "platform/sockets.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "platform/native_socket_address.h"
#include "platform/windows/wide_text.h"

namespace platform {

namespace {

// Winsock's SIO_UDP_CONNRESET, which mingw's headers may lack.
constexpr ::DWORD kUdpConnectionReset = 0x9800000C;
// How many reported ICMP errors one Receive reads past.
constexpr int kResetsSkipped = 64;

SOCKET Raw(SocketHandle handle) { return static_cast<SOCKET>(handle); }

}  // namespace

// WSAStartup is never undone: the library may use sockets until it is
// unloaded, and the process ends Winsock with it.
bool StartSockets() {
  static const bool started = [] {
    WSADATA data{};
    return WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }();
  return started;
}

bool ParseIpText(IpFamily family, const std::string& text, std::uint8_t* bytes) {
  StartSockets();
  return inet_pton(NativeFamily(family), text.c_str(), bytes) == 1;
}

std::string IpText(IpFamily family, const std::uint8_t* bytes) {
  StartSockets();
  char text[INET6_ADDRSTRLEN] = {};
  if (!inet_ntop(NativeFamily(family), bytes, text, sizeof text)) return "";
  return text;
}

unsigned InterfaceIndex(const std::string& zone) {
  if (zone.empty()) return 0;
  // Windows writes zones as interface numbers ("fe80::1%12").
  if (zone.size() <= 9 && std::all_of(zone.begin(), zone.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return static_cast<unsigned>(std::stoul(zone));
  return if_nametoindex(zone.c_str());
}

std::string InterfaceName(unsigned index) {
  // The number is the zone a Windows user reads and types.
  return index != 0 ? std::to_string(index) : "";
}

std::vector<unsigned> MulticastInterfaces() {
  std::vector<unsigned> indexes;
  for (const AdapterEntry& adapter : ListAdapters(AF_INET6)) {
    if (!adapter.up || !adapter.multicast || adapter.loopback || adapter.ipv6Index == 0) continue;
    if (std::find(indexes.begin(), indexes.end(), adapter.ipv6Index) == indexes.end())
      indexes.push_back(adapter.ipv6Index);
  }
  return indexes;
}

int LastSocketError() { return WSAGetLastError(); }

std::string SocketErrorText(int error) {
  wchar_t* text = nullptr;
  ::DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                    FORMAT_MESSAGE_IGNORE_INSERTS,
                                nullptr, static_cast<::DWORD>(error), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string result = length ? FromWide(std::wstring_view(text, length)) : "error " + std::to_string(error);
  if (text) LocalFree(text);
  while (!result.empty() && (result.back() == '\n' || result.back() == '\r' || result.back() == ' '))
    result.pop_back();
  return result;
}

UdpSocket::UdpSocket(IpFamily family) : family_(family) {
  if (!StartSockets()) {
    error_ = WSAGetLastError();
    return;
  }
  SOCKET s = WSASocketW(NativeFamily(family), SOCK_DGRAM, IPPROTO_UDP, nullptr, 0, WSA_FLAG_NO_HANDLE_INHERIT);
  if (s == INVALID_SOCKET) {
    error_ = WSAGetLastError();
    return;
  }
  u_long nonBlocking = 1;
  ioctlsocket(s, FIONBIO, &nonBlocking);
  // Do not report an earlier datagram's ICMP "port unreachable" as a failed
  // receive; Receive treats it as nothing waiting where this is refused.
  BOOL report = FALSE;
  ::DWORD returned = 0;
  WSAIoctl(s, kUdpConnectionReset, &report, sizeof report, nullptr, 0, &returned, nullptr, nullptr);
  handle_ = static_cast<SocketHandle>(s);
}

void UdpSocket::Close() {
  if (handle_ != kNoSocket) closesocket(Raw(handle_));
  handle_ = kNoSocket;
}

bool UdpSocket::EnableBroadcast() {
  BOOL on = TRUE;
  return setsockopt(Raw(handle_), SOL_SOCKET, SO_BROADCAST, reinterpret_cast<const char*>(&on), sizeof on) == 0;
}

bool UdpSocket::RestrictToIpv6() {
  ::DWORD on = 1;
  return setsockopt(Raw(handle_), IPPROTO_IPV6, IPV6_V6ONLY, reinterpret_cast<const char*>(&on), sizeof on) == 0;
}

void UdpSocket::EnlargeReceiveBuffer(int bytes) {
  setsockopt(Raw(handle_), SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char*>(&bytes), sizeof bytes);
}

int UdpSocket::Bind(const SocketAddress& local) {
  sockaddr_storage native{};
  int length = ToNative(local, native);
  return bind(Raw(handle_), reinterpret_cast<sockaddr*>(&native), length) == 0 ? 0 : WSAGetLastError();
}

std::uint16_t UdpSocket::LocalPort() const {
  sockaddr_storage native{};
  int length = sizeof native;
  SocketAddress local;
  if (getsockname(Raw(handle_), reinterpret_cast<sockaddr*>(&native), &length) != 0 ||
      !FromNative(native, length, local))
    return 0;
  return local.port;
}

int UdpSocket::Connect(const SocketAddress& peer) {
  sockaddr_storage native{};
  int length = ToNative(peer, native);
  return connect(Raw(handle_), reinterpret_cast<sockaddr*>(&native), length) == 0 ? 0 : WSAGetLastError();
}

bool UdpSocket::SendTo(const std::uint8_t* data, std::size_t size, const SocketAddress& to) {
  sockaddr_storage native{};
  int length = ToNative(to, native);
  return sendto(Raw(handle_), reinterpret_cast<const char*>(data), static_cast<int>(size), 0,
                reinterpret_cast<sockaddr*>(&native), length) != SOCKET_ERROR;
}

bool UdpSocket::Send(const std::uint8_t* data, std::size_t size) {
  return send(Raw(handle_), reinterpret_cast<const char*>(data), static_cast<int>(size), 0) != SOCKET_ERROR;
}

long UdpSocket::Receive(std::uint8_t* buffer, std::size_t size, SocketAddress* from) {
  sockaddr_storage native{};
  int length = sizeof native;
  // WSAECONNRESET is an ICMP error of an earlier datagram, not this socket's
  // end (where SIO_UDP_CONNRESET was refused): each read takes one such
  // error, so read again for the datagram behind it.
  int got = SOCKET_ERROR;
  for (int attempt = 0; attempt < kResetsSkipped; ++attempt) {
    length = sizeof native;
    got = recvfrom(Raw(handle_), reinterpret_cast<char*>(buffer), static_cast<int>(size), 0,
                   reinterpret_cast<sockaddr*>(&native), &length);
    if (got != SOCKET_ERROR || WSAGetLastError() != WSAECONNRESET) break;
  }
  if (got == SOCKET_ERROR) return -1;
  if (from && !FromNative(native, length, *from)) *from = {};
  return got;
}

void WaitReadable(std::vector<SocketWait>& sockets, std::chrono::milliseconds timeout) {
  long long wait = std::clamp<long long>(timeout.count(), 0, 1 << 30);
  std::vector<WSAPOLLFD> fds;
  fds.reserve(sockets.size());
  for (SocketWait& entry : sockets) {
    entry.ready = false;
    fds.push_back(WSAPOLLFD{Raw(entry.socket), POLLRDNORM, 0});
  }
  if (fds.empty()) {
    Sleep(static_cast<::DWORD>(wait));
    return;
  }
  if (WSAPoll(fds.data(), static_cast<ULONG>(fds.size()), static_cast<INT>(wait)) <= 0) return;
  for (std::size_t i = 0; i < fds.size(); ++i)
    sockets[i].ready = (fds[i].revents & (POLLRDNORM | POLLERR | POLLHUP)) != 0;
}

// A UDP socket bound to the loopback; Raise sends it one datagram from a
// second socket, which is never read, so it stays ready.
struct WakeSignal::State {
  UdpSocket receiver{IpFamily::kIpv4};
  UdpSocket sender{IpFamily::kIpv4};
  SocketAddress address;
  std::mutex mutex;
};

WakeSignal::WakeSignal() : state_(std::make_unique<State>()) {
  State& s = *state_;
  s.address.bytes = {127, 0, 0, 1};
  if (s.receiver.ok() && s.receiver.Bind(s.address) == 0) s.address.port = s.receiver.LocalPort();
  if (s.address.port == 0) s.receiver.Close();
}

WakeSignal::~WakeSignal() = default;

SocketHandle WakeSignal::handle() const { return state_->receiver.handle(); }

void WakeSignal::Raise() {
  State& s = *state_;
  std::lock_guard lock(s.mutex);
  if (!s.receiver.ok() || !s.sender.ok()) return;
  const std::uint8_t one = 1;
  s.sender.SendTo(&one, 1, s.address);
}

}  // namespace platform
