// SPDX-License-Identifier: Apache-2.0
// Many GETs in flight on one thread (see overlapped_gets.h).
//
// A GET goes through up to three phases: waiting until no GET with other
// SNMPv3 credentials runs (SNMPv3 only), a discovery probe on a socket of its
// own for the device's engine (SNMPv3 without a known engine), and the GET on
// a Net-SNMP session opened with the engine already known, so that opening
// never blocks. Net-SNMP's own time-outs and retries are never used: Poll
// sends the copies of a request and ends it at its deadline itself.
#include "snmp/overlapped_gets.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include <net-snmp/library/large_fd_set.h>
#include <net-snmp/library/snmpusm.h>
#include <net-snmp/net-snmp-config.h>
#include <net-snmp/net-snmp-includes.h>

#include "platform/locations.h"
#include "platform/trace.h"
#include "snmp/address_classes.h"
#include "snmp/get_answer.h"
#include "snmp/probe_message.h"
#include "snmp/v3_engine_cache.h"

namespace snmp {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Net-SNMP keeps process-wide state (statistics counters, request ids, the
// USM user list and the engine time cache): every library call runs under
// this mutex; only the waiting happens outside it.
std::mutex g_libraryMutex;
std::once_flag g_initOnce;


// syslog's LOG_DEBUG: the handler that drops every message takes them all.
constexpr int kLogEverything = 7;

void InitLibrary() {
  std::call_once(g_initOnce, [] {
    platform::StartSockets();
    std::lock_guard lock(g_libraryMutex);
    // No configuration or persistent files of the user's, no MIB files, no log output.
    netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_DONT_READ_CONFIGS, 1);
    netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_DONT_PERSIST_STATE, 1);
    netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_DISABLE_PERSISTENT_LOAD, 1);
    netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_DISABLE_PERSISTENT_SAVE, 1);
    // Net-SNMP makes its persistent folder itself: it goes inside our own
    // checked private folder, or, without one, where no folder can ever be
    // made (below /dev/null).
    const std::string runtime = platform::PrivateRuntimeFolder();
    static const std::string persistentDir = (runtime.empty() ? "/dev/null" : runtime) + "/snmp";
    netsnmp_ds_set_string(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_PERSISTENT_DIR, persistentDir.c_str());
    netsnmp_set_mib_directory("/nonexistent-discovery-mibs");
    netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_MIB_ERRORS, 0);
    netsnmp_ds_set_int(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_MIB_WARNINGS, 0);
    netsnmp_register_loghandler(NETSNMP_LOGHANDLER_NONE, kLogEverything);
    init_snmp("discovery");
  });
}

// The Net-SNMP peer name of an address text: "udp:a.b.c.d:port" or
// "udp6:[v6%zone]:port"; empty for IPX or anything unparsable.
std::string PeerName(const std::string& text) {
  if (text.empty() || text.size() > 90) return {};
  UdpAddress address(text.c_str());
  if (!address.valid()) return {};
  const unsigned port = address.get_port() ? address.get_port() : 161;
  if (address.get_ip_version() == 4) return std::string("udp:") + address.ip().get_printable() + ":" + std::to_string(port);
  return "udp6:[" + std::string(address.ip().get_printable()) + "]:" + std::to_string(port);
}

// Derives the master key Ku of a password (one megabyte of hashing, the bulk
// of an SNMPv3 GET's CPU time) and keeps the last few so that the GETs of a
// run, which all use the same credentials, derive it once. Called with
// g_libraryMutex held. The kept passwords and keys are in guarded memory
// and wiped when evicted.
bool DeriveKu(const oid* auth, const platform::SecretText& password, u_char* key, size_t* keyLength) {
  struct Entry {
    const oid* auth;
    platform::SecretText password;
    platform::SecretText key;  // the key's bytes
  };
  static std::vector<Entry> cache;
  constexpr std::size_t kCacheSize = 8;
  for (const Entry& entry : cache)
    if (entry.auth == auth && entry.password == password && entry.key.size() <= *keyLength) {
      std::memcpy(key, entry.key.data(), entry.key.size());
      *keyLength = entry.key.size();
      return true;
    }
  if (generate_Ku(auth, USM_AUTH_PROTO_MD5_LEN, reinterpret_cast<const u_char*>(password.data()), password.size(),
                  key, keyLength) != SNMPERR_SUCCESS)
    return false;  // e.g. a password shorter than eight characters
  if (cache.size() == kCacheSize) cache.erase(cache.begin());
  cache.push_back(
      Entry{auth, password, platform::SecretText(std::string_view(reinterpret_cast<const char*>(key), *keyLength))});
  return true;
}

