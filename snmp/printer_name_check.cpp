// SPDX-License-Identifier: Apache-2.0
#include "snmp/printer_name_check.h"

namespace snmp {

// Tests only the first byte against ASCII ranges; a missing or empty value becomes NUL and so
// fails.
bool IsPrinterNameAnswer(const std::optional<std::string>& value) {
  const char first = value && !value->empty() ? value->front() : '\0';
  return (first >= 'a' && first <= 'z') || (first >= 'A' && first <= 'Z') || (first >= '0' && first <= '9');
}

}  // namespace snmp
