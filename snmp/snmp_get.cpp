// CDevSnmp over Net-SNMP's single-session API (see snmp_get.h).
//
// One GET: open a session for the peer (for SNMPv3 this discovers the
// agent's engine and localizes the keys), send the request, wait on the
// session's socket outside any lock, read the answer, close. Net-SNMP keeps
// some process-wide state (statistics counters, request ids, the USM user
// list and engine time cache), so every library call runs under one mutex;
// only the waiting happens outside it, so GETs on different threads overlap.
// SNMPv3 GETs run one at a time: the USM user list is keyed by engine and
// user name, and a user left in it by an earlier GET would otherwise lend
// its keys (and so its password) to the next one.
#include "snmp/snmp_get.h"

#include <net-snmp/net-snmp-config.h>
#include <net-snmp/net-snmp-includes.h>
#include <net-snmp/library/large_fd_set.h>
#include <net-snmp/library/snmpusm.h>
#include <poll.h>
#include <syslog.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "snmp/address_classes.h"
#include "snmp/get_answer.h"
#include "platform/locations.h"
#include "platform/trace.h"

namespace {

std::mutex g_libraryMutex;   // every Net-SNMP call
std::mutex g_v3Mutex;        // one SNMPv3 GET at a time (held around g_libraryMutex sections)
std::once_flag g_initOnce;

void InitLibrary() {
  std::call_once(g_initOnce, [] {
    std::lock_guard lock(g_libraryMutex);
    // No configuration or persistent files of the user's, no MIB files, no log output.
    netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_DONT_READ_CONFIGS, 1);
    netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_DONT_PERSIST_STATE, 1);
    netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_DISABLE_PERSISTENT_LOAD, 1);
    netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_DISABLE_PERSISTENT_SAVE, 1);
    static std::string persistentDir = platform::RuntimeFolder() + "/snmp";
    netsnmp_ds_set_string(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_PERSISTENT_DIR, persistentDir.c_str());
    netsnmp_set_mib_directory("/nonexistent-discovery-mibs");
    netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_MIB_ERRORS, 0);
    netsnmp_ds_set_int(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_MIB_WARNINGS, 0);
    netsnmp_register_loghandler(NETSNMP_LOGHANDLER_NONE, LOG_DEBUG);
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
// g_v3Mutex held; evicted keys are wiped.
bool DeriveKu(const oid* auth, const std::string& password, u_char* key, size_t* keyLength) {
  struct Entry {
    const oid* auth;
    std::string password;
    std::vector<u_char> key;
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
  if (cache.size() == kCacheSize) {
    Entry& oldest = cache.front();
    std::fill(oldest.password.begin(), oldest.password.end(), '\0');
    std::fill(oldest.key.begin(), oldest.key.end(), u_char{0});
    cache.erase(cache.begin());
  }
  cache.push_back(Entry{auth, password, std::vector<u_char>(key, key + *keyLength)});
  return true;
}

// Removes every USM user of this name, whatever engine it was made for.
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

struct Exchange {
  bool done = false;
  std::optional<std::string> value;
};

int OnResponse(int operation, netsnmp_session*, int, netsnmp_pdu* pdu, void* magic) {
  auto* exchange = static_cast<Exchange*>(magic);
  exchange->done = true;
  if (operation == NETSNMP_CALLBACK_OP_RECEIVED_MESSAGE) exchange->value = snmp::AnswerValue(pdu);
  return 1;
}

}  // namespace

CDevSnmp::CDevSnmp() = default;

CDevSnmp::CDevSnmp(const char* oid, int timeoutSeconds, const char* address, int version) {
  SetPduAndTimeoutAndAddress(oid, timeoutSeconds, address);
  SetSnmpVersion(version);
}

CDevSnmp::~CDevSnmp() = default;

void CDevSnmp::SetSnmpVersion(int version) { version_ = version; }
void CDevSnmp::SetReadCommunity(const char* community) { community_ = community ? community : ""; }
void CDevSnmp::SetIPOrIPXAddress(const char* address) { address_ = address ? address : ""; }
void CDevSnmp::SetTimeOut(int seconds) { timeoutSeconds_ = seconds; }
void CDevSnmp::FormPduWithOid(const char* oid) { oid_ = oid ? oid : ""; }

void CDevSnmp::SetPduAndTimeoutAndAddress(const char* oid, int timeoutSeconds, const char* address) {
  FormPduWithOid(oid);
  SetTimeOut(timeoutSeconds);
  SetIPOrIPXAddress(address);
}

void CDevSnmp::PopulateV3Parameters(const char* contextEngineId, const char* privPassword, const char* userName,
                                    const char* authPassword, const char* contextName, const char*, int version,
                                    int securityLevel, int, long authProtocol, long privProtocol) {
  contextEngineId_ = contextEngineId ? contextEngineId : "";
  privPassword_ = privPassword ? privPassword : "";
  userName_ = userName ? userName : "";
  authPassword_ = authPassword ? authPassword : "";
  contextName_ = contextName ? contextName : "";
  if (version == 3) version_ = 3;
  securityLevel_ = securityLevel;
  authProtocol_ = authProtocol;
  privProtocol_ = privProtocol;
}

