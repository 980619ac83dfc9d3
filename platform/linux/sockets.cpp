// SPDX-License-Identifier: Apache-2.0
// UDP sockets on Linux (see sockets.h): BSD sockets, poll and an eventfd.
#include "platform/sockets.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <ifaddrs.h>
#include <poll.h>
#include <unistd.h>

#include <arpa/inet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/eventfd.h>
#include <sys/socket.h>

#include "platform/native_socket_address.h"

namespace platform {

// Wraps non-blocking UDP sockets, address and interface lookups, and a wake-up descriptor that can
// be waited on beside the sockets. A UdpSocket is created, optionally configured, then bound or
// connected; WaitReadable marks which handles have something to collect, and Receive takes one
// datagram at a time without blocking. Socket addresses pass through ToNative and FromNative on
// their way to and from the kernel. The assertion holds because IF_NAMESIZE counts the terminating
// null and kMaxZoneLength does not.
static_assert(kMaxZoneLength + 1 == IF_NAMESIZE);

bool StartSockets() { return true; }

bool ParseIpText(IpFamily family, const std::string& text, std::uint8_t* bytes) {
  // inet_pton gives 0 for malformed text and -1 for an unsupported family, so only 1 counts. It
  // writes 4 bytes for IPv4 and 16 for IPv6, which the caller's buffer must hold.
  return inet_pton(NativeFamily(family), text.c_str(), bytes) == 1;
}

std::string IpText(IpFamily family, const std::uint8_t* bytes) {
  char text[INET6_ADDRSTRLEN] = {};
  if (!inet_ntop(NativeFamily(family), bytes, text, sizeof text)) return "";
  return text;
}

// 0 means both "no zone" and "no interface of that name"; real indexes start at 1.
unsigned InterfaceIndex(const std::string& zone) { return zone.empty() ? 0 : if_nametoindex(zone.c_str()); }

std::string InterfaceName(unsigned index) {
  char name[IF_NAMESIZE] = {};
  return index != 0 && if_indextoname(index, name) ? name : "";
}

std::vector<unsigned> MulticastInterfaces() {
  std::vector<unsigned> indexes;
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return indexes;
  for (ifaddrs* entry = list; entry; entry = entry->ifa_next) {
    unsigned flags = entry->ifa_flags;
    if (!(flags & IFF_UP) || !(flags & IFF_MULTICAST) || (flags & IFF_LOOPBACK)) continue;
    unsigned index = if_nametoindex(entry->ifa_name);
    if (index == 0) continue;
    // getifaddrs lists one entry per address, so an interface with an IPv4 and an IPv6 address
    // turns up more than once; its index is kept once.
    bool known = false;
    for (unsigned existing : indexes) known = known || existing == index;
    if (!known) indexes.push_back(index);
  }
  freeifaddrs(list);
  return indexes;
}

// Must be called straight after the failing call, since a later library call may overwrite errno.
int LastSocketError() { return errno; }

std::string SocketErrorText(int error) { return std::strerror(error); }

UdpSocket::UdpSocket(IpFamily family) : family_(family) {
  int fd = socket(NativeFamily(family), SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0)
    error_ = errno;
  else
    handle_ = fd;
}

void UdpSocket::Close() {
  if (handle_ != kNoSocket) close(static_cast<int>(handle_));
  // The reset makes a second Close do nothing instead of closing a descriptor number that may have
  // been reused.
  handle_ = kNoSocket;
}

bool UdpSocket::EnableBroadcast() {
  int on = 1;
  return setsockopt(static_cast<int>(handle_), SOL_SOCKET, SO_BROADCAST, &on, sizeof on) == 0;
}

bool UdpSocket::RestrictToIpv6() {
  int on = 1;
  return setsockopt(static_cast<int>(handle_), IPPROTO_IPV6, IPV6_V6ONLY, &on, sizeof on) == 0;
}

void UdpSocket::EnlargeReceiveBuffer(int bytes) {
  // SO_RCVBUF is capped by net.core.rmem_max; a process that may (root)
  // takes the size regardless.
  if (setsockopt(static_cast<int>(handle_), SOL_SOCKET, SO_RCVBUFFORCE, &bytes, sizeof bytes) != 0)
    setsockopt(static_cast<int>(handle_), SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes);
}

int UdpSocket::Bind(const SocketAddress& local) {
  sockaddr_storage native{};
  socklen_t length = ToNative(local, native);
  return bind(static_cast<int>(handle_), reinterpret_cast<sockaddr*>(&native), length) == 0 ? 0 : errno;
}

// After a bind to port 0 this yields the port the kernel picked; 0 means it could not be
// determined.
std::uint16_t UdpSocket::LocalPort() const {
  sockaddr_storage native{};
  socklen_t length = sizeof native;
  SocketAddress local;
  if (getsockname(static_cast<int>(handle_), reinterpret_cast<sockaddr*>(&native), &length) != 0 ||
      !FromNative(native, length, local))
    return 0;
  return local.port;
}

// Connecting a UDP socket sends nothing: it fixes the destination that Send relies on and makes
// the kernel drop datagrams from other peers.
int UdpSocket::Connect(const SocketAddress& peer) {
  sockaddr_storage native{};
  socklen_t length = ToNative(peer, native);
  return connect(static_cast<int>(handle_), reinterpret_cast<sockaddr*>(&native), length) == 0 ? 0 : errno;
}

bool UdpSocket::SendTo(const std::uint8_t* data, std::size_t size, const SocketAddress& to) {
  sockaddr_storage native{};
  socklen_t length = ToNative(to, native);
  return sendto(static_cast<int>(handle_), data, size, 0, reinterpret_cast<sockaddr*>(&native), length) >= 0;
}

bool UdpSocket::Send(const std::uint8_t* data, std::size_t size) {
  return send(static_cast<int>(handle_), data, size, 0) >= 0;
}

// A result of 0 is an empty datagram, not an end of stream; -1 also covers "nothing waiting". A
// datagram longer than `size` is cut and its remainder lost.
long UdpSocket::Receive(std::uint8_t* buffer, std::size_t size, SocketAddress* from) {
  sockaddr_storage native{};
  socklen_t length = sizeof native;
  ssize_t got = recvfrom(static_cast<int>(handle_), buffer, size, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&native),
                         &length);
  if (got < 0) return -1;
  if (from && !FromNative(native, length, *from)) *from = {};
  return static_cast<long>(got);
}

