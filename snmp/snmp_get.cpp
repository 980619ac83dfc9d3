// SPDX-License-Identifier: Apache-2.0
// CDevSnmp: one GET, run to its end on the calling thread through
// OverlappedGets (see snmp_get.h), so that a lone GET gets the same
// retransmissions and SNMPv3 handling as the GETs of a discovery run.
#include "snmp/snmp_get.h"

#include <chrono>

// Collects the settings of one GET in request_ and runs it as a blocking call. The setters only
// store values, so an object can be changed and used again. Get passes request_ to an
// OverlappedGets of its own, polls until nothing is pending, and keeps the kind of result and the
// error text for LastOutcome, AnswerError and WhyNoValue. Before the first Get these report no
// answer.
CDevSnmp::CDevSnmp() = default;

CDevSnmp::CDevSnmp(const char* oid, int timeoutSeconds, const char* address, int version) {
  SetPduAndTimeoutAndAddress(oid, timeoutSeconds, address);
  SetSnmpVersion(version);
}

CDevSnmp::~CDevSnmp() { request_.WipeSecrets(); }

void CDevSnmp::SetSnmpVersion(int version) { request_.version = version; }
void CDevSnmp::SetReadCommunity(const char* community) { request_.community = community ? community : ""; }
void CDevSnmp::SetIPOrIPXAddress(const char* address) { request_.address = address ? address : ""; }
void CDevSnmp::SetTimeOut(int seconds) { request_.timeoutSeconds = seconds; }
void CDevSnmp::FormPduWithOid(const char* oid) { request_.oid = oid ? oid : ""; }
void CDevSnmp::SetEngineCache(snmp::V3EngineCache* engines) { engines_ = engines; }

void CDevSnmp::SetPduAndTimeoutAndAddress(const char* oid, int timeoutSeconds, const char* address) {
  FormPduWithOid(oid);
  SetTimeOut(timeoutSeconds);
  SetIPOrIPXAddress(address);
}

// Null strings are stored as empty. Only version 3 is taken over; with any other number the
// version set earlier stays, though the remaining parameters are still stored. The two unnamed
// parameters are ignored.
void CDevSnmp::PopulateV3Parameters(const char* contextEngineId, const char* privPassword, const char* userName,
                                    const char* authPassword, const char* contextName, const char*, int version,
                                    int securityLevel, int, long authProtocol, long privProtocol) {
  (void)contextEngineId;  // the device's own engine is the context engine
  request_.privPassword = privPassword ? privPassword : "";
  request_.userName = userName ? userName : "";
  request_.authPassword = authPassword ? authPassword : "";
  request_.contextName = contextName ? contextName : "";
  if (version == 3) request_.version = 3;
  request_.securityLevel = securityLevel;
  request_.authProtocol = authProtocol;
  request_.privProtocol = privProtocol;
}

void CDevSnmp::SetV3Passwords(const platform::SecretText& authPassword, const platform::SecretText& privPassword) {
  request_.authPassword = authPassword;
  request_.privPassword = privPassword;
}

std::optional<std::string> CDevSnmp::Get() {
  snmp::OverlappedGets gets(engines_);
  snmp::GetOutcome result;
  // Capturing the local `result` by reference works because the completion runs inside Poll,
  // before Get returns.
  gets.StartWithOutcome(request_, [&](snmp::GetOutcome outcome) { result = std::move(outcome); });
  while (gets.Pending()) gets.Poll(std::chrono::seconds(1));
  // `answered` decides only when there is no value, separating a refusal by the device from
  // silence.
  outcome_ = result.value ? Outcome::kValue : result.answered ? Outcome::kErrorAnswer : Outcome::kNoAnswer;
  answerError_ = std::move(result.error);
  return std::move(result.value);
}

std::string CDevSnmp::WhyNoValue() const {
  // An error answer gives its text alone; after silence the text, if there is one, follows "no
  // answer: ".
  if (outcome_ != Outcome::kNoAnswer) return answerError_;
  return answerError_.empty() ? "no answer" : "no answer: " + answerError_;
}

