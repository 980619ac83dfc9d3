// SPDX-License-Identifier: Apache-2.0
// Printer data of a printer handle. On Windows the handle is the spooler's
// (OpenPrinter) and the value comes from GetPrinterDataW, a text as UTF-8.
// On Linux it is served by libcups: the handle points to the NUL-terminated
// name of a CUPS destination; its options hold the printer data values. An
// unknown destination is the invalid handle.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/win_types.h"

namespace platform {

// GetPrinterData's contract: copies the value `valueName` into `data` (at most
// `size` bytes, NUL included when it fits) and sets *needed to its size with
// the NUL. ERROR_SUCCESS, ERROR_MORE_DATA (too large for `size`),
// ERROR_FILE_NOT_FOUND (no such value), ERROR_INVALID_HANDLE (null handle or
// a destination the print server does not know), or RPC_S_SERVER_UNAVAILABLE
// when the print server cannot be asked (none running, stopped, failing): a
// handle is never called invalid because the server did not answer.
LONG GetPrinterData(const void* printerHandle, const std::string& valueName, BYTE* data, DWORD size,
                    DWORD* needed);

// Where destinations come from. By default CUPS (cupsGetNamedDest); tests
// install a lookup that answers a destination's options as CUPS option text
// ("name=value name2='two words'"), or none for an unknown destination. The
// text is parsed by CUPS as its own options are. Returns the previous lookup;
// an empty function restores CUPS.
using PrinterDestinationLookup = std::function<std::optional<std::string>(const std::string& destination)>;
PrinterDestinationLookup SetPrinterDestinationLookup(PrinterDestinationLookup lookup);

}  // namespace platform
