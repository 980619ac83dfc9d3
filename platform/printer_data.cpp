// SPDX-License-Identifier: Apache-2.0
// The destination lookup and the copying out of a value, for every OS's
// GetPrinterData; see printer_destination_lookup.h.
#include <cstring>
#include <mutex>

#include "platform/printer_destination_lookup.h"

namespace platform {

namespace {

// Function-local statics are built on first use, so a lookup can be installed even while other
// static objects are still being initialised.
std::mutex& LookupMutex() {
  static std::mutex mutex;
  return mutex;
}

PrinterDestinationLookup& Lookup() {
  static PrinterDestinationLookup lookup;
  return lookup;
}

}  // namespace

PrinterDestinationLookup SetPrinterDestinationLookup(PrinterDestinationLookup lookup) {
  // A GetPrinterData call that has already copied the old lookup may still be running it after
  // this returns.
  std::lock_guard lock(LookupMutex());
  PrinterDestinationLookup previous = std::move(Lookup());
  Lookup() = std::move(lookup);
  return previous;
}

PrinterDestinationLookup InstalledPrinterDestinationLookup() {
  std::lock_guard lock(LookupMutex());
  return Lookup();
}

LONG CopyPrinterValue(std::span<const BYTE> value, BYTE* data, DWORD size, DWORD* needed) {
  const DWORD required = static_cast<DWORD>(value.size());
  if (needed) *needed = required;
  if (!data || size < required) return ERROR_MORE_DATA;
  std::memcpy(data, value.data(), required);
  return ERROR_SUCCESS;
}

}  // namespace platform
