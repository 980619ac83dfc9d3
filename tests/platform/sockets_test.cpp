// SPDX-License-Identifier: Apache-2.0
// UDP sockets over the system's socket API, on the loopback only: what the
// SNMP layer relies on, on Linux as under Winsock.
#include "platform/sockets.h"

#include <chrono>
#include <cstdint>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/network_interfaces.h"

namespace {

using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

platform::SocketAddress Loopback(std::uint16_t port) {
  platform::SocketAddress address;
  address.bytes = {127, 0, 0, 1};
  address.port = port;
  return address;
}

// A socket bound to a free port.
struct Bound {
  platform::UdpSocket socket{platform::IpFamily::kIpv4};
  std::uint16_t port = 0;
  Bound() {
    if (socket.ok() && socket.Bind(0) == 0) port = socket.LocalPort();
  }
};

// Waits for the socket and reads one datagram; false on a time-out, and
// false too when the socket was ready but the read gave nothing.
bool ReceiveOne(platform::UdpSocket& socket, std::string& text, platform::SocketAddress* from = nullptr) {
  std::vector<std::uint8_t> buffer(2048);
  for (const auto until = Clock::now() + milliseconds(5000); Clock::now() < until;) {
    std::vector<platform::SocketWait> waits{{socket.handle()}};
    platform::WaitReadable(waits, milliseconds(200));
    if (!waits[0].ready) continue;
    const long length = socket.Receive(buffer.data(), buffer.size(), from);
    if (length < 0) return false;
    text.assign(buffer.begin(), buffer.begin() + length);
    return true;
  }
  return false;
}

bool Send(platform::UdpSocket& socket, const std::string& text, std::uint16_t port) {
  return socket.SendTo(reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), Loopback(port));
}

}  // namespace

TEST(Sockets, NumericTextsRoundTripAndRejectOtherFamilies) {
  struct Case {
    platform::IpFamily family;
    const char* text;
    bool valid;
    const char* printed;
  };
  const Case cases[] = {
      {platform::IpFamily::kIpv4, "192.168.1.20", true, "192.168.1.20"},
      {platform::IpFamily::kIpv4, "255.255.255.255", true, "255.255.255.255"},
      {platform::IpFamily::kIpv4, "fe80::1", false, ""},
      {platform::IpFamily::kIpv4, "1.2.3", false, ""},
      {platform::IpFamily::kIpv6, "FF02:0:0:0:0:0:0:1", true, "ff02::1"},
      {platform::IpFamily::kIpv6, "2001:db8::a:0:0:1", true, "2001:db8::a:0:0:1"},
      {platform::IpFamily::kIpv6, "10.0.0.1", false, ""},
      {platform::IpFamily::kIpv6, "fe80::1%eth0", false, ""},
  };
  for (const Case& c : cases) {
    std::uint8_t bytes[16] = {};
    EXPECT_EQ(platform::ParseIpText(c.family, c.text, bytes), c.valid) << c.text;
    if (c.valid) {
      EXPECT_EQ(platform::IpText(c.family, bytes), c.printed) << c.text;
    }
  }
}

TEST(Sockets, DatagramArrivesWholeWithItsSender) {
  Bound receiver, sender;
  ASSERT_NE(receiver.port, 0);
  ASSERT_NE(sender.port, 0);
  ASSERT_TRUE(Send(sender.socket, "answer", receiver.port));
  std::string text;
  platform::SocketAddress from;
  ASSERT_TRUE(ReceiveOne(receiver.socket, text, &from));
  EXPECT_EQ(text, "answer");
  EXPECT_EQ(from.family, platform::IpFamily::kIpv4);
  EXPECT_EQ(from.bytes[0], 127);
  EXPECT_EQ(from.bytes[3], 1);
  EXPECT_EQ(from.port, sender.port);
  // Nothing more waits: a read says so at once instead of blocking.
  std::uint8_t buffer[16];
  EXPECT_EQ(receiver.socket.Receive(buffer, sizeof buffer), -1);
}

