// SPDX-License-Identifier: Apache-2.0
// The broadcast transport (see broadcast_socket.h).
//
// One pass: build the request once, send it to the target (an IPv6
// multicast group once per interface that is up and can multicast), again
// every second of the pass, and read datagrams until the deadline or a stop:
// each well-formed answer from the target's port adds its sender to the
// list, once per pass.
#include "snmp/broadcast_socket.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "snmp/probe_message.h"
#include "platform/trace.h"

namespace {

// A pass sends its request again at this interval (the same request ID:
// an answer to any copy counts, and each address still enters once).
constexpr auto kResendInterval = std::chrono::seconds(1);

// The receive buffer: a whole subnet answering a broadcast at once (256
// answers, each taking up to about 2 KB of kernel memory) must fit.
constexpr int kReceiveBufferBytes = 1 << 20;

std::int32_t RandomId() {
  static thread_local std::mt19937 generator{std::random_device{}()};
  return static_cast<std::int32_t>(generator() & 0x7fffffff);
}

// Indexes of the interfaces that are up, can multicast and are not loopback.
std::vector<unsigned> MulticastInterfaces() {
  std::vector<unsigned> indexes;
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return indexes;
  for (ifaddrs* entry = list; entry; entry = entry->ifa_next) {
    unsigned flags = entry->ifa_flags;
    if (!(flags & IFF_UP) || !(flags & IFF_MULTICAST) || (flags & IFF_LOOPBACK)) continue;
    unsigned index = if_nametoindex(entry->ifa_name);
    if (index == 0) continue;
    bool known = false;
    for (unsigned existing : indexes) known = known || existing == index;
    if (!known) indexes.push_back(index);
  }
  freeifaddrs(list);
  return indexes;
}

// An eventfd that becomes readable when a stop is requested. The callback
// is removed (waiting for a running one) before the descriptor is closed.
class StopSignal {
 public:
  explicit StopSignal(std::stop_token stop) : fd_(std::make_shared<EventFd>()) {
    if (fd_->fd >= 0)
      // The callback owns the descriptor too: whichever side lets go last
      // closes it, so a stop that fires while the pass ends never writes
      // into a closed (or reused) descriptor.
      callback_.emplace(std::move(stop), [fd = fd_] {
        std::uint64_t one = 1;
        (void)!write(fd->fd, &one, sizeof one);
      });
  }
  ~StopSignal() { callback_.reset(); }
  int fd() const { return fd_->fd; }

 private:
  struct EventFd {
    EventFd() : fd(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}
    ~EventFd() {
      if (fd >= 0) close(fd);
    }
    EventFd(const EventFd&) = delete;
    EventFd& operator=(const EventFd&) = delete;
    int fd;
  };
  std::shared_ptr<EventFd> fd_;
  std::optional<std::stop_callback<std::function<void()>>> callback_;
};

}  // namespace

Snmp::Snmp(int& status, std::uint16_t port, bool bindIPv6) : ipv6_(bindIPv6) {
  status = 0;
  fd_ = socket(bindIPv6 ? AF_INET6 : AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd_ < 0) {
    status = errno;
    return;
  }
  int on = 1;
  // SO_RCVBUF is capped by net.core.rmem_max; a process that may (root)
  // takes the size regardless.
  int size = kReceiveBufferBytes;
  if (setsockopt(fd_, SOL_SOCKET, SO_RCVBUFFORCE, &size, sizeof size) != 0)
    setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
  int bound;
  if (bindIPv6) {
    setsockopt(fd_, IPPROTO_IPV6, IPV6_V6ONLY, &on, sizeof on);
    sockaddr_in6 local{};
    local.sin6_family = AF_INET6;
    local.sin6_port = htons(port);
    bound = bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local);
  } else {
    setsockopt(fd_, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(port);
    bound = bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local);
  }
  if (bound != 0) {
    status = errno;
    close(fd_);
    fd_ = -1;
  }
}

Snmp::Snmp(int& status, const IpxSockAddress&) {
  // This platform offers no IPX sockets (Linux removed the protocol).
  status = EAFNOSUPPORT;
}

