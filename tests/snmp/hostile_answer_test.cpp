// SPDX-License-Identifier: Apache-2.0
// Answers from devices are outside input. A scripted agent on the loopback
// interface answers GETs and broadcast requests with what a broken or hostile
// device might send: cut and oversized messages, absurd lengths, wrong ids,
// wrong types, floods, answers from other ports. Nothing may crash, hang or
// count as an answer that is not one. The same agent also loses requests, as
// a lossy link does: a GET or a pass is sent again until it is answered.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/sockets.h"
#include "snmp/broadcast_socket.h"
#include "snmp/probe_message.h"
#include "snmp/snmp_get.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using Clock = std::chrono::steady_clock;

// ---- a little BER, enough to read a request's ids and write answers ----

Bytes Tlv(std::uint8_t tag, const Bytes& value) {
  Bytes out{tag};
  const std::size_t length = value.size();
  if (length < 0x80) {
    out.push_back(static_cast<std::uint8_t>(length));
  } else if (length < 0x100) {
    out.insert(out.end(), {0x81, static_cast<std::uint8_t>(length)});
  } else {
    out.insert(out.end(), {0x82, static_cast<std::uint8_t>(length >> 8), static_cast<std::uint8_t>(length)});
  }
  out.insert(out.end(), value.begin(), value.end());
  return out;
}

Bytes Integer(std::int64_t value) {
  Bytes digits;
  for (int shift = 56; shift >= 0; shift -= 8) digits.push_back(static_cast<std::uint8_t>(value >> shift));
  while (digits.size() > 1 && ((digits[0] == 0 && !(digits[1] & 0x80)) || (digits[0] == 0xff && (digits[1] & 0x80))))
    digits.erase(digits.begin());
  return Tlv(0x02, digits);
}

Bytes Octets(const std::string& text) { return Tlv(0x04, Bytes(text.begin(), text.end())); }

Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

const Bytes kSysNameOid{0x2b, 0x06, 0x01, 0x02, 0x01, 0x01, 0x05, 0x00};   // 1.3.6.1.2.1.1.5.0

// Reads the element at `p`; false when it does not fit in [p, end).
bool ReadTlv(const std::uint8_t*& p, const std::uint8_t* end, std::uint8_t& tag, Bytes& content) {
  if (end - p < 2) return false;
  tag = *p++;
  std::size_t length = *p++;
  if (length & 0x80) {
    const std::size_t count = length & 0x7f;
    if (count == 0 || count > 2 || static_cast<std::size_t>(end - p) < count) return false;
    length = 0;
    for (std::size_t i = 0; i < count; ++i) length = length << 8 | *p++;
  }
  if (static_cast<std::size_t>(end - p) < length) return false;
  content.assign(p, p + length);
  p += length;
  return true;
}

std::int64_t IntegerValue(const Bytes& content) {
  std::int64_t value = !content.empty() && (content[0] & 0x80) ? -1 : 0;
  for (std::uint8_t byte : content) value = static_cast<std::int64_t>(static_cast<std::uint64_t>(value) << 8 | byte);
  return value;
}

// What a request carries: its SNMP version, and the request-id (v1) or msgID (v3).
struct Request {
  int version = -1;
  std::int64_t id = 0;
};

std::optional<Request> ParseRequest(const Bytes& datagram) {
  const std::uint8_t* p = datagram.data();
  std::uint8_t tag;
  Bytes message, field;
  if (!ReadTlv(p, p + datagram.size(), tag, message) || tag != 0x30) return std::nullopt;
  p = message.data();
  const std::uint8_t* end = p + message.size();
  Request request;
  if (!ReadTlv(p, end, tag, field) || tag != 0x02) return std::nullopt;
  request.version = static_cast<int>(IntegerValue(field));
  if (!ReadTlv(p, end, tag, field)) return std::nullopt;   // community, or v3 global data
  if (request.version == 3) {
    const std::uint8_t* q = field.data();
    Bytes id;
    if (tag != 0x30 || !ReadTlv(q, q + field.size(), tag, id)) return std::nullopt;
    request.id = IntegerValue(id);
    return request;
  }
  Bytes pdu;
  if (!ReadTlv(p, end, tag, pdu)) return std::nullopt;
  const std::uint8_t* q = pdu.data();
  if (!ReadTlv(q, q + pdu.size(), tag, field)) return std::nullopt;
  request.id = IntegerValue(field);
  return request;
}

