// SPDX-License-Identifier: Apache-2.0
// The printer handle that a host holds for a printer it names, as it passes
// it to the exports: on Linux the NUL-terminated name of the CUPS
// destination itself; on Windows the spooler's handle from OpenPrinterW,
// closed with the object.
#pragma once

#include <memory>
#include <string>

namespace platform {

class PrinterHandle {
 public:
  // Null when the system has no printer `name` (Windows; on Linux any name
  // makes a handle, and GetPrinterData finds out whether CUPS knows it).
  static std::unique_ptr<PrinterHandle> Open(const std::string& name);
  ~PrinterHandle();
  PrinterHandle(const PrinterHandle&) = delete;
  PrinterHandle& operator=(const PrinterHandle&) = delete;

  void* get() const { return handle_; }

 private:
  PrinterHandle(std::string name, void* handle) : name_(std::move(name)), handle_(handle) {}
  std::string name_;
  void* handle_;
};

}  // namespace platform