Snmp::~Snmp() {
  if (fd_ >= 0) close(fd_);
}

int Snmp::broadcast_discovery(UdpAddressCollection& addresses, int timeoutSeconds, const UdpAddress& target,
                              snmp_version version, const OctetStr* community, std::stop_token stop) {
  if (fd_ < 0 || !target.valid() || (version != version1 && version != version3)) return -1;
  if ((target.get_ip_version() == 6) != ipv6_) return -1;
  if (version == version1 && community == nullptr) return -1;

  const std::int32_t id = RandomId();
  const int wireVersion = version == version1 ? 0 : 3;
  const std::vector<std::uint8_t> request =
      version == version1 ? snmp::BuildV1Get(community->str(), id) : snmp::BuildV3Probe(id, RandomId());

  // Send (again at every resend point, so that a pass survives a lost
  // request or a lost answer).
  auto send = [&] {
    int sent = 0;
    sockaddr_storage to{};
    const socklen_t length = target.ToSocketAddress(to);
    if (ipv6_) {
      auto* to6 = reinterpret_cast<sockaddr_in6*>(&to);
      std::vector<unsigned> interfaces;
      if (IN6_IS_ADDR_MULTICAST(&to6->sin6_addr) && target.zone().empty())
        interfaces = MulticastInterfaces();
      else
        interfaces.push_back(to6->sin6_scope_id);
      for (unsigned index : interfaces) {
        to6->sin6_scope_id = index;
        if (sendto(fd_, request.data(), request.size(), 0, reinterpret_cast<sockaddr*>(&to), length) >= 0)
          ++sent;
        else
          platform::Trace("IPv6 broadcast on interface %u failed: %s", index, std::strerror(errno));
      }
    } else {
      if (sendto(fd_, request.data(), request.size(), 0, reinterpret_cast<sockaddr*>(&to), length) >= 0)
        ++sent;
      else
        platform::Trace("IPv4 broadcast failed: %s", std::strerror(errno));
    }
    return sent;
  };
  const int sent = send();
  if (sent == 0) return -1;

  // Collect answers until the deadline or a stop.
  StopSignal stopSignal(stop);
  std::set<std::string> seen;
  const auto start = std::chrono::steady_clock::now();
  const auto deadline = start + std::chrono::seconds(std::max(0, timeoutSeconds));
  auto nextSend = start + kResendInterval;
  std::vector<std::uint8_t> buffer(65536);
  while (!stop.stop_requested()) {
    auto now = std::chrono::steady_clock::now();
    if (now >= deadline) break;
    if (now >= nextSend) {
      send();
      nextSend += kResendInterval;
    }
    auto remaining =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::min(deadline, nextSend) - now).count() + 1;
    pollfd fds[2] = {{fd_, POLLIN, 0}, {stopSignal.fd(), POLLIN, 0}};
    int ready = poll(fds, stopSignal.fd() >= 0 ? 2 : 1, static_cast<int>(std::min<long long>(remaining, 1000)));
    if (ready < 0 && errno != EINTR) break;
    if (ready <= 0 || !(fds[0].revents & POLLIN)) continue;
    sockaddr_storage from{};
    socklen_t fromLength = sizeof from;
    ssize_t length = recvfrom(fd_, buffer.data(), buffer.size(), MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from),
                              &fromLength);
    if (length <= 0) continue;
    UdpAddress sender = UdpAddress::FromSocketAddress(reinterpret_cast<sockaddr*>(&from), fromLength);
    if (!sender.valid() || sender.get_port() != target.get_port()) continue;
    if (!snmp::IsAnswer(buffer.data(), static_cast<std::size_t>(length), wireVersion, id)) continue;
    if (seen.insert(sender.get_printable()).second) addresses += sender;
  }
  return 0;
}

int Snmp::broadcast_discovery(GenAddressCollection&, int, const IpxSockAddress&, snmp_version, const OctetStr*,
                              std::stop_token) {
  return -1;  // no IPX transport (see the constructor)
}
