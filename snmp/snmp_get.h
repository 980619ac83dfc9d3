// SPDX-License-Identifier: Apache-2.0
// CDevSnmp: one SNMP GET, run to its end on the calling thread (through
// OverlappedGets, so it is sent again while unanswered within its time-out);
// requests on different threads share no session state.
//
//   CDevSnmp request("1.3.6.1.2.1.1.5.0", 3, "198.18.0.7", 1);
//   request.SetReadCommunity("public");
//   if (std::optional<std::string> value = request.Get()) ...
//
// SNMPv1 uses the read community ("public" unless set). SNMPv3 uses USM with
// the parameters of PopulateV3Parameters: authentication 1 HMAC-MD5,
// 2 HMAC-SHA; privacy 1 none, 2 DES, 4 AES-128; security level 2
// (authNoPriv) or 3 (authPriv). The time-out is in whole seconds: the GET
// ends at the latest then, however often it was sent. SNMPv3 learns the
// device's engine with a probe first, unless an engine cache knows it.
// A value comes back as text (object identifiers dotted, numbers decimal,
// octet strings as their bytes up to the first NUL), cut at 259 bytes. No
// answer, an error answer or an exception value gives null.
//
// Addresses: "a.b.c.d", an IPv6 text with an optional "%zone" (also in
// "[...]"), each optionally followed by "/port" or ":port" (IPv4) — port 161
// by default. An IPX text gives no answer.
#pragma once

#include <optional>
#include <string>

#include "platform/win_types.h"
#include "snmp/overlapped_gets.h"

namespace snmp {
class V3EngineCache;
}  // namespace snmp

class CDevSnmp {
 public:
  static constexpr std::size_t kMaxValueLength = platform::kMaxTextLength;

  CDevSnmp();
  CDevSnmp(const char* oid, int timeoutSeconds, const char* address, int version);
  ~CDevSnmp();
  CDevSnmp(const CDevSnmp&) = delete;
  CDevSnmp& operator=(const CDevSnmp&) = delete;

  void SetSnmpVersion(int version);                // 1 (v1) or 3; 2 is taken as v2c
  void SetReadCommunity(const char* community);
  // Argument order as the callers pass it: contextEngineId (""), privacy
  // password, user name, authentication password, context name, security
  // engine id (""), version (3), security level (2 or 3), security model (1),
  // authentication protocol (1 MD5, 2 SHA), privacy protocol (1 none, 2 DES, 4 AES).
  void PopulateV3Parameters(const char* contextEngineId, const char* privPassword, const char* userName,
                            const char* authPassword, const char* contextName, const char* securityEngineId,
                            int version, int securityLevel, int securityModel, long authProtocol, long privProtocol);
  // The SNMPv3 passwords as secrets already held: the request shares their
  // guarded memory instead of copying the bytes into blocks of its own.
  void SetV3Passwords(const platform::SecretText& authPassword, const platform::SecretText& privPassword);
  void SetIPOrIPXAddress(const char* address);
  void SetTimeOut(int seconds);
  void SetPduAndTimeoutAndAddress(const char* oid, int timeoutSeconds, const char* address);
  void FormPduWithOid(const char* oid);
  // Where the device's SNMPv3 engine is looked up and kept (null: probe
  // for it on every GET). The cache must outlive the GETs.
  void SetEngineCache(snmp::V3EngineCache* engines);
  // All settings at once, and as they stand.
  void SetRequest(const snmp::SnmpGetRequest& request) { request_ = request; }
  const snmp::SnmpGetRequest& request() const { return request_; }

  // Sends the GET; none when there was no valid answer, else the value as
  // text.
  std::optional<std::string> Get();

  // What the last GET came to: a value, no answer within the time-out (or
  // no request could be sent), or an answer without a value (an error
  // status, an exception such as noSuchObject, an SNMPv3 report that
  // refuses the credentials), which AnswerError() names. Without an answer,
  // AnswerError() is empty or says what else is known (snmp::GetOutcome).
  enum class Outcome { kValue, kNoAnswer, kErrorAnswer };
  Outcome LastOutcome() const { return outcome_; }
  const std::string& AnswerError() const { return answerError_; }
  // Why the last GET brought no value, for a message or a trace: "no
  // answer" (with what else is known after a colon), or AnswerError().
  std::string WhyNoValue() const;

 private:
  snmp::SnmpGetRequest request_;
  snmp::V3EngineCache* engines_ = nullptr;
  Outcome outcome_ = Outcome::kNoAnswer;
  std::string answerError_;
};
