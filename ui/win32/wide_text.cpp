// SPDX-License-Identifier: Apache-2.0
// UTF-8 to UTF-16 for Win32 controls and back: the display controls of a
// text become spaces, then the platform's conversion makes the rest UTF-16
// (every byte that begins no valid sequence becoming U+FFFD).
#include "ui/win32/wide_text.h"

#include "platform/windows/wide_text.h"
#include "util/utf8_text.h"

namespace ui {

std::wstring WideText(std::string_view text, TextLines lines) {
  std::string shown;
  shown.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const util::Utf8Sequence sequence = util::DecodeUtf8(text, i);
    if (sequence.length == 0) {  // left for the conversion to replace
      shown += text[i++];
      continue;
    }
    const char32_t codePoint = sequence.codePoint;
    const bool lineBreak = codePoint == U'\n' || codePoint == U'\r';
    // NUL too: the API would end the text there.
    if (util::IsDisplayControl(codePoint) && !(lineBreak && lines == TextLines::Multiple))
      shown += ' ';
    else
      shown.append(text.substr(i, sequence.length));
    i += sequence.length;
  }
  return platform::ToWide(shown);
}

std::string Utf8Text(std::wstring_view text) { return platform::FromWide(text); }

}  // namespace ui