// Removes every USM user of this name, whatever engine it was made for.
// Called with g_libraryMutex held.
void ForgetUsmUser(const std::string& name) {
  for (usmUser* user = usm_get_userList(); user != nullptr;) {
    usmUser* next = user->next;
    if (user->name && name == user->name) {
      usm_remove_user(user);
      usm_free_user(user);
    }
    user = next;
  }
}

// One SNMPv3 credential set may be in use at a time (see overlapped_gets.h).
// GETs with the credentials in use join them, unless a GET with other
// credentials waits; once the gate is empty, the credentials that have
// waited longest take their turn. So a GET with other credentials gets its
// turn however busy a run keeps the gate. Guarded by g_libraryMutex.
struct CredentialGate {
  int active = 0;
  platform::SecretText holder;  // the credentials of the active GETs
  std::string userName;         // their user name, whose USM users exist while active
  // The GETs that wait, in the order they came (ticket -> hash of their
  // credentials; whether a GET may join is decided on the credentials).
  std::map<std::uint64_t, std::size_t> waiting;
  std::uint64_t lastTicket = 0;

  static platform::SecretText Fingerprint(const SnmpGetRequest& request) {
    const std::string settings = '\0' + std::to_string(request.securityLevel) + '/' +
                                 std::to_string(request.authProtocol) + '/' + std::to_string(request.privProtocol);
    // Put together in one buffer of its final size, wiped at once.
    std::string print;
    print.reserve(request.userName.size() + request.authPassword.size() + request.privPassword.size() + 2 +
                  settings.size());
    print.append(request.userName).append(1, '\0').append(request.authPassword.view());
    print.append(1, '\0').append(request.privPassword.view()).append(settings);
    platform::SecretText secret(print);
    std::fill(print.begin(), print.end(), '\0');
    return secret;
  }

  static std::size_t Hash(const platform::SecretText& print) { return std::hash<std::string_view>{}(print.view()); }

  // True when the GET may go (it then holds a place until Leave). A GET that
  // may not go yet keeps its place in the queue (`ticket`) until it goes or
  // Unqueue.
  bool TryEnter(const SnmpGetRequest& request, std::uint64_t& ticket) {
    platform::SecretText print = Fingerprint(request);
    const std::size_t hash = Hash(print);
    bool go;
    if (active == 0) {
      go = waiting.empty() || waiting.begin()->second == hash;
    } else {
      const std::size_t holderHash = Hash(holder);
      go = print == holder && std::none_of(waiting.begin(), waiting.end(),
                                           [&](const auto& entry) { return entry.second != holderHash; });
    }
    if (!go) {
      if (ticket == 0) waiting.emplace(ticket = ++lastTicket, hash);
      return false;
    }
    Unqueue(ticket);
    if (active == 0) {
      ForgetUsmUser(request.userName);
      holder = std::move(print);
      userName = request.userName;
    }
    ++active;
    return true;
  }

  void Unqueue(std::uint64_t& ticket) {
    if (ticket != 0) waiting.erase(ticket);
    ticket = 0;
  }

  void Leave() {
    if (--active > 0) return;
    ForgetUsmUser(userName);
    holder.clear();
  }
};

CredentialGate g_gate;

// Why an SNMPv3 GET whose device named its engine got no answer: an agent
// drops what it cannot decrypt or whose context it does not know, without
// a REPORT.
constexpr const char* kSilentAfterEngine =
    "the device named its SNMPv3 engine but did not answer the request: a wrong privacy password or "
    "privacy protocol, or an unknown context name, gets no answer";

std::int32_t RandomId() {
  static thread_local std::mt19937 generator{std::random_device{}()};
  return static_cast<std::int32_t>(generator() % 0x7ffffffe) + 1;  // 1 .. 2^31-1
}