std::optional<std::string> CDevSnmp::Get() {
  InitLibrary();
  std::vector<oid> name;
  const std::string peer = PeerName(address_);
  if (!snmp::ParseOid(oid_, name) || peer.empty() || timeoutSeconds_ <= 0) return std::nullopt;
  const bool v3 = version_ == 3;
  if (!v3 && version_ != 1 && version_ != 2) return std::nullopt;

  std::string peerName = peer;
  netsnmp_session settings;
  std::unique_lock<std::mutex> v3Lock(g_v3Mutex, std::defer_lock);
  std::unique_lock<std::mutex> lock(g_libraryMutex, std::defer_lock);
  if (v3) v3Lock.lock();
  lock.lock();
  snmp_sess_init(&settings);
  settings.peername = peerName.data();
  settings.timeout = static_cast<long>(timeoutSeconds_) * 1000000L;
  settings.retries = 0;
  if (!v3) {
    settings.version = version_ == 2 ? SNMP_VERSION_2c : SNMP_VERSION_1;
    settings.community = reinterpret_cast<u_char*>(community_.data());
    settings.community_len = community_.size();
  } else {
    if (userName_.empty() || (authProtocol_ != 1 && authProtocol_ != 2)) return std::nullopt;
    const bool privacy = securityLevel_ == 3;
    if (privacy && privProtocol_ != 2 && privProtocol_ != 4) return std::nullopt;
    settings.version = SNMP_VERSION_3;
    settings.securityModel = SNMP_SEC_MODEL_USM;
    settings.securityName = userName_.data();
    settings.securityNameLen = userName_.size();
    settings.securityLevel = privacy ? SNMP_SEC_LEVEL_AUTHPRIV : SNMP_SEC_LEVEL_AUTHNOPRIV;
    const oid* auth = authProtocol_ == 1 ? usmHMACMD5AuthProtocol : usmHMACSHA1AuthProtocol;
    settings.securityAuthProto = const_cast<oid*>(auth);
    settings.securityAuthProtoLen = USM_AUTH_PROTO_MD5_LEN;
    settings.securityAuthKeyLen = USM_AUTH_KU_LEN;
    if (!DeriveKu(auth, authPassword_, settings.securityAuthKey, &settings.securityAuthKeyLen)) return std::nullopt;
    if (privacy) {
      const oid* priv = privProtocol_ == 2 ? usmDESPrivProtocol : usmAESPrivProtocol;
      settings.securityPrivProto = const_cast<oid*>(priv);
      settings.securityPrivProtoLen = USM_PRIV_PROTO_DES_LEN;
      settings.securityPrivKeyLen = USM_PRIV_KU_LEN;
      if (!DeriveKu(auth, privPassword_, settings.securityPrivKey, &settings.securityPrivKeyLen)) return std::nullopt;
    }
    if (!contextName_.empty()) {
      settings.contextName = contextName_.data();
      settings.contextNameLen = contextName_.size();
    }
    ForgetUsmUser(userName_);
  }

  // For SNMPv3 this also discovers the engine (one exchange within the time-out).
  void* session = snmp_sess_open(&settings);
  auto closeSession = [&] {
    if (session) snmp_sess_close(session);
    session = nullptr;
    if (v3) ForgetUsmUser(userName_);
  };
  if (!session) {
    closeSession();
    return std::nullopt;
  }
  Exchange exchange;
  netsnmp_pdu* request = snmp_pdu_create(SNMP_MSG_GET);
  snmp_add_null_var(request, name.data(), name.size());
  if (snmp_sess_async_send(session, request, OnResponse, &exchange) == 0) {
    snmp_free_pdu(request);
    closeSession();
    return std::nullopt;
  }

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds_) +
                        std::chrono::milliseconds(200);
  netsnmp_large_fd_set readable;
  netsnmp_large_fd_set_init(&readable, FD_SETSIZE);
  while (!exchange.done) {
    int count = 0;
    int block = 1;
    timeval timeout{};
    NETSNMP_LARGE_FD_ZERO(&readable);
    snmp_sess_select_info2(session, &count, &readable, &timeout, &block);
    std::vector<pollfd> fds;
    for (int fd = 0; fd < count; ++fd)
      if (NETSNMP_LARGE_FD_ISSET(fd, &readable)) fds.push_back(pollfd{fd, POLLIN, 0});
    auto remaining = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (remaining.count() <= 0 || fds.empty()) break;
    long waitMs = remaining.count();
    if (!block) waitMs = std::min<long>(waitMs, timeout.tv_sec * 1000L + timeout.tv_usec / 1000L + 1);

    lock.unlock();
    int ready = poll(fds.data(), fds.size(), static_cast<int>(waitMs));
    lock.lock();

    if (ready > 0) {
      NETSNMP_LARGE_FD_ZERO(&readable);
      for (const pollfd& fd : fds)
        if (fd.revents) NETSNMP_LARGE_FD_SET(fd.fd, &readable);
      snmp_sess_read2(session, &readable);
    } else if (ready == 0) {
      snmp_sess_timeout(session);
    }
  }
  netsnmp_large_fd_set_cleanup(&readable);
  closeSession();
  return exchange.value;
}

const char* CDevSnmp::SnmpGetPtrToStringValue() {
  std::optional<std::string> value = Get();
  if (!value) return nullptr;
  value_ = std::move(*value);
  return value_.c_str();
}

int CDevSnmp::SnmpGetStringValue(char* buffer) {
  if (buffer == nullptr) return -1;
  std::optional<std::string> value = Get();
  if (!value) return -1;
  std::memcpy(buffer, value->c_str(), value->size() + 1);  // at most 259 bytes and the NUL
  return 0;
}
