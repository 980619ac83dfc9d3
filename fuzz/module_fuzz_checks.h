// SPDX-License-Identifier: Apache-2.0
// Checks shared by the module fuzz targets: what must hold for every module
// that a loader accepted.
#pragma once

#include <cstdint>
#include <vector>

#include "module/module_model.h"

namespace fuzzing {

// The binary bytes of `module`; aborts when saving fails.
std::vector<std::uint8_t> Save(LDDM::CDiscoveryModule& module);

// Saving, reading back, saving and reading once more gives the first bytes
// again (each read reverses the order within a bucket). Aborts otherwise.
void CheckBinaryRoundTrip(LDDM::CDiscoveryModule& module);

// When the XML form can carry everything `module` holds, its XML text loads
// into an empty module that saves to the same bytes. Aborts otherwise.
void CheckXmlRoundTrip(LDDM::CDiscoveryModule& module);

}  // namespace fuzzing
