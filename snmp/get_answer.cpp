// SPDX-License-Identifier: Apache-2.0
// What a GET makes of a decoded answer; see get_answer.h.
#include "snmp/get_answer.h"

#include <algorithm>
#include <cstring>

#include "snmp/snmp_get.h"

namespace snmp {

// Reads one sub-identifier per pass, from `position` to the next dot or the end of the text.
// Sub-identifiers read before a failure stay in `out`, so a caller must not use it after false.
bool ParseOid(const std::string& text, std::vector<oid>& out) {
  out.clear();
  std::size_t position = !text.empty() && text[0] == '.' ? 1 : 0;
  if (position >= text.size()) return false;
  // The bound includes text.size() so that a trailing dot gets one more pass and fails as an empty
  // sub-identifier: "1.3." comes back here with position 4, finds end 4 and is refused. "1.3"
  // leaves position at 4, past its size of 3, and the loop ends.
  while (position <= text.size()) {
    std::size_t end = text.find('.', position);
    if (end == std::string::npos) end = text.size();
    // Ten digits at most keep `value` far from overflowing its 64 bits, so the 32-bit check after
    // the loop is reliable: 4294967296 has ten digits, passes here and is refused there.
    if (end == position || end - position > 10) return false;
    unsigned long long value = 0;
    for (std::size_t i = position; i < end; ++i) {
      if (text[i] < '0' || text[i] > '9') return false;
      value = value * 10 + static_cast<unsigned>(text[i] - '0');
    }
    if (value > 0xffffffffULL || out.size() >= MAX_OID_LEN) return false;
    out.push_back(static_cast<oid>(value));
    position = end + 1;
  }
  return out.size() >= 2;
}

// The variable's type decides which member of the `val` union may be read, so a new case must use
// the member that belongs to its type. An empty string is still a value; only nullopt means there
// is none.
std::optional<std::string> ValueText(const netsnmp_variable_list* variable) {
  if (variable == nullptr) return std::nullopt;
  std::string text;
  switch (variable->type) {
    case ASN_OCTET_STR:
    case ASN_OPAQUE: {
      const char* bytes = reinterpret_cast<const char*>(variable->val.string);
      std::size_t length = bytes ? variable->val_len : 0;
      // The search is limited to `length` because the bytes need not end in a NUL. The bytes 'a',
      // 'b', 0, 'c' give "ab", and a NUL in front gives an empty text.
      const void* nul = length ? std::memchr(bytes, '\0', length) : nullptr;
      if (nul) length = static_cast<std::size_t>(static_cast<const char*>(nul) - bytes);
      text.assign(bytes ? bytes : "", length);
      break;
    }
    case ASN_OBJECT_ID: {
      // val_len counts bytes, not sub-identifiers: with an 8-byte oid, 80 bytes are 10 of them.
      std::size_t count = variable->val.objid ? variable->val_len / sizeof(oid) : 0;
      for (std::size_t i = 0; i < count; ++i) {
        if (i) text += '.';
        text += std::to_string(variable->val.objid[i]);
      }
      break;
    }
    case ASN_INTEGER:
      if (!variable->val.integer) return std::nullopt;
      text = std::to_string(*variable->val.integer);
      break;
    case ASN_COUNTER:
    case ASN_GAUGE:
    case ASN_TIMETICKS:
    case ASN_UINTEGER:
      if (!variable->val.integer) return std::nullopt;
      // These types are unsigned 32-bit but are read through a signed long, so the cast and mask
      // drop any sign extension: a stored -1 becomes 4294967295.
      text = std::to_string(static_cast<unsigned long>(*variable->val.integer) & 0xffffffffUL);
      break;
    case ASN_COUNTER64:
      if (!variable->val.counter64) return std::nullopt;
      // The high half is widened before the shift, since a long may have only 32 bits. High 1 and
      // low 5 give 4294967301.
      text = std::to_string((static_cast<unsigned long long>(variable->val.counter64->high) << 32) |
                            variable->val.counter64->low);
      break;
    case ASN_IPADDRESS:
      // The loop below reads exactly four bytes, so any other length is refused first.
      if (!variable->val.string || variable->val_len != 4) return std::nullopt;
      for (int i = 0; i < 4; ++i) text += (i ? "." : "") + std::to_string(variable->val.string[i]);
      break;
    default:  // noSuchObject, noSuchInstance, endOfMibView, NULL and the rest
      return std::nullopt;
  }
  if (text.size() > CDevSnmp::kMaxValueLength) text.resize(CDevSnmp::kMaxValueLength);
  return text;
}

// A REPORT carries a variable too, its error counter; without the command check that count would
// be returned as the device's value.
std::optional<std::string> AnswerValue(const netsnmp_pdu* pdu) {
  if (pdu == nullptr || pdu->command != SNMP_MSG_RESPONSE || pdu->errstat != SNMP_ERR_NOERROR) return std::nullopt;
  return ValueText(pdu->variables);
}

namespace {

struct ReportCounter {
  std::vector<oid> name;  // without the instance ".0"
  ReportKind kind;
  const char* counter;
  const char* reason;
};

// No variable name can match two entries, so their order does not matter. An entry whose name
// extends another's by one sub-identifier would break that.
const ReportCounter kReportCounters[] = {
    {{1, 3, 6, 1, 6, 3, 15, 1, 1, 1}, ReportKind::kUnsupportedSecurityLevel, "usmStatsUnsupportedSecLevels",
     "unsupported security level: the user is not set up for this authentication and privacy"},
    {{1, 3, 6, 1, 6, 3, 15, 1, 1, 2}, ReportKind::kNotInTimeWindow, "usmStatsNotInTimeWindows",
     "not in the device's time window"},
    {{1, 3, 6, 1, 6, 3, 15, 1, 1, 3}, ReportKind::kUnknownUserName, "usmStatsUnknownUserNames", "unknown user name"},
    {{1, 3, 6, 1, 6, 3, 15, 1, 1, 4}, ReportKind::kUnknownEngineId, "usmStatsUnknownEngineIDs", "unknown engine ID"},
    {{1, 3, 6, 1, 6, 3, 15, 1, 1, 5}, ReportKind::kWrongDigest, "usmStatsWrongDigests",
     "authentication failure: wrong authentication password or protocol"},
    {{1, 3, 6, 1, 6, 3, 15, 1, 1, 6}, ReportKind::kDecryptionError, "usmStatsDecryptionErrors",
     "decryption error: wrong privacy protocol or password"},
    {{1, 3, 6, 1, 6, 3, 12, 1, 4}, ReportKind::kUnavailableContext, "snmpUnavailableContexts", "unavailable context"},
    {{1, 3, 6, 1, 6, 3, 12, 1, 5}, ReportKind::kUnknownContext, "snmpUnknownContexts", "unknown context name"},
};

// The counter the REPORT names: its first variable is the counter itself
// or an instance of it.
const ReportCounter* CounterOfReport(const netsnmp_pdu* pdu) {
  const netsnmp_variable_list* variable = pdu->variables;
  if (!variable || !variable->name) return nullptr;
  for (const ReportCounter& counter : kReportCounters) {
    const std::size_t length = counter.name.size();
    // The length is checked first so that std::equal never reads past the variable's name. A
    // ten-part counter matches names of ten or eleven parts, whatever the last part of the longer
    // one is.
    if (variable->name_length >= length && variable->name_length <= length + 1 &&
        std::equal(counter.name.begin(), counter.name.end(), variable->name))
      return &counter;
  }
  return nullptr;
}

}  // namespace

ReportKind KindOfReport(const netsnmp_pdu* pdu) {
  if (pdu == nullptr || pdu->command != SNMP_MSG_REPORT) return ReportKind::kNotAReport;
  const ReportCounter* counter = CounterOfReport(pdu);
  return counter ? counter->kind : ReportKind::kOther;
}

// The REPORT is handled before the error status and the variable's type, because its cause is in
// the counter's name and not in either of them.
std::string AnswerError(const netsnmp_pdu* pdu) {
  if (pdu == nullptr) return "no answer";
  if (pdu->command == SNMP_MSG_REPORT) {
    if (const ReportCounter* counter = CounterOfReport(pdu))
      return std::string("SNMPv3 report: ") + counter->reason + " (" + counter->counter + ")";
    // A counter of no known meaning: named by its object identifier.
    const netsnmp_variable_list* variable = pdu->variables;
    std::string name;
    // Stays empty when the REPORT has no variable or the variable has no name, which the message
    // then gives as "no counter".
    for (std::size_t i = 0; variable && variable->name && i < variable->name_length && i < MAX_OID_LEN; ++i)
      name += (i ? "." : "") + std::to_string(variable->name[i]);
    return "SNMPv3 report: the device refused the request (" + (name.empty() ? "no counter" : name) + ")";
  }
  if (pdu->errstat != SNMP_ERR_NOERROR) return snmp_errstring(static_cast<int>(pdu->errstat));
  const netsnmp_variable_list* variable = pdu->variables;
  if (!variable) return "no variable in the answer";
  // These exceptions arrive in a response whose error status is noError, so only the variable's
  // type tells them apart from a value.
  switch (variable->type) {
    case SNMP_NOSUCHOBJECT: return "noSuchObject";
    case SNMP_NOSUCHINSTANCE: return "noSuchInstance";
    case SNMP_ENDOFMIBVIEW: return "endOfMibView";
    default: return "a value of a type that has no text form";
  }
}

}  // namespace snmp