// A datagram to a port nobody holds draws an ICMP "port unreachable"; Windows
// reports it to the next receive on the same socket (WSAECONNRESET; Wine 8
// does not). The answers of the other peers must still come through, at the
// first read after the wait, as a broadcast's do.
TEST(Sockets, PortUnreachableDoesNotHideTheNextAnswer) {
  Bound collector, peer;
  std::uint16_t closedPort = 0;
  {
    Bound gone;
    closedPort = gone.port;
  }
  ASSERT_NE(closedPort, 0);
  for (int round = 0; round < 3; ++round) {
    ASSERT_TRUE(Send(collector.socket, "request", closedPort));
    std::this_thread::sleep_for(milliseconds(50));  // the ICMP error comes back
    ASSERT_TRUE(Send(peer.socket, "answer " + std::to_string(round), collector.port));
    std::string text;
    ASSERT_TRUE(ReceiveOne(collector.socket, text)) << "round " << round;
    EXPECT_EQ(text, "answer " + std::to_string(round));
  }
}

// More sockets than select's 64 on Windows: the one that holds a datagram
// is reported, and only it.
TEST(Sockets, WaitFindsTheReadySocketAmongMoreThanSixtyFour) {
  constexpr int kSockets = 100;
  std::vector<Bound> sockets(kSockets);
  Bound sender;
  std::vector<platform::SocketWait> waits;
  for (Bound& b : sockets) {
    ASSERT_NE(b.port, 0);
    waits.push_back({b.socket.handle()});
  }
  ASSERT_TRUE(Send(sender.socket, "x", sockets[kSockets - 3].port));
  bool seen = false;
  for (int attempt = 0; attempt < 25 && !seen; ++attempt) {
    platform::WaitReadable(waits, milliseconds(200));
    seen = waits[kSockets - 3].ready;
  }
  ASSERT_TRUE(seen);
  for (int i = 0; i < kSockets; ++i) {
    if (i != kSockets - 3) {
      EXPECT_FALSE(waits[i].ready) << i;
    }
  }
}

// A raise from another thread ends a long wait early, and the signal stays
// ready for the waits after it.
TEST(Sockets, WakeSignalEndsAWaitFromAnotherThread) {
  platform::WakeSignal wake;
  ASSERT_NE(wake.handle(), platform::kNoSocket);
  Bound idle;
  std::vector<platform::SocketWait> waits{{idle.socket.handle()}, {wake.handle()}};
  const auto start = Clock::now();
  std::thread raiser([&] {
    std::this_thread::sleep_for(milliseconds(100));
    wake.Raise();
  });
  platform::WaitReadable(waits, milliseconds(20000));
  raiser.join();
  EXPECT_TRUE(waits[1].ready);
  EXPECT_FALSE(waits[0].ready);
  EXPECT_LT(Clock::now() - start, milliseconds(10000));
  platform::WaitReadable(waits, milliseconds(0));
  EXPECT_TRUE(waits[1].ready);
}

// The interface list holds the loopback's IPv4 address with its mask.
TEST(NetworkInterfaces, LoopbackIsListedWithItsMask) {
  bool found = false;
  for (const platform::InterfaceAddress& address : platform::ListInterfaceAddresses()) {
    if (address.ipv6 || address.numericText != "127.0.0.1") continue;
    found = true;
    EXPECT_TRUE(address.loopback);
    EXPECT_EQ(address.netmask, "255.0.0.0");
    EXPECT_EQ(address.bytes[0], 127);
  }
  EXPECT_TRUE(found);
  EXPECT_GT(platform::SystemMajorVersion(), 0);
}

// Each interface an all-nodes request goes out on is listed once, and its
// zone text (a name on Linux, a number on Windows) fits an address text and
// leads back to it: the zone of a link-local answer reaches the same device.
TEST(NetworkInterfaces, MulticastInterfacesRoundTripThroughTheirZones) {
  std::set<unsigned> seen;
  for (unsigned index : platform::MulticastInterfaces()) {
    EXPECT_TRUE(seen.insert(index).second) << index;
    const std::string zone = platform::InterfaceName(index);
    EXPECT_FALSE(zone.empty()) << index;
    EXPECT_LE(zone.size(), platform::kMaxZoneLength) << zone;
    EXPECT_EQ(zone.find_first_of(" %[]/"), std::string::npos) << zone;
    EXPECT_EQ(platform::InterfaceIndex(zone), index) << zone;
  }
  EXPECT_EQ(platform::InterfaceIndex(""), 0u);
}
