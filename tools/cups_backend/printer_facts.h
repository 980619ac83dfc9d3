// SPDX-License-Identifier: Apache-2.0
// What an identified device says of itself as a printer, asked with a few
// more GETs before the backend lists it:
//   - whether it prints: hrDeviceType.1 is hrDevicePrinter, or the device
//     has a row of the Printer MIB (prtGeneralConfigChanges.1 or
//     prtGeneralPrinterName.1 answers);
//   - the IEEE 1284 device ID it reports (ppmPrinterIEEE1284DeviceId.1 of
//     the Printer Port Monitor MIB), which names its command languages
//     (CMD:) where the model text cannot.
#pragma once

#include <optional>
#include <string>

#include "engine/identification.h"

namespace tool {

constexpr const char* kHrDeviceTypeOid = "1.3.6.1.2.1.25.3.2.1.2.1";
constexpr const char* kHrDevicePrinter = "1.3.6.1.2.1.25.3.1.5";
constexpr const char* kPrinterMibRowOids[] = {"1.3.6.1.2.1.43.5.1.1.1.1", "1.3.6.1.2.1.43.5.1.1.16.1"};
constexpr const char* kPpmDeviceIdOid = "1.3.6.1.4.1.2699.1.2.1.2.1.1.3.1";

struct PrinterFacts {
  bool prints = false;
  std::string deviceId;  // as the device gave it; empty when it gave none
};

// The GETs that settle a device's facts, one after the other: hrDeviceType
// first, the Printer-MIB rows only while the device is not known to print,
// the device ID last. A GET without an answer counts as "no".
//
//   PrinterFactsChain chain;
//   while (const char* oid = chain.NextOid()) chain.Answer(get(oid));
class PrinterFactsChain {
 public:
  // The OID of the next GET; null once the facts are in.
  const char* NextOid() const;
  // The value the GET of NextOid() gave (none: no answer).
  void Answer(const std::optional<std::string>& value);
  // What is known so far; the whole facts once NextOid() is null.
  const PrinterFacts& facts() const { return facts_; }

 private:
  enum class Step { kDeviceType, kFirstRow, kSecondRow, kDeviceId, kDone };
  Step step_ = Step::kDeviceType;
  PrinterFacts facts_;
};

// Asks `get` (one device's GETs) the whole chain.
PrinterFacts AskPrinterFacts(const engine::SnmpGet& get);

}  // namespace tool