// What Net-SNMP's callback leaves for the exchange: the first answer to any
// copy of the request.
struct Reply {
  bool done = false;
  std::optional<std::string> value;
  bool answered = false;
  std::string error;  // why an answer holds no value
  ReportKind report = ReportKind::kNotAReport;
};

int OnResponse(int operation, netsnmp_session*, int, netsnmp_pdu* pdu, void* magic) {
  auto* reply = static_cast<Reply*>(magic);
  // Net-SNMP reports its own resends (after a not-in-time-window REPORT)
  // too; the answer is still to come. A REPORT that remains an error comes
  // first as a security error and then, the same PDU, as the message
  // received: it is taken then, as the device's answer.
  if (reply->done || operation == NETSNMP_CALLBACK_OP_RESEND || operation == NETSNMP_CALLBACK_OP_SEC_ERROR) return 1;
  reply->done = true;
  if (operation == NETSNMP_CALLBACK_OP_RECEIVED_MESSAGE) {
    reply->answered = true;
    reply->value = AnswerValue(pdu);
    if (!reply->value) reply->error = AnswerError(pdu);
    reply->report = KindOfReport(pdu);
  }
  return 1;
}

// A datagram socket connected to the peer of `address` (for the probe);
// none when the address or the system refuses one.
std::optional<platform::UdpSocket> ConnectedSocket(const std::string& address) {
  UdpAddress target(address.c_str());
  if (!target.valid()) return std::nullopt;
  const std::uint16_t port = target.get_port() ? target.get_port() : 161;
  const platform::SocketAddress peer = UdpAddress(target, port).ToSocketAddress();
  platform::UdpSocket socket(peer.family);
  if (!socket.ok() || socket.Connect(peer) != 0) return std::nullopt;
  return socket;
}

}  // namespace

void SnmpGetRequest::WipeSecrets() {
  authPassword.clear();
  privPassword.clear();
}

std::vector<milliseconds> RetransmissionOffsets(int timeoutSeconds) {
  std::vector<milliseconds> offsets;
  const milliseconds timeout(static_cast<long long>(std::max(timeoutSeconds, 0)) * 1000);
  constexpr milliseconds kClosest(100);
  const milliseconds first = std::max(kClosest, timeout / 12);
  const milliseconds later = std::max(kClosest, timeout / 6);
  milliseconds at = first;
  for (int copy = 0; at < timeout; ++copy) {
    offsets.push_back(at);
    at += copy == 0 ? first : later;
  }
  return offsets;
}

struct OverlappedGets::Exchange {
  enum class Phase { kWaiting, kProbing, kGetting, kEnded };

  SnmpGetRequest request;
  OutcomeCompletion done;
  Phase phase = Phase::kEnded;
  bool v3 = false;
  bool holdsGate = false;
  std::uint64_t gateTicket = 0;  // its place in the gate's queue (0: none)
  bool engineFromCache = false;
  std::string peer;          // Net-SNMP's peer name
  std::vector<oid> name;
  std::vector<milliseconds> offsets;
  Clock::time_point sentFirst;
  Clock::time_point deadline;
  std::size_t copies = 0;    // resends made in this phase
  // Probe phase.
  std::optional<platform::UdpSocket> probeSocket;
  std::int32_t probeId = 0;
  std::vector<std::uint8_t> probe;
  // GET phase.
  void* session = nullptr;
  int sessionFd = -1;
  Reply reply;  // what the GET ended with (nothing for no answer)

  ~Exchange() { WipeSecrets(); }
  void WipeSecrets() { request.WipeSecrets(); }

  Clock::time_point NextEvent() const {
    if (copies < offsets.size()) return std::min(deadline, sentFirst + offsets[copies]);
    return deadline;
  }
  void StartPhase(Clock::time_point now) {
    sentFirst = now;
    deadline = now + std::chrono::seconds(request.timeoutSeconds);
    copies = 0;
  }
};

