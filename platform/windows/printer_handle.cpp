// SPDX-License-Identifier: Apache-2.0
// Printer handles on Windows: the spooler's, from OpenPrinterW.
#include "platform/windows/windows_api.h"

#include "platform/printer_handle.h"

#include "platform/trace.h"
#include "platform/windows/wide_text.h"

namespace platform {

// Opens a printer by name and ties the spooler's handle to an object whose destructor closes it. A
// failure is traced and gives null, so no object is made without an open handle.
std::unique_ptr<PrinterHandle> PrinterHandle::Open(const std::string& name) {
  std::wstring wide = ToWide(name);
  HANDLE printer = nullptr;
  if (!OpenPrinterW(wide.data(), &printer, nullptr)) {
    Trace("OpenPrinter(%s) failed: error %lu", name.c_str(), static_cast<unsigned long>(GetLastError()));
    return nullptr;
  }
  return std::unique_ptr<PrinterHandle>(new PrinterHandle(name, printer));
}

PrinterHandle::~PrinterHandle() { ClosePrinter(static_cast<HANDLE>(handle_)); }

}  // namespace platform
