// SPDX-License-Identifier: Apache-2.0
// The printer facts of a device; see printer_facts.h.
#include "tools/cups_backend/printer_facts.h"

namespace tool {

PrinterFacts AskPrinterFacts(const engine::SnmpGet& get) {
  PrinterFacts facts;
  if (std::optional<std::string> type = get(kHrDeviceTypeOid)) {
    const std::string_view value = !type->empty() && type->front() == '.' ? std::string_view(*type).substr(1) : *type;
    facts.prints = value == kHrDevicePrinter;
  }
  for (const char* oid : kPrinterMibRowOids)
    if (!facts.prints && get(oid)) facts.prints = true;
  if (std::optional<std::string> deviceId = get(kPpmDeviceIdOid)) facts.deviceId = *deviceId;
  return facts;
}

}  // namespace tool
