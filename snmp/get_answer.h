// SPDX-License-Identifier: Apache-2.0
// What a GET makes of the answer Net-SNMP decoded: whether it is an answer
// with a value, and that value as the text the engine reads. Also the object
// identifier text of a request. Everything a device sends passes through
// here, so every function is bounded by what it is given.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <net-snmp/net-snmp-config.h>
#include <net-snmp/net-snmp-includes.h>

namespace snmp {

// "1.3.6.1.2.1.1.2.0" (a leading dot allowed) into sub-identifiers: at least
// two, at most MAX_OID_LEN, each of at most ten digits and 32 bits. False
// (`out` unspecified) for anything else.
bool ParseOid(const std::string& text, std::vector<oid>& out);

// The value of one variable as text, cut at CDevSnmp::kMaxValueLength: object
// identifiers dotted, numbers decimal, octet strings as their bytes up to the
// first NUL, IP addresses dotted. None for exceptions (noSuchObject,
// noSuchInstance, endOfMibView), NULL and unknown types.
std::optional<std::string> ValueText(const netsnmp_variable_list* variable);

// The value of a GET's answer: none unless `pdu` is a response without an
// error status; then ValueText of its first variable.
std::optional<std::string> AnswerValue(const netsnmp_pdu* pdu);

// What an SNMPv3 REPORT says went wrong, by the counter in its first
// variable (the USM statistics of RFC 3414, the context counters of RFC 3412).
enum class ReportKind {
  kNotAReport,
  kUnsupportedSecurityLevel,  // usmStatsUnsupportedSecLevels
  kNotInTimeWindow,           // usmStatsNotInTimeWindows
  kUnknownUserName,           // usmStatsUnknownUserNames
  kUnknownEngineId,           // usmStatsUnknownEngineIDs
  kWrongDigest,               // usmStatsWrongDigests
  kDecryptionError,           // usmStatsDecryptionErrors
  kUnavailableContext,        // snmpUnavailableContexts
  kUnknownContext,            // snmpUnknownContexts
  kOther,                     // another counter, or none
};
ReportKind KindOfReport(const netsnmp_pdu* pdu);

// Why an answer holds no value, for a message: an SNMPv3 report ("SNMPv3
// report: unknown user name (usmStatsUnknownUserNames)"), the error status,
// the variable's exception (noSuchObject, ...), or a type without a text
// form. Meaningful when AnswerValue gave none.
std::string AnswerError(const netsnmp_pdu* pdu);

}  // namespace snmp
