// SPDX-License-Identifier: Apache-2.0
// Texts between the toolkit's interface (UTF-8) and the Win32 controls
// (UTF-16). A device's name, model or location reaches a control through
// here: a byte that begins no valid UTF-8 sequence (a text cut inside a
// character at the 259-byte limit, or plain garbage) becomes U+FFFD, so no
// valid character is lost and none is made up; a NUL, which would end the
// text early at the API, and, in a one-line control, any line break or other
// display control becomes a space, so a device cannot add lines or reorder
// what follows.
#pragma once

#include <string>
#include <string_view>

namespace ui {

enum class TextLines {
  Single,    // edits, list cells, combo items, captions: one line
  Multiple,  // statics and message boxes: "\n" and "\r\n" break lines
};

// The UTF-16 text a control shows for UTF-8 `text`.
std::wstring WideText(std::string_view text, TextLines lines = TextLines::Single);

// The UTF-8 form of a control's UTF-16 text.
std::string Utf8Text(std::wstring_view text);

}  // namespace ui