namespace {

using Exchange = OverlappedGets::Exchange;

// Ends an exchange (g_libraryMutex held): closes its session or probe socket
// and gives its place at the gate back. Its outcome is what `reply` holds.
void End(Exchange& exchange) {
  if (exchange.session) snmp_sess_close(exchange.session);
  exchange.session = nullptr;
  exchange.sessionFd = -1;
  exchange.probeSocket.reset();
  if (exchange.holdsGate) g_gate.Leave();
  exchange.holdsGate = false;
  g_gate.Unqueue(exchange.gateTicket);
  exchange.phase = Exchange::Phase::kEnded;
  exchange.WipeSecrets();
}

// Sends one copy of the GET on the exchange's session (g_libraryMutex held).
// Each copy carries random request and message IDs: Net-SNMP counts them up
// by one, and an answer forged with the next ID would match the next copy.
void SendGet(Exchange& exchange) {
  netsnmp_pdu* pdu = snmp_pdu_create(SNMP_MSG_GET);
  pdu->reqid = RandomId();
  pdu->msgid = RandomId();
  snmp_add_null_var(pdu, exchange.name.data(), exchange.name.size());
  if (snmp_sess_async_send(exchange.session, pdu, OnResponse, &exchange.reply) == 0) snmp_free_pdu(pdu);
}

// Opens the GET session, with the device's engine for SNMPv3, and sends the
// first copy (g_libraryMutex held). False when the session cannot be made.
bool OpenGet(Exchange& exchange, const V3Engine* engine, Clock::time_point now) {
  const SnmpGetRequest& request = exchange.request;
  netsnmp_session settings;
  snmp_sess_init(&settings);
  std::string peerName = exchange.peer;
  settings.peername = peerName.data();
  settings.timeout = static_cast<long>(request.timeoutSeconds) * 1000000L;
  settings.retries = 0;
  std::string community = request.community;
  std::string userName = request.userName;
  std::string contextName = request.contextName;
  std::vector<u_char> engineId;
  if (!exchange.v3) {
    settings.version = request.version == 2 ? SNMP_VERSION_2c : SNMP_VERSION_1;
    settings.community = reinterpret_cast<u_char*>(community.data());
    settings.community_len = community.size();
  } else {
    const bool privacy = request.securityLevel == 3;
    settings.version = SNMP_VERSION_3;
    settings.securityModel = SNMP_SEC_MODEL_USM;
    settings.securityName = userName.data();
    settings.securityNameLen = userName.size();
    settings.securityLevel = privacy ? SNMP_SEC_LEVEL_AUTHPRIV : SNMP_SEC_LEVEL_AUTHNOPRIV;
    const oid* auth = request.authProtocol == 1 ? usmHMACMD5AuthProtocol : usmHMACSHA1AuthProtocol;
    settings.securityAuthProto = const_cast<oid*>(auth);
    settings.securityAuthProtoLen = USM_AUTH_PROTO_MD5_LEN;
    settings.securityAuthKeyLen = USM_AUTH_KU_LEN;
    if (!DeriveKu(auth, request.authPassword, settings.securityAuthKey, &settings.securityAuthKeyLen)) return false;
    if (privacy) {
      const oid* priv = request.privProtocol == 2 ? usmDESPrivProtocol : usmAESPrivProtocol;
      settings.securityPrivProto = const_cast<oid*>(priv);
      settings.securityPrivProtoLen = USM_PRIV_PROTO_DES_LEN;
      settings.securityPrivKeyLen = USM_PRIV_KU_LEN;
      if (!DeriveKu(auth, request.privPassword, settings.securityPrivKey, &settings.securityPrivKeyLen))
        return false;
    }
    if (!contextName.empty()) {
      settings.contextName = contextName.data();
      settings.contextNameLen = contextName.size();
    }
    // The engine is known: opening the session sends nothing.
    engineId.assign(engine->id.begin(), engine->id.end());
    settings.securityEngineID = engineId.data();
    settings.securityEngineIDLen = engineId.size();
    settings.contextEngineID = engineId.data();
    settings.contextEngineIDLen = engineId.size();
    settings.engineBoots = engine->boots;
    settings.engineTime = engine->time;
    // Net-SNMP's time cache: the first GET goes out within the device's time window.
    set_enginetime(engineId.data(), static_cast<u_int>(engineId.size()), engine->boots, engine->time, TRUE);
  }
  exchange.session = snmp_sess_open(&settings);
  std::fill(std::begin(settings.securityAuthKey), std::end(settings.securityAuthKey), u_char{0});
  std::fill(std::begin(settings.securityPrivKey), std::end(settings.securityPrivKey), u_char{0});
  if (!exchange.session) return false;
  netsnmp_transport* transport = snmp_sess_transport(exchange.session);
  exchange.sessionFd = transport ? transport->sock : -1;
  if (exchange.sessionFd < 0) return false;
  exchange.phase = Exchange::Phase::kGetting;
  exchange.StartPhase(now);
  SendGet(exchange);
  return true;
}

// The exchange may go (SNMPv3: its credentials hold the gate): probe for the
// engine, or GET at once when it is known (g_libraryMutex held).
void Begin(Exchange& exchange, V3EngineCache* engines, Clock::time_point now) {
  if (!exchange.v3) {
    if (!OpenGet(exchange, nullptr, now)) End(exchange);
    return;
  }
  if (!g_gate.TryEnter(exchange.request, exchange.gateTicket)) {
    exchange.phase = Exchange::Phase::kWaiting;
    return;
  }
  exchange.holdsGate = true;
  if (engines) {
    if (std::optional<V3Engine> engine = engines->Lookup(exchange.request.address)) {
      exchange.engineFromCache = true;
      if (!OpenGet(exchange, &*engine, now)) End(exchange);
      return;
    }
  }
  exchange.probeSocket = ConnectedSocket(exchange.request.address);
  if (!exchange.probeSocket) {
    End(exchange);
    return;
  }
  exchange.probeId = RandomId();
  exchange.probe = BuildV3Probe(exchange.probeId, RandomId());
  exchange.phase = Exchange::Phase::kProbing;
  exchange.StartPhase(now);
  exchange.probeSocket->Send(exchange.probe.data(), exchange.probe.size());
}

// Reads what waits on the probe socket; on the device's engine, goes on to
// the GET (g_libraryMutex held).
void ReadProbe(Exchange& exchange, V3EngineCache* engines, Clock::time_point now) {
  std::vector<std::uint8_t> buffer(65536);
  for (;;) {
    const long length = exchange.probeSocket->Receive(buffer.data(), buffer.size());
    if (length < 0) return;  // nothing more (or an ICMP error: wait for the deadline)
    V3Engine engine;
    if (!ReadV3Engine(buffer.data(), static_cast<std::size_t>(length), exchange.probeId, engine)) continue;
    exchange.probeSocket.reset();
    if (engines) engines->Store(exchange.request.address, engine);
    if (!OpenGet(exchange, &engine, now)) End(exchange);
    return;
  }
}

// The GET has its answer (g_libraryMutex held); a REPORT is traced.
void Answered(Exchange& exchange, V3EngineCache* engines) {
  const Reply& reply = exchange.reply;
  if (!reply.value && exchange.engineFromCache && engines) engines->Forget(exchange.request.address);
  if (reply.report != ReportKind::kNotAReport)
    platform::Trace("[SNMP] GET %s %s: %s", exchange.request.address.c_str(), exchange.request.oid.c_str(),
                    reply.error.c_str());
  End(exchange);
}

}  // namespace

