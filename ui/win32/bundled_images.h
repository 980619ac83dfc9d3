// SPDX-License-Identifier: Apache-2.0
// The bitmap strips of resources/images/, compiled into the library (the
// build generates their data from the files).
#pragma once

#include <span>
#include <string_view>

namespace ui {

// The bytes of bundled strip `fileName` ("devices.png"); empty for a name
// that is not bundled.
std::span<const unsigned char> BundledImageFile(std::string_view fileName);

}  // namespace ui
