// SPDX-License-Identifier: Apache-2.0
// GetPrinterData over CUPS: the printer handle names a destination, and the
// destination's options are the printer data values.
#include <cups/cups.h>

#include "platform/printer_destination_lookup.h"
#include "platform/trace.h"

namespace platform {

namespace {

enum class Destination { kKnown, kUnknown, kUnreadable };

// How long a print server may take to accept the connection.
constexpr int kConnectMilliseconds = 5000;

// Looks up one option of a destination.
Destination DestinationOption(const std::string& destination, const std::string& valueName, bool* found,
                              std::string* value) {
  const PrinterDestinationLookup lookup = InstalledPrinterDestinationLookup();
  *found = false;
  if (lookup) {
    std::optional<std::string> text = lookup(destination);
    if (!text) return Destination::kUnknown;
    cups_option_t* options = nullptr;
    int count = cupsParseOptions(text->c_str(), 0, &options);
    if (const char* option = cupsGetOption(valueName.c_str(), count, options)) {
      *found = true;
      *value = option;
    }
    cupsFreeOptions(count, options);
    return Destination::kKnown;
  }
  // cupsGetNamedDest answers "not found" also when it could not reach the
  // server at all; connecting first tells the two apart.
  http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, kConnectMilliseconds,
                              nullptr);
  if (!http) {
    Trace("GetPrinterData: the print server %s cannot be reached", cupsServer());
    return Destination::kUnreadable;
  }
  cups_dest_t* dest = cupsGetNamedDest(http, destination.c_str(), nullptr);
  const ipp_status_t status = cupsLastError();
  httpClose(http);
  if (!dest) {
    if (status == IPP_STATUS_OK || status == IPP_STATUS_ERROR_NOT_FOUND) return Destination::kUnknown;
    Trace("GetPrinterData: the print server failed (%s)", cupsLastErrorString());
    return Destination::kUnreadable;
  }
  if (const char* option = cupsGetOption(valueName.c_str(), dest->num_options, dest->options)) {
    *found = true;
    *value = option;
  }
  cupsFreeDests(1, dest);
  return Destination::kKnown;
}

}  // namespace

LONG GetPrinterData(const void* printerHandle, const std::string& valueName, BYTE* data, DWORD size,
                    DWORD* needed) {
  if (!printerHandle) return ERROR_INVALID_HANDLE;
  const char* destination = static_cast<const char*>(printerHandle);
  if (!*destination) return ERROR_INVALID_HANDLE;
  bool found = false;
  std::string value;
  switch (DestinationOption(destination, valueName, &found, &value)) {
    case Destination::kKnown: break;
    case Destination::kUnknown:
      Trace("GetPrinterData: no printer destination \"%s\"", destination);
      return ERROR_INVALID_HANDLE;
    case Destination::kUnreadable: return RPC_S_SERVER_UNAVAILABLE;
  }
  if (!found) return ERROR_FILE_NOT_FOUND;
  return CopyPrinterValue({reinterpret_cast<const BYTE*>(value.c_str()), value.size() + 1}, data, size, needed);
}

}  // namespace platform
