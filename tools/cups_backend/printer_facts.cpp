// SPDX-License-Identifier: Apache-2.0
// The printer facts of a device; see printer_facts.h.
#include "tools/cups_backend/printer_facts.h"

namespace tool {

// A small state machine that names the next OID to ask and moves on with each answer, so the
// caller does the GETs itself. NextOid changes nothing and may be repeated; each Answer advances
// one step until the chain is done.
const char* PrinterFactsChain::NextOid() const {
  switch (step_) {
    case Step::kDeviceType:
      return kHrDeviceTypeOid;
    case Step::kFirstRow:
      return kPrinterMibRowOids[0];
    case Step::kSecondRow:
      return kPrinterMibRowOids[1];
    case Step::kDeviceId:
      return kPpmDeviceIdOid;
    case Step::kDone:
      break;
  }
  return nullptr;
}

void PrinterFactsChain::Answer(const std::optional<std::string>& value) {
  switch (step_) {
    case Step::kDeviceType:
      if (value) {
        // Some answers start with a dot: ".1.3.6" is compared as "1.3.6".
        const std::string_view type = !value->empty() && value->front() == '.' ? std::string_view(*value).substr(1) : *value;
        facts_.prints = type == kHrDevicePrinter;
      }
      step_ = facts_.prints ? Step::kDeviceId : Step::kFirstRow;
      break;
    case Step::kFirstRow:
    case Step::kSecondRow:
      if (value) facts_.prints = true;
      // One answering row is enough. After the second row the device ID is asked even if neither
      // answered.
      step_ = facts_.prints || step_ == Step::kSecondRow ? Step::kDeviceId : Step::kSecondRow;
      break;
    case Step::kDeviceId:
      if (value) facts_.deviceId = *value;
      step_ = Step::kDone;
      break;
    case Step::kDone:
      break;
  }
}

PrinterFacts AskPrinterFacts(const engine::SnmpGet& get) {
  PrinterFactsChain chain;
  while (const char* oid = chain.NextOid()) chain.Answer(get(oid));
  return chain.facts();
}

}  // namespace tool