void WaitReadable(std::vector<SocketWait>& sockets, std::chrono::milliseconds timeout) {
  std::vector<pollfd> fds;
  fds.reserve(sockets.size());
  for (SocketWait& entry : sockets) {
    entry.ready = false;
    fds.push_back(pollfd{static_cast<int>(entry.socket), POLLIN, 0});
  }
  // A negative time-out would make poll wait forever, so -5 becomes 0, an immediate check. The cap
  // of 1 << 30 ms, about 12 days, keeps the value within an int.
  long long wait = std::max<long long>(timeout.count(), 0);
  if (poll(fds.data(), fds.size(), static_cast<int>(std::min<long long>(wait, 1 << 30))) <= 0) return;
  // An error counts as ready too, so that the next Receive collects it. Entries of `fds` and
  // `sockets` share their index.
  for (std::size_t i = 0; i < fds.size(); ++i) sockets[i].ready = (fds[i].revents & (POLLIN | POLLERR)) != 0;
}

// The eventfd is shared with nothing else: Raise writes into it while it is
// open; the owner closes it only after every Raise has returned (the stop
// callbacks that call it are removed first).
struct WakeSignal::State {
  int fd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
};

WakeSignal::WakeSignal() : state_(std::make_unique<State>()) {}

WakeSignal::~WakeSignal() {
  if (state_->fd >= 0) close(state_->fd);
}

SocketHandle WakeSignal::handle() const { return state_->fd >= 0 ? state_->fd : kNoSocket; }

void WakeSignal::Raise() {
  std::uint64_t one = 1;
  // Adds 1 to the eventfd's counter, which makes handle() readable until the counter is read, so a
  // Raise before the wait begins is not lost.
  if (state_->fd >= 0) (void)!write(state_->fd, &one, sizeof one);
}

}  // namespace platform
