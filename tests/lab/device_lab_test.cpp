// SPDX-License-Identifier: Apache-2.0
// The lab's network conditions and hostile hosts, seen from the workstation
// with plain SNMPv1 exchanges on a UDP socket of the test's own: delay and
// jitter added to the round trip, loss that drops exactly the packets asked
// for, silently, a plain link again once the conditions are lifted, and a
// sprayer that answers broadcasts from hundreds of addresses and nothing else.
#include "tests/lab/device_lab.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using Clock = std::chrono::steady_clock;

// An SNMPv1 GET of sysName.0 with community "public" and a 16-bit request ID.
std::string SysNameGet(std::uint16_t requestId) {
  const unsigned char packet[] = {0x30, 0x27, 0x02, 0x01, 0x00, 0x04, 0x06, 'p', 'u', 'b', 'l', 'i', 'c',
                                  0xa0, 0x1a, 0x02, 0x02, static_cast<unsigned char>(requestId >> 8),
                                  static_cast<unsigned char>(requestId & 0xff), 0x02, 0x01, 0x00, 0x02, 0x01, 0x00,
                                  0x30, 0x0e, 0x30, 0x0c, 0x06, 0x08, 0x2b, 0x06, 0x01, 0x02, 0x01, 0x01, 0x05,
                                  0x00, 0x05, 0x00};
  return std::string(reinterpret_cast<const char*>(packet), sizeof packet);
}

// The request ID of a GetResponse (short BER lengths: the lab's answers are small).
std::optional<std::uint16_t> ResponseId(const unsigned char* data, std::size_t size) {
  // 30 len 02 01 00 04 clen community a2 len 02 idlen id...
  if (size < 8 || data[0] != 0x30 || data[2] != 0x02 || data[5] != 0x04) return std::nullopt;
  std::size_t at = 7 + data[6];
  if (at + 4 > size || data[at] != 0xa2 || data[at + 2] != 0x02) return std::nullopt;
  std::size_t length = data[at + 3];
  if (length == 0 || length > 4 || at + 4 + length > size) return std::nullopt;
  std::uint32_t id = 0;
  for (std::size_t i = 0; i < length; ++i) id = id << 8 | data[at + 4 + i];
  return static_cast<std::uint16_t>(id);
}

struct Answer {
  std::uint16_t id;
  std::string source;
  double roundTripMs;
};

// A UDP socket that sends GETs to one agent (or a broadcast address) and
// collects the answers by request ID.
class Exchange {
 public:
  explicit Exchange(const std::string& address) : socket_(socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0)) {
    agent_.sin_family = AF_INET;
    agent_.sin_port = htons(161);
    inet_pton(AF_INET, address.c_str(), &agent_.sin_addr);
    int on = 1, buffer = 4 << 20;  // room for a whole sprayer's answers at once
    setsockopt(socket_, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
    setsockopt(socket_, SOL_SOCKET, SO_RCVBUFFORCE, &buffer, sizeof buffer);
  }
  ~Exchange() { close(socket_); }

  // Sends request `id`; false when the send itself failed (a lab drop must not).
  bool Send(std::uint16_t id) {
    // A request that the lab drops leaves the socket as if it had gone out.
    const std::string packet = SysNameGet(id);
    sent_[id] = Clock::now();
    return sendto(socket_, packet.data(), packet.size(), 0, reinterpret_cast<const sockaddr*>(&agent_),
                  sizeof agent_) == static_cast<ssize_t>(packet.size());
  }

  // Collects answers to requests sent until `wait` has passed with none, or
  // until the answer to `last` has come.
  std::vector<Answer> Collect(std::chrono::milliseconds wait, std::optional<std::uint16_t> last = {}) {
    std::vector<Answer> answers;
    pollfd entry{socket_, POLLIN, 0};
    while (!(last && !answers.empty() && answers.back().id == *last) &&
           poll(&entry, 1, static_cast<int>(wait.count())) > 0) {
      unsigned char buffer[1500];
      sockaddr_in from{};
      socklen_t fromSize = sizeof from;
      ssize_t n = recvfrom(socket_, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &fromSize);
      if (n <= 0) continue;
      std::optional<std::uint16_t> id = ResponseId(buffer, static_cast<std::size_t>(n));
      if (!id || !sent_.count(*id)) continue;
      char text[INET_ADDRSTRLEN] = {};
      inet_ntop(AF_INET, &from.sin_addr, text, sizeof text);
      answers.push_back({*id, text, std::chrono::duration<double, std::milli>(Clock::now() - sent_[*id]).count()});
    }
    return answers;
  }

  // One request at a time: its round trip, or nothing within `wait`.
  std::optional<double> RoundTrip(std::uint16_t id, std::chrono::milliseconds wait) {
    if (!Send(id)) return std::nullopt;
    for (const Answer& answer : Collect(wait, id))
      if (answer.id == id) return answer.roundTripMs;
    return std::nullopt;
  }

 private:
  int socket_;
  sockaddr_in agent_{};
  std::map<std::uint16_t, Clock::time_point> sent_;
};

void SetLink(const lab::DeviceLab& lab, const lab::LinkConditions& link) {
  std::string why;
  ASSERT_TRUE(lab.SetLinkConditions(link, &why)) << why;
}

// ---- delay ----

struct DelayCase {
  lab::LinkConditions link;
  double lowestMs;       // no exchange may be faster
  double medianBelowMs;  // the median stays below (margin for a loaded machine)
};