OverlappedGets::OverlappedGets(V3EngineCache* engines) : engines_(engines) {}

OverlappedGets::~OverlappedGets() {
  std::lock_guard lock(g_libraryMutex);
  for (auto& exchange : exchanges_)
    if (exchange->phase != Exchange::Phase::kEnded) End(*exchange);
}

void OverlappedGets::Start(const SnmpGetRequest& request, Completion done) {
  StartWithOutcome(request, [done = std::move(done)](GetOutcome outcome) { done(std::move(outcome.value)); });
}

void OverlappedGets::StartWithOutcome(const SnmpGetRequest& request, OutcomeCompletion done) {
  InitLibrary();
  auto exchange = std::make_unique<Exchange>();
  exchange->request = request;
  exchange->done = std::move(done);
  exchange->v3 = request.version == 3;
  exchange->peer = PeerName(request.address);
  bool usable = ParseOid(request.oid, exchange->name) && !exchange->peer.empty() && request.timeoutSeconds > 0;
  if (!exchange->v3 && request.version != 1 && request.version != 2) usable = false;
  if (exchange->v3) {
    if (request.userName.empty() || (request.authProtocol != 1 && request.authProtocol != 2)) usable = false;
    if (request.securityLevel == 3 && request.privProtocol != 2 && request.privProtocol != 4) usable = false;
  }
  exchange->offsets = RetransmissionOffsets(request.timeoutSeconds);
  {
    std::lock_guard lock(g_libraryMutex);
    if (usable)
      Begin(*exchange, engines_, Clock::now());
    else
      End(*exchange);
  }
  exchanges_.push_back(std::move(exchange));
}