// An SNMPv1 GetResponse for sysName.0 carrying `value` (a whole TLV).
Bytes V1Response(std::int64_t requestId, const Bytes& value, int errorStatus = 0, std::uint8_t pduTag = 0xa2) {
  const Bytes varbind = Tlv(0x30, Cat({Tlv(0x06, kSysNameOid), value}));
  const Bytes pdu = Tlv(pduTag, Cat({Integer(requestId), Integer(errorStatus), Integer(0), Tlv(0x30, varbind)}));
  return Tlv(0x30, Cat({Integer(0), Octets("public"), pdu}));
}

// The REPORT an agent sends to an SNMPv3 discovery probe.
const Bytes kEngineId{0x80, 0x00, 0x1f, 0x88, 0x80, 0x01, 0x02, 0x03, 0x04};

const Bytes kUnknownEngineIds{0x2b, 6, 1, 6, 3, 15, 1, 1, 4, 0};  // usmStatsUnknownEngineIDs.0

// `counter`: the encoded name of the counter the REPORT carries; none: a
// REPORT without variables.
Bytes V3Report(std::int64_t messageId, const Bytes& engine = kEngineId,
               const std::optional<Bytes>& counterName = kUnknownEngineIds) {
  const Bytes global = Tlv(0x30, Cat({Integer(messageId), Integer(65507), Octets(std::string(1, '\0')), Integer(3)}));
  const Bytes usm = Tlv(0x30, Cat({Tlv(0x04, engine), Integer(1), Integer(100), Octets(""), Octets(""), Octets("")}));
  const Bytes counter =
      Tlv(0x30, counterName ? Tlv(0x30, Cat({Tlv(0x06, *counterName), Tlv(0x41, {1})})) : Bytes{});
  const Bytes report = Tlv(0xa8, Cat({Integer(0), Integer(0), Integer(0), counter}));
  return Tlv(0x30, Cat({Integer(3), global, Tlv(0x04, usm), Tlv(0x30, Cat({Tlv(0x04, engine), Octets(""), report}))}));
}

// ---- the scripted agent ----

// A socket bound to `address` (dotted) and `port` (0: any); !ok() when the
// bind failed.
platform::UdpSocket BoundSocket(const char* address, std::uint16_t port) {
  platform::UdpSocket socket(platform::IpFamily::kIpv4);
  platform::SocketAddress local;
  local.port = port;
  if (!socket.ok() || !platform::ParseIpText(platform::IpFamily::kIpv4, address, local.bytes.data()) ||
      socket.Bind(local) != 0)
    socket.Close();
  return socket;
}

// One datagram an answer consists of: what to send and from which socket
// (0: the agent's own, 1..: the extra sockets the test opened).
struct Reply {
  Bytes data;
  std::size_t from = 0;
  int times = 1;
};

// Listens on 127.0.0.1 and answers each request with what `script` returns.
class ScriptedAgent {
 public:
  using Script = std::function<std::vector<Reply>(const Request&)>;

  // `own`: the agent's socket (default: a fresh one on 127.0.0.1); the agent
  // keeps it and `extraSockets` until it ends.
  explicit ScriptedAgent(Script script, std::vector<platform::UdpSocket> extraSockets = {},
                         std::optional<platform::UdpSocket> own = std::nullopt)
      : socket_(own ? std::move(*own) : BoundSocket("127.0.0.1", 0)), extra_(std::move(extraSockets)),
        script_(std::move(script)) {
    thread_ = std::jthread([this](std::stop_token stop) { Serve(stop); });
  }
  ~ScriptedAgent() {
    thread_.request_stop();
    thread_.join();
  }
  bool ok() const { return socket_.ok(); }
  std::uint16_t port() const { return socket_.LocalPort(); }
  std::string address() const { return "127.0.0.1:" + std::to_string(port()); }
  int requests() const { return requests_; }

