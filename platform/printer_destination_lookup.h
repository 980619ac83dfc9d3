// SPDX-License-Identifier: Apache-2.0
// What every OS's GetPrinterData shares (printer_data.cpp): the destination
// lookup that tests install, and handing a value out by GetPrinterData's
// contract.
#pragma once

#include <span>

#include "platform/printer_data.h"

namespace platform {

// The installed lookup, or an empty function when the OS's own printers answer.
PrinterDestinationLookup InstalledPrinterDestinationLookup();

// Copies `value` (all of its bytes, the NUL of a text included) into `data`
// when `size` holds it, and sets *needed to its size: ERROR_SUCCESS or
// ERROR_MORE_DATA.
LONG CopyPrinterValue(std::span<const BYTE> value, BYTE* data, DWORD size, DWORD* needed);

}  // namespace platform