LAB_TEST(LabLink, DelayAndJitterAddToEveryRoundTrip, lab::Devices(1)) {
  const DelayCase cases[] = {
      {{.roundTripMs = 20}, 20, 60},
      {{.roundTripMs = 40, .jitterMs = 20}, 20, 90},
  };
  Exchange exchange(lab.DeviceIpv4(0));
  std::uint16_t id = 1;
  for (const DelayCase& c : cases) {
    SCOPED_TRACE(c.link.Describe());
    SetLink(lab, c.link);
    std::vector<double> times;
    for (int i = 0; i < 15; ++i) {
      std::optional<double> rtt = exchange.RoundTrip(id++, std::chrono::milliseconds(1000));
      ASSERT_TRUE(rtt) << "an exchange was lost on a delayed link without loss";
      times.push_back(*rtt);
    }
    std::sort(times.begin(), times.end());
    EXPECT_GE(times.front(), c.lowestMs * 0.95);  // wirefilter may forward up to a millisecond early
    EXPECT_LT(times[times.size() / 2], c.medianBelowMs);
    if (c.link.jitterMs > 0) {
      EXPECT_GT(times.back() - times.front(), c.link.jitterMs / 4) << "the round trip does not vary";
    }
  }

  // Lifting the conditions wires the workstation straight to the bridge again.
  SetLink(lab, {});
  std::optional<double> plain = exchange.RoundTrip(id++, std::chrono::milliseconds(1000));
  ASSERT_TRUE(plain);
  EXPECT_LT(*plain, 10);
}

// ---- loss ----

struct DropCase {
  lab::LinkConditions link;
  std::string answered;  // per request, in order: 1 answered, 0 lost
};

LAB_TEST(LabLink, CounterRulesDropExactlyEveryNthSnmpPacket, lab::Devices(1)) {
  const DropCase cases[] = {
      {{.dropEveryNthAnswer = 3}, "110110110"},
      {{.dropEveryNthRequest = 2}, "101010101"},
      {{}, "111111111"},
  };
  Exchange exchange(lab.DeviceIpv4(0));
  std::uint16_t id = 100;
  for (const DropCase& c : cases) {
    SCOPED_TRACE(c.link.Describe());
    SetLink(lab, c.link);
    std::string pattern;
    for (std::size_t i = 0; i < c.answered.size(); ++i) {
      const std::uint16_t request = id++;
      pattern += exchange.RoundTrip(request, std::chrono::milliseconds(300)) ? '1' : '0';
    }
    EXPECT_EQ(pattern, c.answered);
  }
}

// Answers are counted per device: two devices asked in turn each lose every
// third answer of their own (counted together, the first would lose the
// second and fifth, the other the third and sixth of theirs).
LAB_TEST(LabLink, AnswerCounterRulesCountEachDeviceApart, lab::Devices(2)) {
  SetLink(lab, {.dropEveryNthAnswer = 3});
  Exchange first(lab.DeviceIpv4(0)), second(lab.DeviceIpv4(1));
  std::string firstPattern, secondPattern;
  for (std::uint16_t id = 100; id < 106; ++id) {
    firstPattern += first.RoundTrip(id, std::chrono::milliseconds(300)) ? '1' : '0';
    secondPattern += second.RoundTrip(id, std::chrono::milliseconds(300)) ? '1' : '0';
  }
  EXPECT_EQ(firstPattern, "110110");
  EXPECT_EQ(secondPattern, "110110");
}

LAB_TEST(LabLink, RandomLossDropsItsShareEachWay, lab::Devices(1)) {
  SetLink(lab, {.lossPercent = 30});  // an exchange survives with 0.7 x 0.7 = 0.49
  Exchange exchange(lab.DeviceIpv4(0));
  const int count = 300;
  for (int i = 0; i < count; ++i) {
    ASSERT_TRUE(exchange.Send(static_cast<std::uint16_t>(1000 + i)));
    usleep(1000);
  }
  const double share = static_cast<double>(exchange.Collect(std::chrono::milliseconds(500)).size()) / count;
  // Five standard deviations (0.029) either side of 0.49.
  EXPECT_GT(share, 0.34);
  EXPECT_LT(share, 0.64);
}

// ---- the sprayer ----

LAB_TEST(LabSprayer, AnswersEveryBroadcastFromEachAddressAndNothingElse, lab::Devices(2)) {
  const std::size_t sprayed = 300;
  std::string why;
  ASSERT_TRUE(lab.StartSprayer(sprayed, &why)) << why;
  std::set<std::string> expected{lab.DeviceIpv4(0), lab.DeviceIpv4(1)};
  for (std::size_t i = 0; i < sprayed; ++i) expected.insert(lab::DeviceLab::SprayedAddress(i));

  Exchange broadcast("255.255.255.255");
  for (std::uint16_t id : {1, 2}) {  // every broadcast, not only the first
    SCOPED_TRACE("broadcast " + std::to_string(id));
    ASSERT_TRUE(broadcast.Send(id));
    std::set<std::string> sources;
    for (const Answer& answer : broadcast.Collect(std::chrono::milliseconds(500))) {
      if (answer.id != id) continue;
      EXPECT_TRUE(sources.insert(answer.source).second) << "twice from " << answer.source;
    }
    EXPECT_EQ(sources, expected);
  }

  // The sprayed addresses stay silent; a real agent beside them answers.
  Exchange silent(lab::DeviceLab::SprayedAddress(7));
  EXPECT_FALSE(silent.RoundTrip(10, std::chrono::milliseconds(500)));
  Exchange agent(lab.DeviceIpv4(1));
  EXPECT_TRUE(agent.RoundTrip(11, std::chrono::milliseconds(500)));
}

}  // namespace
