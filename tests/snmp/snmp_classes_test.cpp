// SPDX-License-Identifier: Apache-2.0
// The SNMP layer's address classes, the address list, and the reader that
// decides which datagrams count as broadcast answers.
#include <atomic>
#include <optional>
#include <random>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "platform/sockets.h"
#include "snmp/address_classes.h"
#include "snmp/broadcast.h"
#include "snmp/printer_name_check.h"
#include "snmp/probe_message.h"

namespace {

TEST(SnmpAddress, ParsesAndPrints) {
  struct Case {
    const char* text;
    const char* ip;    // IpAddress printable, nullptr: invalid
    const char* udp;   // UdpAddress printable, nullptr: invalid
  };
  const Case cases[] = {
      {"198.18.0.7", "198.18.0.7", "198.18.0.7/0"},
      {"255.255.255.255:161", nullptr, "255.255.255.255/161"},
      {"198.18.0.7/161", nullptr, "198.18.0.7/161"},
      {"FF02::1/161", nullptr, "[ff02::1]/161"},
      {"[fe80::D:2%eth0]/161", nullptr, "[fe80::d:2%eth0]/161"},
      {"[2001:db8::2]:162", nullptr, "[2001:db8::2]/162"},
      {"fe80::d:2%eth0", "fe80::d:2%eth0", "[fe80::d:2%eth0]/0"},
      {"2001:0db8:0000:0000:0000:0000:0000:0001", "2001:db8::1", "[2001:db8::1]/0"},
      {"1.2.3", nullptr, nullptr},
      {"256.1.1.1", nullptr, nullptr},
      {"01.2.3.4", nullptr, nullptr},
      {"printer.example", nullptr, nullptr},   // never resolved
      {"198.18.0.7:", nullptr, nullptr},
      {"198.18.0.7:70000", nullptr, nullptr},
      {"[fe80::1", nullptr, nullptr},
      {"fe80::1%", nullptr, nullptr},
      {"", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    IpAddress ip(c.text);
    UdpAddress udp(c.text);
    EXPECT_EQ(ip.valid(), c.ip != nullptr) << c.text;
    if (c.ip) {
      EXPECT_STREQ(ip.get_printable(), c.ip) << c.text;
    }
    EXPECT_EQ(udp.valid(), c.udp != nullptr) << c.text;
    if (c.udp) {
      EXPECT_STREQ(udp.get_printable(), c.udp) << c.text;
    }
  }
  EXPECT_FALSE(IpAddress(nullptr).valid());
  // An over-long text without dots must come out invalid too.
  EXPECT_FALSE(UdpAddress(std::string(200, '1')).valid());
}

TEST(SnmpAddress, OctetsOrderAndEquality) {
  IpAddress from("10.1.4.0"), inside("10.1.6.9"), to("10.1.7.255");
  EXPECT_EQ(inside[0], 10);
  EXPECT_EQ(inside[3], 9);
  EXPECT_EQ(inside[4], 0);    // outside the address
  EXPECT_EQ(inside[-1], 0);
  // The third octet decides here: 4 < 6 < 7, so the 9 and the 255 behind it do not matter. An
  // address range test is built from these two comparisons.
  EXPECT_TRUE(from <= inside && inside <= to);
  EXPECT_FALSE(IpAddress("10.1.8.0") <= to);
  EXPECT_TRUE(IpAddress("10.1.6.9") == inside);
  EXPECT_FALSE(IpAddress("10.1.6.9") == UdpAddress("10.1.6.9/161"));  // printable forms differ
  EXPECT_TRUE(UdpAddress("10.1.6.9:161") == UdpAddress("10.1.6.9/161"));
  // Two invalid addresses compare equal, so equality alone does not show that either one is valid.
  EXPECT_TRUE(IpAddress() == IpAddress("bad"));
  // ip() drops the port and the brackets but keeps the zone, which a link-local address needs to
  // be reachable.
  EXPECT_STREQ(UdpAddress("[fe80::1%eth0]/161").ip().get_printable(), "fe80::1%eth0");
}

// The socket address a request goes to is the address it was given: port,
// bytes and, for a link-local IPv6 address, the zone's interface.
TEST(SnmpAddress, SocketAddressRoundTrip) {
  // The zone names the loopback interface, number 1 on both systems; its
  // text differs by system ("lo" on Linux, the number on Windows).
  const std::string zone = platform::InterfaceName(1);
  ASSERT_FALSE(zone.empty());
  const std::string cases[] = {"198.18.0.7/161", "255.255.255.255/161", "[2001:db8::2]/162",
                               "[fe80::d:2%" + zone + "]/161", "[ff02::1]/161"};
  for (const std::string& text : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(UdpAddress::FromSocketAddress(UdpAddress(text.c_str()).ToSocketAddress()).get_printable(), text);
  }
}

TEST(SnmpAddress, IpxAndGeneric) {
  IpxSockAddress ipx(snmp::kIpxBroadcastTarget);
  ASSERT_TRUE(ipx.valid());
  EXPECT_EQ(ipx.get_socket(), 36879);
  EXPECT_STREQ(ipx.get_printable(), "00000000:ffffffffffff/36879");
  EXPECT_FALSE(IpxSockAddress("").valid());

  // GenAddress picks the kind of address from the text alone. A bare IP stays an IP address: it
  // prints without the "/0" that UdpAddress would add.
  EXPECT_EQ(GenAddress("00000000:ffffffffffff/36879").type(), Address::Type::kIpx);
  EXPECT_STREQ(GenAddress("198.18.0.2/161").get_printable(), "198.18.0.2/161");
  EXPECT_STREQ(GenAddress("198.18.0.2").get_printable(), "198.18.0.2");
  EXPECT_STREQ(GenAddress("fe80::1").get_printable(), "fe80::1");
  EXPECT_FALSE(GenAddress("nonsense").valid());
}

TEST(SnmpCollection, IndexOutsideGivesInvalidAndCopiesAreIndependent) {
  UdpAddressCollection list;
  list += UdpAddress("198.18.0.2/161");
  EXPECT_EQ(list.size(), 1);
  EXPECT_FALSE(list[1].valid());
  EXPECT_FALSE(list[-1].valid());
  UdpAddressCollection copy = list;
  copy += UdpAddress("198.18.0.3/161");
  EXPECT_EQ(list.size(), 1);
  EXPECT_EQ(copy.size(), 2);
  // The comparison is made on the parsed address, so the ":161" spelling matches the stored "/161"
  // entry and nothing is appended.
  EXPECT_FALSE(copy.AppendIfAbsent(UdpAddress("198.18.0.2:161")));
  list.clear();
  EXPECT_EQ(list.size(), 0);
}

// One thread appends while another reads up to the count it has seen.
TEST(SnmpCollection, ReadableWhileGrowing) {
  UdpAddressCollection list;
  constexpr int kCount = 2000;
  // Declared after the list, so the thread is joined before the list is destroyed, also when the
  // ASSERT below returns early.
  std::jthread writer([&] {
    // The index is spread over two octets to keep both in range. The last one, 1999, gives 1999 /
    // 250 = 7 and 1999 % 250 = 249, the address checked at the end.
    for (int i = 0; i < kCount; ++i) list += UdpAddress("198.18." + std::to_string(i / 250) + "." + std::to_string(i % 250));
  });
  int seen = 0;
  while (seen < kCount) {
    int count = list.size();
    // Reads an index only after size() has counted it; such an entry must be complete although the
    // writer is still appending.
    for (; seen < count; ++seen) ASSERT_TRUE(list[seen].valid()) << seen;
  }
  EXPECT_STREQ(list[kCount - 1].get_printable(), "198.18.7.249/0");
}

TEST(SnmpMessage, AcceptsOnlyMatchingWellFormedAnswers) {
  // A v1 GetResponse with request-id 0x1234, community "public".
  const std::vector<std::uint8_t> answer{0x30, 0x1c, 0x02, 0x01, 0x00, 0x04, 0x06, 'p', 'u', 'b', 'l', 'i',
                                         'c',  0xa2, 0x0f, 0x02, 0x02, 0x12, 0x34, 0x02, 0x01, 0x00, 0x02, 0x01,
                                         0x00, 0x30, 0x03, 0x30, 0x01, 0x05};
  // (the inner varbind is malformed on purpose: only the header fields are read)
  EXPECT_TRUE(snmp::IsAnswer(answer.data(), answer.size(), 0, 0x1234));
  EXPECT_FALSE(snmp::IsAnswer(answer.data(), answer.size(), 0, 0x1235));
  // The third argument is the version as the message carries it, where 0 stands for v1. A matching
  // request-id does not help if the version differs.
  EXPECT_FALSE(snmp::IsAnswer(answer.data(), answer.size(), 3, 0x1234));
  // The outer length 0x1c announces 28 bytes after the two header bytes, 30 in all, so each prefix
  // of 0 to 29 bytes is incomplete.
  for (std::size_t cut = 0; cut < answer.size(); ++cut)
    EXPECT_FALSE(snmp::IsAnswer(answer.data(), cut, 0, 0x1234)) << "cut at " << cut;

  // A request is not an answer; a v3 probe is recognised by its msgID.
  auto request = snmp::BuildV1Get("public", 0x1234);
  EXPECT_FALSE(snmp::IsAnswer(request.data(), request.size(), 0, 0x1234));
  // Two different ids show which one the reader compares: 77 matches, 78 does not.
  auto probe = snmp::BuildV3Probe(77, 78);
  EXPECT_TRUE(snmp::IsAnswer(probe.data(), probe.size(), 3, 77));
  EXPECT_FALSE(snmp::IsAnswer(probe.data(), probe.size(), 3, 78));

  // A long community needs the long length form and still reads back.
  auto longRequest = snmp::BuildV1Get(std::string(300, 'c'), 5);
  ASSERT_GT(longRequest.size(), 300u);
  // Lengths up to 127 fit in one byte. This body exceeds 255 bytes, so 0x82 announces that two
  // length bytes follow.
  EXPECT_EQ(longRequest[1], 0x82);
}

TEST(SnmpMessage, RandomBytesNeverCrashTheReader) {
  // The fixed seed repeats the same inputs on every run. The readers' results are ignored; the
  // test only needs both to return.
  std::mt19937 random(12345);
  std::vector<std::uint8_t> data(64);
  for (int round = 0; round < 20000; ++round) {
    std::size_t size = random() % data.size();
    for (auto& byte : data) byte = static_cast<std::uint8_t>(random());
    if (round % 2) data[0] = 0x30;  // reach the inner reader more often
    snmp::IsAnswer(data.data(), size, round % 4 == 0 ? 3 : 0, 1);
    snmp::V3Engine engine;
    snmp::ReadV3Engine(data.data(), size, 1, engine);
  }
}

}  // namespace

// A printer name counts as an answer only when it starts with an ASCII
// letter or digit: devices without a display send blanks, control
// characters or nothing.
TEST(PrinterNameAnswer, StartsWithAnAsciiLetterOrDigit) {
  const struct {
    std::optional<std::string> value;
    bool answers;
  } cases[] = {
      {std::nullopt, false}, {std::string(), false},       {std::string(" Ready"), false},
      {std::string("\x01Ready"), false}, {std::string("\xc3\xa9tat"), false}, {std::string("-"), false},
      {std::string("Ready"), true},      {std::string("z"), true},            {std::string("0 pages"), true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(snmp::IsPrinterNameAnswer(c.value), c.answers) << (c.value ? '"' + *c.value + '"' : "none");
}
