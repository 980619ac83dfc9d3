// SPDX-License-Identifier: Apache-2.0
// Fuzz target: the binary module file loader. Any input must load or fail
// without reading past it, without running out of memory, and a module it
// accepts must save and read back consistently, also through the XML form.
#include <cstddef>
#include <cstdint>

#include "fuzz/module_fuzz_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  LDDM::CDiscoveryModule module;
  if (module.LoadFromBytes({data, size}) != LDDM::kModuleSuccess) return 0;
  fuzzing::CheckBinaryRoundTrip(module);
  fuzzing::CheckXmlRoundTrip(module);
  return 0;
}