void OverlappedGets::Poll(milliseconds wait, platform::SocketHandle wake) {
  // What to wait for, and until when.
  auto now = Clock::now();
  Clock::time_point until = now + wait;
  std::vector<platform::SocketWait> fds;
  std::vector<Exchange*> owners;
  for (auto& exchange : exchanges_) {
    switch (exchange->phase) {
      case Exchange::Phase::kEnded:
        until = now;
        continue;
      case Exchange::Phase::kWaiting:
        until = std::min(until, now + milliseconds(10));
        continue;
      case Exchange::Phase::kProbing:
        fds.push_back({exchange->probeSocket->handle()});
        break;
      case Exchange::Phase::kGetting:
        fds.push_back({exchange->sessionFd});
        break;
    }
    owners.push_back(exchange.get());
    until = std::min(until, exchange->NextEvent());
  }
  if (wake != platform::kNoSocket) fds.push_back({wake});
  auto timeout = std::chrono::ceil<milliseconds>(until - now).count();
  if (!fds.empty() || timeout > 0) platform::WaitReadable(fds, milliseconds(std::max<long long>(timeout, 0)));

  {
    std::lock_guard lock(g_libraryMutex);
    now = Clock::now();
    int largest = 0;
    for (std::size_t i = 0; i < owners.size(); ++i)
      if (owners[i]->phase == Exchange::Phase::kGetting) largest = std::max(largest, owners[i]->sessionFd);
    netsnmp_large_fd_set readable;
    netsnmp_large_fd_set_init(&readable, largest + 1);
    for (std::size_t i = 0; i < owners.size(); ++i) {
      Exchange& exchange = *owners[i];
      if (!fds[i].ready) continue;
      if (exchange.phase == Exchange::Phase::kProbing) {
        ReadProbe(exchange, engines_, now);
      } else if (exchange.phase == Exchange::Phase::kGetting) {
        NETSNMP_LARGE_FD_ZERO(&readable);
        NETSNMP_LARGE_FD_SET(exchange.sessionFd, &readable);
        snmp_sess_read2(exchange.session, &readable);
        if (exchange.reply.done) Answered(exchange, engines_);
      }
    }
    netsnmp_large_fd_set_cleanup(&readable);

    // Time-outs, resends and GETs that may now go.
    for (auto& exchange : exchanges_) {
      Exchange& e = *exchange;
      if (e.phase == Exchange::Phase::kWaiting) {
        Begin(e, engines_, now);
        continue;
      }
      if (e.phase != Exchange::Phase::kProbing && e.phase != Exchange::Phase::kGetting) continue;
      if (now >= e.deadline) {
        if (e.engineFromCache && engines_) engines_->Forget(e.request.address);
        if (e.phase == Exchange::Phase::kGetting && e.v3 && !e.engineFromCache) e.reply.error = kSilentAfterEngine;
        End(e);
        continue;
      }
      if (e.copies < e.offsets.size() && now >= e.sentFirst + e.offsets[e.copies]) {
        ++e.copies;
        if (e.phase == Exchange::Phase::kProbing)
          e.probeSocket->Send(e.probe.data(), e.probe.size());
        else
          SendGet(e);
      }
    }
  }

  // Completions, after the list is consistent again: they may start GETs.
  std::vector<std::unique_ptr<Exchange>> ended;
  for (auto& exchange : exchanges_)
    if (exchange->phase == Exchange::Phase::kEnded) ended.push_back(std::move(exchange));
  std::erase(exchanges_, nullptr);
  for (auto& exchange : ended) {
    Reply& reply = exchange->reply;
    exchange->done(GetOutcome{std::move(reply.value), reply.answered, std::move(reply.error)});
  }
}

}  // namespace snmp
