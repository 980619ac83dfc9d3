// SPDX-License-Identifier: Apache-2.0
// What the toolkit's backend does for ui::MessageBox: shows the box where it
// can show windows on the calling thread. Only ui/ includes this header.
#pragma once

#include <optional>
#include <string>

#include "ui/message_box.h"

namespace ui {

// The parts of a box's flags.
inline constexpr unsigned kMessageButtonMask = 0x0F;
inline constexpr unsigned kMessageIconMask = 0xF0;
inline constexpr unsigned kMessageYesNoCancel = 0x3;

// The answer of a box nobody can see: OK for a plain box, the negative
// answer for a question.
int HeadlessAnswer(unsigned flags);

// Shows the box modally over `owner` (may be null) and returns the answer;
// nullopt when no window can be shown on this thread.
std::optional<int> ShowSystemMessageBox(const CDialog* owner, const std::string& text, const std::string& caption,
                                        unsigned flags);

}  // namespace ui
