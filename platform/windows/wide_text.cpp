// SPDX-License-Identifier: Apache-2.0
// UTF-8 and UTF-16 at the Windows API's edge; see wide_text.h.
#include "platform/windows/windows_api.h"

#include "platform/windows/wide_text.h"

namespace platform {

namespace {

// Converts in two passes, one that only measures and one that fills. The explicit size means no
// terminator is needed or added, and a NUL inside the text is converted like any other character.
std::wstring WideFrom(UINT codePage, std::string_view text) {
  // The API fails on a length of zero, so empty text returns early.
  if (text.empty()) return {};
  const int length = MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(length > 0 ? length : 0), L'\0');
  if (length > 0) MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
  return wide;
}

}  // namespace

std::wstring ToWide(std::string_view utf8) { return WideFrom(CP_UTF8, utf8); }

std::string FromWide(std::wstring_view wide) {
  if (wide.empty()) return {};
  const int length =
      WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
  // Sized in bytes, not characters: a lone L'\x20AC' measures 3.
  std::string text(static_cast<size_t>(length > 0 ? length : 0), '\0');
  if (length > 0)
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), text.data(), length, nullptr, nullptr);
  return text;
}

// Windows converts code pages only to and from UTF-16, hence two steps.
std::string FromAnsi(std::string_view ansi) { return FromWide(WideFrom(CP_ACP, ansi)); }

}  // namespace platform
