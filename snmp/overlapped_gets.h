// SPDX-License-Identifier: Apache-2.0
// Many SNMP GETs in flight at once, driven from one thread.
//
// Each GET owns a Net-SNMP session for its peer while it runs; Poll waits on
// all their sockets together and handles what arrived. A GET that has no
// answer yet is sent again within its time-out (RetransmissionOffsets), each
// copy with a request ID of its own; the first answer to any copy ends the
// GET, and the session closes with it, so late duplicates reach nobody. The
// whole GET never takes longer than its time-out.
//
// SNMPv3: the device's engine (ID, boots, time) comes from the cache when
// one is given and knows it; otherwise a discovery probe asks for it first
// (an exchange of its own, with the same time-out and retransmissions), and
// the cache keeps the answer. Net-SNMP resends a GET answered with a REPORT
// of a time outside the device's window itself; any other REPORT (unknown
// user name, wrong digest, decryption error, unsupported security level,
// unknown engine ID or context) is the device's answer, an error answer,
// and is traced. USM users are process-wide in Net-SNMP and
// keyed by engine and user name only, so GETs with different credentials
// never overlap: a user left behind would lend its keys (and so its
// password) to the next GET. GETs with the same credentials do overlap; the
// users they make are removed when the last of them ends. A GET that has to
// wait for other credentials to finish starts its time-out once it may go;
// while it waits, no further GET joins the credentials in use, so it gets
// its turn however busy a discovery run keeps them.
//
//   OverlappedGets gets;
//   gets.Start(request, [](std::optional<std::string> value) { ... });
//   while (gets.Pending()) gets.Poll(std::chrono::seconds(1));
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/secret_text.h"
#include "platform/sockets.h"

namespace snmp {

class V3EngineCache;

// What one GET asks for and how (the settings of a CDevSnmp).
struct SnmpGetRequest {
  std::string oid;
  std::string address;
  std::string community = "public";
  int version = 1;  // 1 (v1), 2 (v2c) or 3
  int timeoutSeconds = 3;
  // SNMPv3: security level 2 (authNoPriv) or 3 (authPriv); authentication
  // 1 HMAC-MD5, 2 HMAC-SHA; privacy 2 DES, 4 AES-128.
  std::string userName, contextName;
  platform::SecretText authPassword, privPassword;  // in guarded memory, out of core dumps
  int securityLevel = 2;
  long authProtocol = 1;
  long privProtocol = 1;

  SnmpGetRequest() = default;
  SnmpGetRequest(const SnmpGetRequest&) = default;
  SnmpGetRequest(SnmpGetRequest&&) = default;
  SnmpGetRequest& operator=(const SnmpGetRequest&) = default;
  SnmpGetRequest& operator=(SnmpGetRequest&&) = default;
  ~SnmpGetRequest() { WipeSecrets(); }
  // Wipes and releases the passwords.
  void WipeSecrets();
};

// When a GET without an answer is sent again, as offsets from its first
// send: after a twelfth of the time-out, again a twelfth later, then every
// sixth (3 s: 0.25, 0.5, 1, 1.5, 2, 2.5 s), never closer than 100 ms.
std::vector<std::chrono::milliseconds> RetransmissionOffsets(int timeoutSeconds);

// What became of one GET: its value, whether the device answered at all,
// and for an answer without a value what it said instead (AnswerError; for
// an SNMPv3 REPORT, the counter it names, such as an unknown user name or a
// wrong digest). Without an answer, `error` is empty, or says what else is
// known: that the device named its SNMPv3 engine to this GET's probe but
// left the GET itself unanswered.
struct GetOutcome {
  std::optional<std::string> value;
  bool answered = false;
  std::string error;
};

class OverlappedGets {
 public:
  using Completion = std::function<void(std::optional<std::string> value)>;
  using OutcomeCompletion = std::function<void(GetOutcome outcome)>;

  // `engines`: where SNMPv3 engines are looked up and kept (may be null).
  explicit OverlappedGets(V3EngineCache* engines = nullptr);
  // Abandons the GETs still in flight; their completions are never called.
  ~OverlappedGets();
  OverlappedGets(const OverlappedGets&) = delete;
  OverlappedGets& operator=(const OverlappedGets&) = delete;

  // Starts a GET. `done` runs in a later Poll with the value as text (see
  // CDevSnmp), or none for no answer, an error answer or a request that
  // cannot be sent.
  void Start(const SnmpGetRequest& request, Completion done);
  // The same, with the whole outcome.
  void StartWithOutcome(const SnmpGetRequest& request, OutcomeCompletion done);
  // GETs started and not yet completed.
  std::size_t Pending() const { return exchanges_.size(); }
  // Waits at most `wait` for answers (less when a resend or a time-out is
  // due, or as soon as `wake` is ready), handles them, and then calls
  // the completions of the GETs that ended. A completion may start GETs.
  void Poll(std::chrono::milliseconds wait, platform::SocketHandle wake = platform::kNoSocket);

  struct Exchange;  // one GET in flight (overlapped_gets.cpp)

 private:
  V3EngineCache* engines_;
  std::vector<std::unique_ptr<Exchange>> exchanges_;
};

}  // namespace snmp