 private:
  void Serve(std::stop_token stop) {
    Bytes buffer(65536);
    while (!stop.stop_requested()) {
      std::vector<platform::SocketWait> waits{{socket_.handle()}};
      platform::WaitReadable(waits, std::chrono::milliseconds(50));
      if (!waits[0].ready) continue;
      platform::SocketAddress from;
      const long size = socket_.Receive(buffer.data(), buffer.size(), &from);
      if (size <= 0) continue;
      ++requests_;
      std::optional<Request> request = ParseRequest(Bytes(buffer.begin(), buffer.begin() + size));
      if (!request) continue;
      for (const Reply& reply : script_(*request)) {
        if (stop.stop_requested()) break;
        platform::UdpSocket& out = reply.from == 0 ? socket_ : extra_[reply.from - 1];
        for (int i = 0; i < reply.times && !stop.stop_requested(); ++i)
          out.SendTo(reply.data.data(), reply.data.size(), from);
      }
    }
  }

  platform::UdpSocket socket_;
  std::vector<platform::UdpSocket> extra_;
  Script script_;
  std::atomic<int> requests_{0};
  std::jthread thread_;
};

std::optional<std::string> Get(const ScriptedAgent& agent, int timeout = 1) {
  CDevSnmp request("1.3.6.1.2.1.1.5.0", timeout, agent.address().c_str(), 1);
  request.SetReadCommunity("public");
  return request.Get();
}

// ---- GETs ----

TEST(HostileAnswer, GetReadsOnlyWellFormedAnswersAndNeverOverflows) {
  using Answer = std::function<Bytes(std::int64_t id)>;
  struct Case {
    const char* what;
    Answer answer;
    std::optional<std::string> expected;
  };
  const Bytes hugeOid = [] {
    Bytes oid{0x2b};
    for (int i = 0; i < 120; ++i) oid.insert(oid.end(), {0x8f, 0xff, 0xff, 0xff, 0x7f});   // 4294967295
    return oid;
  }();
  const Case cases[] = {
      {"a plain answer", [](auto id) { return V1Response(id, Octets("printer")); }, "printer"},
      {"60000 bytes of name", [](auto id) { return V1Response(id, Octets(std::string(60000, 'x'))); },
       std::string(259, 'x')},
      {"an object identifier of 120 huge parts", [&](auto id) { return V1Response(id, Tlv(0x06, hugeOid)); },
       [] {
         std::string text = "1.3";
         for (int i = 0; i < 120; ++i) text += ".4294967295";
         return text.substr(0, 259);
       }()},
      {"a Counter64, which SNMPv1 cannot carry",
       [](auto id) { return V1Response(id, Tlv(0x46, {0x01, 0, 0, 0, 0, 0, 0, 0, 1})); }, std::nullopt},
      {"the wrong request id", [](auto id) { return V1Response(id + 1, Octets("stranger")); }, std::nullopt},
      {"an error status", [](auto id) { return V1Response(id, Octets("x"), 2); }, std::nullopt},
      {"a request instead of a response", [](auto id) { return V1Response(id, Octets("x"), 0, 0xa0); },
       std::nullopt},
      {"a NULL value", [](auto id) { return V1Response(id, Tlv(0x05, {})); }, std::nullopt},
      {"an IpAddress of five bytes", [](auto id) { return V1Response(id, Tlv(0x40, {1, 2, 3, 4, 5})); },
       std::nullopt},
      {"a message cut short",
       [](auto id) {
         Bytes whole = V1Response(id, Octets("printer"));
         whole.resize(whole.size() - 4);
         return whole;
       },
       std::nullopt},
      {"a length of four gigabytes",
       [](auto id) {
         Bytes whole = V1Response(id, Octets("printer"));
         const Bytes huge{0x04, 0x84, 0xff, 0xff, 0xff, 0xf0};
         whole.erase(whole.end() - 9, whole.end());   // the octet string TLV
         whole.insert(whole.end(), huge.begin(), huge.end());
         return whole;
       },
       std::nullopt},
      {"an indefinite length", [](auto id) {
         Bytes whole = V1Response(id, Octets("printer"));
         whole[1] = 0x80;
         return whole;
       },
       std::nullopt},
  };
  // The cases run side by side: most of them wait out the time-out.
  std::vector<std::jthread> threads;
  for (const Case& c : cases) {
    threads.emplace_back([&c] {
      ScriptedAgent agent([&](const Request& request) { return std::vector<Reply>{{c.answer(request.id)}}; });
      ASSERT_TRUE(agent.ok());
      const auto start = Clock::now();
      EXPECT_EQ(Get(agent), c.expected) << c.what;
      EXPECT_LT(Clock::now() - start, std::chrono::seconds(3)) << c.what;
    });
  }
}

