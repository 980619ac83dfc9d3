// SPDX-License-Identifier: Apache-2.0
// The broadcast transport (see broadcast_socket.h).
//
// One pass: build the request once, send it to the target (an IPv6
// multicast group once per interface that is up and can multicast), again
// every second of the pass, and read datagrams until the deadline or a stop:
// each well-formed answer from the target's port adds its sender to the
// list, once per pass. Every device answers every copy it receives, so a
// sender with fewer answers than copies sent shows that the link lost some.
#include "snmp/broadcast_socket.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/trace.h"
#include "snmp/probe_message.h"
#include "snmp/v3_engine_cache.h"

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

// A wake signal that is raised when a stop is requested. The callback is
// removed (waiting for a running one) before the signal goes.
class StopSignal {
 public:
  explicit StopSignal(std::stop_token stop) {
    if (wake_.handle() != platform::kNoSocket)
      callback_.emplace(std::move(stop), [this] { wake_.Raise(); });
  }
  ~StopSignal() { callback_.reset(); }
  platform::SocketHandle handle() const { return wake_.handle(); }

 private:
  platform::WakeSignal wake_;
  std::optional<std::stop_callback<std::function<void()>>> callback_;
};

}  // namespace

Snmp::Snmp(int& status, std::uint16_t port, bool bindIPv6)
    : socket_(bindIPv6 ? platform::IpFamily::kIpv6 : platform::IpFamily::kIpv4), ipv6_(bindIPv6) {
  status = 0;
  if (!socket_.ok()) {
    status = socket_.error();
    return;
  }
  socket_.EnlargeReceiveBuffer(kReceiveBufferBytes);
  if (bindIPv6)
    socket_.RestrictToIpv6();
  else
    socket_.EnableBroadcast();
  status = socket_.Bind(port);
  if (status != 0) socket_.Close();
}

Snmp::Snmp(int& status, const IpxSockAddress&) {
  // The systems this runs on offer no IPX sockets (Linux and Windows removed
  // the protocol).
  status = -1;
}

Snmp::~Snmp() = default;

int Snmp::broadcast_discovery(UdpAddressCollection& addresses, int timeoutSeconds, const UdpAddress& target,
                              snmp_version version, const OctetStr* community, std::stop_token stop,
                              snmp::V3EngineCache* engines) {
  if (!socket_.ok() || !target.valid() || (version != version1 && version != version3)) return -1;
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
    platform::SocketAddress to = target.ToSocketAddress();
    if (ipv6_) {
      std::vector<unsigned> interfaces;
      if (target.bytes()[0] == 0xff && target.zone().empty())
        interfaces = platform::MulticastInterfaces();
      else
        interfaces.push_back(platform::InterfaceIndex(target.zone()));
      for (unsigned index : interfaces) {
        to.scopeId = index;
        if (socket_.SendTo(request.data(), request.size(), to))
          ++sent;
        else
          platform::Trace("IPv6 broadcast on interface %u failed: %s", index,
                          platform::SocketErrorText(platform::LastSocketError()).c_str());
      }
    } else {
      if (socket_.SendTo(request.data(), request.size(), to))
        ++sent;
      else
        platform::Trace("IPv4 broadcast failed: %s", platform::SocketErrorText(platform::LastSocketError()).c_str());
    }
    return sent;
  };
  const int sent = send();
  if (sent == 0) return -1;
  int copies = 1;

  // Collect answers until the deadline or a stop.
  StopSignal stopSignal(stop);
  std::map<std::string, int> answers;  // per sender
  const auto start = std::chrono::steady_clock::now();
  const auto deadline = start + std::chrono::seconds(std::max(0, timeoutSeconds));
  auto nextSend = start + kResendInterval;
  std::vector<std::uint8_t> buffer(65536);
  while (!stop.stop_requested()) {
    auto now = std::chrono::steady_clock::now();
    if (now >= deadline) break;
    if (now >= nextSend) {
      if (send() > 0) ++copies;
      nextSend += kResendInterval;
    }
    auto remaining =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::min(deadline, nextSend) - now).count() + 1;
    std::vector<platform::SocketWait> waits{{socket_.handle()}};
    if (stopSignal.handle() != platform::kNoSocket) waits.push_back({stopSignal.handle()});
    platform::WaitReadable(waits, std::chrono::milliseconds(std::min<long long>(remaining, 1000)));
    if (!waits[0].ready) continue;
    platform::SocketAddress from;
    const long length = socket_.Receive(buffer.data(), buffer.size(), &from);
    if (length <= 0) continue;
    UdpAddress sender = UdpAddress::FromSocketAddress(from);
    if (!sender.valid() || sender.get_port() != target.get_port()) continue;
    if (!snmp::IsAnswer(buffer.data(), static_cast<std::size_t>(length), wireVersion, id)) continue;
    // The latest copy's REPORT has the device's freshest time.
    snmp::V3Engine engine;
    if (engines && version == version3 &&
        snmp::ReadV3Engine(buffer.data(), static_cast<std::size_t>(length), id, engine))
      engines->Store(QueryText(sender.get_printable()), engine);
    if (++answers[sender.get_printable()] == 1) addresses += sender;
  }
  // Each copy went out at least a second before the deadline, time enough
  // for its answers on any link the lab or a LAN has.
  missedAnswers_ = 0;
  for (const auto& [sender, count] : answers) missedAnswers_ += std::max(0, copies - count);
  return 0;
}

int Snmp::broadcast_discovery(GenAddressCollection&, int, const IpxSockAddress&, snmp_version, const OctetStr*,
                              std::stop_token) {
  return -1;  // no IPX transport (see the constructor)
}
