// SPDX-License-Identifier: Apache-2.0
// Descriptor use on Windows (see descriptor_use.h).
#include "platform/descriptor_use.h"

namespace platform {

DescriptorUse CurrentDescriptorUse() { return DescriptorUse{1024, 0}; }

}  // namespace platform
