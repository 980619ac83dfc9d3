// SPDX-License-Identifier: Apache-2.0
// A text as a host of this system passes it to the exports: UTF-8 on Linux
// (tests/exports/linux), the process's ANSI code page on Windows
// (tests/exports/windows, WideCharToMultiByte with CP_ACP).
#pragma once

#include <string>

namespace exports_test {

std::string AsHostText(const std::string& utf8);

}  // namespace exports_test