// Garbage before the answer does not end the wait, and a flood of it does
// not stretch the wait past its time-out.
TEST(HostileAnswer, GetSurvivesGarbageAndFloods) {
  ScriptedAgent patient([](const Request& request) {
    std::vector<Reply> replies;
    for (int i = 0; i < 50; ++i) replies.push_back({Bytes(static_cast<std::size_t>(i * 37 % 200), 0x30)});
    replies.push_back({V1Response(request.id + 7, Octets("stranger"))});
    replies.push_back({V1Response(request.id, Octets("printer"))});
    return replies;
  });
  EXPECT_EQ(Get(patient), "printer");

  ScriptedAgent flood([](const Request& request) {
    return std::vector<Reply>{{V1Response(request.id + 1, Octets(std::string(1000, 'f'))), 0, 20000}};
  });
  const auto start = Clock::now();
  EXPECT_EQ(Get(flood), std::nullopt);
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(4));
}

// SNMPv3 agents that answer the engine discovery but never properly: each
// GET gives null within its time-outs (discovery, then the request).
TEST(HostileAnswer, V3GetGivesNullForBrokenAgents) {
  using Script = ScriptedAgent::Script;
  struct Case {
    const char* what;
    Script script;
  };
  const Case cases[] = {
      {"a REPORT to every request", [](const Request& r) { return std::vector<Reply>{{V3Report(r.id)}}; }},
      {"an engine ID of 200 bytes",
       [](const Request& r) { return std::vector<Reply>{{V3Report(r.id, Bytes(200, 0x80))}}; }},
      {"an SNMPv1 answer", [](const Request& r) { return std::vector<Reply>{{V1Response(r.id, Octets("x"))}}; }},
      {"a flood of cut REPORTs",
       [](const Request& r) {
         Bytes cut = V3Report(r.id);
         cut.resize(cut.size() / 2);
         return std::vector<Reply>{{cut, 0, 20000}};
       }},
  };
  std::vector<std::jthread> threads;
  for (const Case& c : cases) {
    threads.emplace_back([&c] {
      ScriptedAgent agent(c.script);
      ASSERT_TRUE(agent.ok());
      CDevSnmp request("1.3.6.1.2.1.1.5.0", 1, agent.address().c_str(), 3);
      request.PopulateV3Parameters("", "labprivpass", "md5aes", "labauthpass", "", "", 3, 3, 1, 1, 4);
      const auto start = Clock::now();
      EXPECT_EQ(request.Get(), std::nullopt) << c.what;
      EXPECT_LT(Clock::now() - start, std::chrono::seconds(5)) << c.what;
      EXPECT_GT(agent.requests(), 0) << c.what;
    });
  }
}

