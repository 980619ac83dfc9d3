// SPDX-License-Identifier: Apache-2.0
// Fuzz target: the XML module file loader. Any document must load or fail
// with a message, and a module it accepts must survive the binary form and
// its own XML form unchanged.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/module_fuzz_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  LDDM::CDiscoveryModule module;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  if (module.LoadFromXMLText(text) != LDDM::kModuleSuccess) return 0;
  fuzzing::CheckBinaryRoundTrip(module);
  fuzzing::CheckXmlRoundTrip(module);
  return 0;
}
