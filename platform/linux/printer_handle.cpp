// SPDX-License-Identifier: Apache-2.0
// Printer handles on Linux: the destination's name, kept by the object.
#include "platform/printer_handle.h"

namespace platform {

std::unique_ptr<PrinterHandle> PrinterHandle::Open(const std::string& name) {
  std::unique_ptr<PrinterHandle> printer(new PrinterHandle(name, nullptr));
  printer->handle_ = printer->name_.data();
  return printer;
}

PrinterHandle::~PrinterHandle() = default;

}  // namespace platform