// A REPORT to the GET itself is the device's answer: an error answer that
// names the counter it carries, at once, not a time-out.
TEST(HostileAnswer, V3ReportToTheGetIsAnErrorAnswerNamingItsCounter) {
  const Bytes longName = [] {
    Bytes name{0x2b};
    for (int i = 0; i < 120; ++i) name.insert(name.end(), {0x8f, 0xff, 0xff, 0xff, 0x7f});
    return name;
  }();
  struct Case {
    const char* what;
    std::optional<Bytes> counter;
    std::string error;  // part of AnswerError()
  };
  const Case cases[] = {
      {"unknown user", Bytes{0x2b, 6, 1, 6, 3, 15, 1, 1, 3, 0}, "unknown user name (usmStatsUnknownUserNames)"},
      {"wrong digest", Bytes{0x2b, 6, 1, 6, 3, 15, 1, 1, 5, 0}, "wrong authentication password or protocol"},
      {"decryption error", Bytes{0x2b, 6, 1, 6, 3, 15, 1, 1, 6, 0}, "(usmStatsDecryptionErrors)"},
      {"security level", Bytes{0x2b, 6, 1, 6, 3, 15, 1, 1, 1, 0}, "(usmStatsUnsupportedSecLevels)"},
      {"the engine just learned", kUnknownEngineIds, "unknown engine ID (usmStatsUnknownEngineIDs)"},
      {"unknown context", Bytes{0x2b, 6, 1, 6, 3, 12, 1, 5, 0}, "unknown context name (snmpUnknownContexts)"},
      {"a counter of no known meaning", Bytes{0x2b, 6, 1, 4, 1, 99, 1, 0}, "(1.3.6.1.4.1.99.1.0)"},
      {"a counter that only begins like one", Bytes{0x2b, 6, 1, 6, 3, 15, 1, 1, 3, 0, 7}, "(1.3.6.1.6.3.15.1.1.3.0.7)"},
      {"a counter name of 121 arcs", longName, ".4294967295)"},
      {"no variable", std::nullopt, "(no counter)"},
  };
  std::vector<std::jthread> threads;
  for (const Case& c : cases) {
    threads.emplace_back([&c] {
      ScriptedAgent agent([&](const Request& r) { return std::vector<Reply>{{V3Report(r.id, kEngineId, c.counter)}}; });
      ASSERT_TRUE(agent.ok());
      CDevSnmp request("1.3.6.1.2.1.1.5.0", 2, agent.address().c_str(), 3);
      request.PopulateV3Parameters("", "", "md5none", "labauthpass", "", "", 3, 2, 1, 1, 1);
      EXPECT_FALSE(request.Get()) << c.what;
      EXPECT_EQ(request.LastOutcome(), CDevSnmp::Outcome::kErrorAnswer) << c.what;
      EXPECT_EQ(request.AnswerError().rfind("SNMPv3 report: ", 0), 0u) << c.what << ": " << request.AnswerError();
      EXPECT_NE(request.AnswerError().find(c.error), std::string::npos) << c.what << ": " << request.AnswerError();
      EXPECT_EQ(agent.requests(), 2) << c.what << ": the probe and one GET";
    });
  }
}

// The engine a GET goes on with comes from the REPORT to its probe: only a
// whole message with the probe's msgID and an engine ID of 1 to 32 bytes.
TEST(HostileAnswer, EngineIsReadOnlyFromAWholeReportToTheProbe) {
  struct Case {
    const char* what;
    Bytes message;
    bool read;
  };
  const Case cases[] = {
      {"a report", V3Report(77), true},
      {"an engine ID of 32 bytes", V3Report(77, Bytes(32, 0x80)), true},
      {"another msgID", V3Report(78), false},
      {"an empty engine ID", V3Report(77, Bytes{}), false},
      {"an engine ID of 33 bytes", V3Report(77, Bytes(33, 0x80)), false},
      {"an SNMPv1 answer", V1Response(77, Octets("x")), false},
  };
  for (const Case& c : cases) {
    snmp::V3Engine engine;
    EXPECT_EQ(snmp::ReadV3Engine(c.message.data(), c.message.size(), 77, engine), c.read) << c.what;
    if (!c.read) continue;
    EXPECT_EQ(engine.boots, 1u) << c.what;
    EXPECT_EQ(engine.time, 100u) << c.what;
    for (std::size_t cut = 0; cut < c.message.size(); ++cut)
      EXPECT_FALSE(snmp::ReadV3Engine(c.message.data(), cut, 77, engine)) << c.what << ", cut at " << cut;
  }
  snmp::V3Engine engine;
  ASSERT_TRUE(snmp::ReadV3Engine(cases[0].message.data(), cases[0].message.size(), 77, engine));
  EXPECT_EQ(engine.id, kEngineId);
}

