// SPDX-License-Identifier: Apache-2.0
// The one read of a value that each OS's registry gives, on which the reads
// every OS shares (registry_values.cpp) are built.
#pragma once

#include <string>
#include <vector>

#include "platform/registry.h"

namespace platform {

// The type and the bytes of a value as the interface gives them (a text as
// UTF-8, with its NUL when it was written with one). ERROR_FILE_NOT_FOUND
// when the key or the value does not exist.
LONG ReadRegistryValue(HKEY key, const std::string& valueName, DWORD* type, std::vector<BYTE>* data);

}  // namespace platform
