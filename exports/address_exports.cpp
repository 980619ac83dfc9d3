// SPDX-License-Identifier: Apache-2.0
// The exports that answer without a dialog: the printer address of older
// hosts (always empty) and whether the device at an address is a compatible
// controller.
#include "engine/broadcast_query.h"
#include "exports/discovery.h"
#include "exports/export_steps.h"
#include "platform/host_text.h"
#include "platform/win_types.h"
#include "util/host_context.h"
#include "util/language_library.h"

// The public header cannot include ours; its buffer is the hosts' text buffer.
static_assert(DISCOVERY_ADDRESS_TEXT_SIZE == platform::kTextBufferSize);

namespace {

constexpr int kCompatibleModelType = 22;
constexpr int kCompatible = 12;
constexpr int kNotCompatible = 11;

PrinterAddressResult EmptyAddress(int result) {
  PrinterAddressResult record{};
  record.nResult = result;
  return record;
}

}  // namespace

extern "C" {

// Kept for older hosts that call it: the address text has been empty ever since.
PrinterAddressResult GetPrinterAddress(const char*, int) { return EmptyAddress(1); }

PrinterAddressResult GetPrinterAddressEx(const char* str, int n, const char* lpszBinFilePath) {
  return exports::Guarded("GetPrinterAddressEx", EmptyAddress(0), [&] {
    if (!exports::LoadModuleFile(lpszBinFilePath)) return EmptyAddress(0);
    g_nAppType = util::kModuleIdentified;
    return GetPrinterAddress(str, n);
  });
}

int IsControllerCompatible(const char* strPortAddress) {
  if (!strPortAddress) return 0;
  return exports::Guarded("IsControllerCompatible", kNotCompatible, [&] {
    // The classification is that of a discovery dialog made for the call and
    // never shown: the host's language library, and the dialog's own
    // application type, which is never that of a module host.
    util::LanguageLibrary language;
    constexpr std::int32_t kDialogAppType = 0;
    const std::string address = platform::HostText(strPortAddress).value_or("");
    const int modelType = engine::GetControllerModelType(address.c_str(), kDialogAppType, language.handle());
    return modelType == kCompatibleModelType ? kCompatible : kNotCompatible;
  });
}

}  // extern "C"