// ---- broadcast passes (sent to the loopback agent, not broadcast) ----

std::set<std::string> Pass(const ScriptedAgent& agent, snmp_version version, int timeout = 1) {
  int status = 0;
  Snmp snmp(status, 0, false);
  UdpAddressCollection found;
  const OctetStr community("public");
  snmp.broadcast_discovery(found, timeout, UdpAddress(agent.address().c_str()), version,
                           version == version1 ? &community : nullptr);
  std::set<std::string> texts;
  for (const UdpAddress& address : found.snapshot()) texts.insert(address.get_printable());
  EXPECT_EQ(texts.size(), static_cast<std::size_t>(found.size())) << "an address entered the list twice";
  return texts;
}

// The agent's socket on 127.0.0.1 and the extra sockets the agent answers
// from: 127.0.0.2 and 127.0.0.3 on the agent's port, 127.0.0.4 on another.
struct Senders {
  platform::UdpSocket agent{platform::IpFamily::kIpv4};
  std::vector<platform::UdpSocket> extra;
  std::uint16_t port = 0;
};

Senders OpenSenders() {
  Senders senders;
  senders.agent = BoundSocket("127.0.0.1", 0);
  senders.port = senders.agent.LocalPort();
  for (const char* address : {"127.0.0.2", "127.0.0.3"}) senders.extra.push_back(BoundSocket(address, senders.port));
  senders.extra.push_back(BoundSocket("127.0.0.4", 0));
  return senders;
}

// Linux answers on every loopback address; Wine binds only the addresses its
// interface list shows (127.0.0.1), and then these cases cannot be staged.
#define SKIP_WITHOUT_LOOPBACK_ADDRESSES(senders)                                      \
  if (!(senders).extra.front().ok())                                                \
  GTEST_SKIP() << "127.0.0.2 cannot be bound here: no sender besides 127.0.0.1"

TEST(HostileAnswer, BroadcastCountsEachWellFormedAnswerFromThePortOnce) {
  for (snmp_version version : {version1, version3}) {
    Senders senders = OpenSenders();
    ASSERT_TRUE(senders.agent.ok());
    SKIP_WITHOUT_LOOPBACK_ADDRESSES(senders);
    for (const platform::UdpSocket& socket : senders.extra) ASSERT_TRUE(socket.ok());
    auto answer = [version](std::int64_t id) {
      return version == version1 ? V1Response(id, Octets("printer")) : V3Report(id);
    };
    ScriptedAgent agent(
        [&](const Request& request) {
          std::vector<Reply> replies;
          replies.push_back({answer(request.id + 1), 1});        // wrong id from 127.0.0.2
          replies.push_back({Bytes{0x30, 0x84, 0xff, 0xff, 0xff, 0xff}, 1});
          Bytes cut = answer(request.id);
          cut.pop_back();
          replies.push_back({cut, 1});
          Bytes trailing = answer(request.id);
          trailing.push_back(0);
          replies.push_back({trailing, 1});
          replies.push_back({answer(request.id), 3});            // right answer, wrong port
          for (int i = 0; i < 3; ++i) replies.push_back({answer(request.id), 2});   // 127.0.0.3, three times
          replies.push_back({V1Response(request.id, Octets("x"), 0, 0xa0), 0});     // a request is no answer
          return replies;
        },
        std::move(senders.extra), std::move(senders.agent));
    EXPECT_EQ(Pass(agent, version), (std::set<std::string>{"127.0.0.3/" + std::to_string(senders.port)}))
        << "version " << version;
  }
}

