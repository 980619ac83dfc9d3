// SPDX-License-Identifier: Apache-2.0
// Windows hosts pass texts in the process's ANSI code page.
#include "tests/exports/host_encoding.h"

#include <windows.h>

namespace exports_test {

std::string AsHostText(const std::string& utf8) {
  const int wideLength = MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(wideLength), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, wide.data(), wideLength);
  const int length = WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string ansi(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, ansi.data(), length, nullptr, nullptr);
  ansi.resize(ansi.size() - 1);  // the NUL
  return ansi;
}

}  // namespace exports_test
