// GetPrinterData over CUPS: the printer handle names a destination, and the
// destination's options are the printer data values.
#include "platform/printer_data.h"

#include <cups/cups.h>

#include <cstring>
#include <mutex>

#include "platform/trace.h"

namespace platform {

namespace {

std::mutex& LookupMutex() {
  static std::mutex mutex;
  return mutex;
}

PrinterDestinationLookup& Lookup() {
  static PrinterDestinationLookup lookup;
  return lookup;
}

// Looks up one option of a destination; false when there is no such destination.
bool DestinationOption(const std::string& destination, const std::string& valueName, bool* found,
                       std::string* value) {
  PrinterDestinationLookup lookup;
  {
    std::lock_guard lock(LookupMutex());
    lookup = Lookup();
  }
  *found = false;
  if (lookup) {
    std::optional<std::string> text = lookup(destination);
    if (!text) return false;
    cups_option_t* options = nullptr;
    int count = cupsParseOptions(text->c_str(), 0, &options);
    if (const char* option = cupsGetOption(valueName.c_str(), count, options)) {
      *found = true;
      *value = option;
    }
    cupsFreeOptions(count, options);
    return true;
  }
  cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, destination.c_str(), nullptr);
  if (!dest) return false;
  if (const char* option = cupsGetOption(valueName.c_str(), dest->num_options, dest->options)) {
    *found = true;
    *value = option;
  }
  cupsFreeDests(1, dest);
  return true;
}

}  // namespace

PrinterDestinationLookup SetPrinterDestinationLookup(PrinterDestinationLookup lookup) {
  std::lock_guard lock(LookupMutex());
  PrinterDestinationLookup previous = std::move(Lookup());
  Lookup() = std::move(lookup);
  return previous;
}

LONG GetPrinterData(const void* printerHandle, const std::string& valueName, BYTE* data, DWORD size,
                    DWORD* needed) {
  if (!printerHandle) return ERROR_INVALID_HANDLE;
  const char* destination = static_cast<const char*>(printerHandle);
  if (!*destination) return ERROR_INVALID_HANDLE;
  bool found = false;
  std::string value;
  if (!DestinationOption(destination, valueName, &found, &value)) {
    Trace("GetPrinterData: no printer destination \"%s\"", destination);
    return ERROR_INVALID_HANDLE;
  }
  if (!found) return ERROR_FILE_NOT_FOUND;
  const DWORD required = static_cast<DWORD>(value.size() + 1);
  if (needed) *needed = required;
  if (!data || size < required) return ERROR_MORE_DATA;
  std::memcpy(data, value.c_str(), required);
  return ERROR_SUCCESS;
}

}  // namespace platform