// A device that answers a pass with a stream of datagrams neither stretches
// the pass past its time-out nor enters the list more than once.
TEST(HostileAnswer, BroadcastFloodEndsWithThePass) {
  Senders senders = OpenSenders();
  ASSERT_TRUE(senders.agent.ok());
  SKIP_WITHOUT_LOOPBACK_ADDRESSES(senders);
  ScriptedAgent agent(
      [](const Request& request) {
        return std::vector<Reply>{{V1Response(request.id, Octets("printer")), 2},
                                  {Bytes(1400, 0x30), 2, 20000},
                                  {V1Response(request.id, Octets(std::string(1200, 'f'))), 2, 20000}};
      },
      std::move(senders.extra), std::move(senders.agent));
  const auto start = Clock::now();
  EXPECT_EQ(Pass(agent, version1), (std::set<std::string>{"127.0.0.3/" + std::to_string(senders.port)}));
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(4));
}

// ---- lost requests ----

// An agent that loses the first `lost` requests it gets, then answers each;
// it notes the ID of every request.
struct Losing {
  std::mutex mutex;
  std::vector<std::int64_t> ids;

  std::vector<std::int64_t> Ids() {
    std::lock_guard lock(mutex);
    return ids;
  }
  ScriptedAgent::Script Script(int lost, std::function<Bytes(std::int64_t)> answer) {
    return [this, lost, answer](const Request& request) {
      std::lock_guard lock(mutex);
      ids.push_back(request.id);
      if (static_cast<int>(ids.size()) <= lost) return std::vector<Reply>{};
      return std::vector<Reply>{{answer(request.id)}};
    };
  }
};

// A GET is sent again, each copy with a request ID of its own, until an
// answer comes or its time-out (3 s: seven copies) is over.
TEST(LostRequests, GetIsSentAgainWithinItsTimeout) {
  struct Case {
    int lost;
    bool answered;
  };
  for (const Case c : {Case{0, true}, Case{1, true}, Case{3, true}, Case{6, true}, Case{7, false}}) {
    SCOPED_TRACE("lost " + std::to_string(c.lost));
    Losing losing;
    ScriptedAgent agent(losing.Script(c.lost, [](std::int64_t id) { return V1Response(id, Octets("printer")); }));
    const auto start = Clock::now();
    const std::optional<std::string> value = Get(agent, 3);
    const auto took = Clock::now() - start;
    EXPECT_EQ(value, c.answered ? std::optional<std::string>("printer") : std::nullopt);
    EXPECT_LT(took, std::chrono::milliseconds(3300));
    const std::vector<std::int64_t> ids = losing.Ids();
    if (c.answered) {
      EXPECT_EQ(ids.size(), static_cast<std::size_t>(c.lost + 1));
    }
    EXPECT_EQ(std::set<std::int64_t>(ids.begin(), ids.end()).size(), ids.size()) << "a copy reused an ID";
  }
}

// A pass sends its request again every second: a device whose answer to the
// first one was lost is still found, once, and is asked at most once a second.
TEST(LostRequests, PassIsSentAgainEverySecond) {
  for (snmp_version version : {version1, version3}) {
    Losing losing;
    ScriptedAgent agent(losing.Script(1, [version](std::int64_t id) {
      return version == version1 ? V1Response(id, Octets("printer")) : V3Report(id);
    }));
    EXPECT_EQ(Pass(agent, version, 3), (std::set<std::string>{"127.0.0.1/" + std::to_string(agent.port())}))
        << "version " << version;
    EXPECT_GE(losing.Ids().size(), 3u);
    EXPECT_LE(losing.Ids().size(), 4u);
  }
}

}  // namespace
