// SPDX-License-Identifier: Apache-2.0
// Fuzz target: what a GET makes of an agent's answer (snmp::AnswerValue,
// snmp::ValueText, snmp::ParseOid). The seeds are real agents' answers to
// GETs the engine sends (octet strings, object identifiers, numbers, error
// answers, exceptions). An input that starts like an SNMP message is decoded
// by Net-SNMP as a message arrives; any other input is a variable of its own
// (first byte: type, second: PDU command, third: error status, then the
// value). For every input:
//   - only a response without an error status has a value;
//   - a value text is at most 259 bytes and holds no NUL;
//   - an octet string's text is the start of its bytes;
//   - an object identifier's text parses back to the same sub-identifiers;
// and any text that ParseOid accepts prints back to a text it parses equally.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <net-snmp/library/snmp_impl.h>
#include <net-snmp/net-snmp-config.h>
#include <net-snmp/net-snmp-includes.h>

#include "snmp/get_answer.h"
#include "snmp/snmp_get.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

std::string Dotted(const std::vector<oid>& arcs) {
  std::string text;
  for (std::size_t i = 0; i < arcs.size(); ++i) text += (i ? "." : "") + std::to_string(arcs[i]);
  return text;
}

void CheckValue(const netsnmp_pdu& pdu) {
  const std::optional<std::string> value = snmp::AnswerValue(&pdu);
  if (!value) return;
  Require(pdu.command == SNMP_MSG_RESPONSE && pdu.errstat == SNMP_ERR_NOERROR && pdu.variables);
  Require(value->size() <= CDevSnmp::kMaxValueLength);
  Require(value->find('\0') == std::string::npos);
  const netsnmp_variable_list& variable = *pdu.variables;
  if (variable.type == ASN_OCTET_STR || variable.type == ASN_OPAQUE) {
    Require(value->size() <= variable.val_len &&
            std::memcmp(value->data(), variable.val.string, value->size()) == 0);
  }
  if (variable.type == ASN_OBJECT_ID && value->size() < CDevSnmp::kMaxValueLength) {
    const std::vector<oid> arcs(variable.val.objid, variable.val.objid + variable.val_len / sizeof(oid));
    std::vector<oid> parsed;
    bool representable = arcs.size() >= 2 && arcs.size() <= MAX_OID_LEN;
    for (oid arc : arcs) representable = representable && arc <= 0xffffffffUL;
    if (representable) Require(snmp::ParseOid(*value, parsed) && parsed == arcs);
  }
}

// Decodes a community-based message (SNMPv1, SNMPv2c) as Net-SNMP does when
// one arrives, and checks the value the engine would read from it.
void CheckMessage(const std::uint8_t* data, std::size_t size) {
  std::vector<u_char> bytes(data, data + size);
  bytes.shrink_to_fit();
  u_char community[256];
  size_t communityLength = sizeof community;
  long version = 0;
  size_t length = bytes.size();
  u_char* pduStart = snmp_comstr_parse(bytes.data(), &length, community, &communityLength, &version);
  if (pduStart == nullptr) return;
  netsnmp_pdu* pdu = snmp_pdu_create(0);
  pdu->version = version;
  if (snmp_pdu_parse(pdu, pduStart, &length) == 0) CheckValue(*pdu);
  snmp_free_pdu(pdu);
}

void CheckVariable(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return;
  netsnmp_variable_list variable{};
  const oid name[] = {1, 3, 6, 1, 2, 1, 1, 5, 0};
  snmp_set_var_objid(&variable, name, sizeof name / sizeof name[0]);
  if (snmp_set_var_typed_value(&variable, data[0], data + 3, size - 3) != 0) {
    snmp_free_var_internals(&variable);
    return;
  }
  netsnmp_pdu pdu{};
  pdu.command = data[1] % 2 ? SNMP_MSG_RESPONSE : data[1];
  pdu.errstat = data[2] % 2 ? SNMP_ERR_NOERROR : data[2];
  pdu.variables = &variable;
  CheckValue(pdu);
  snmp_free_var_internals(&variable);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("MIBS", "", 1);
  netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_DONT_READ_CONFIGS, 1);
  netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_DISABLE_PERSISTENT_LOAD, 1);
  netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_DISABLE_PERSISTENT_SAVE, 1);
  netsnmp_register_loghandler(NETSNMP_LOGHANDLER_NONE, LOG_DEBUG);
  init_snmp("fuzz");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 0 && data[0] == 0x30)
    CheckMessage(data, size);
  else
    CheckVariable(data, size);

  // ParseOid on the input as a text.
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<oid> arcs;
  if (snmp::ParseOid(text, arcs)) {
    std::vector<oid> again;
    Require(snmp::ParseOid(Dotted(arcs), again) && again == arcs);
  }
  return 0;
}
