// SPDX-License-Identifier: Apache-2.0
// The IPv4 address control (SysIPAddress32) as the toolkit's, through a
// subclass of its four field edits. A pasted dotted address is taken as one
// (Ctrl+V and the context menu's Paste both paste through WM_PASTE): a whole
// address fills all four fields, a shorter dotted text the fields from the
// caret's on, and a text that is neither changes nothing; digits alone
// paste into the field as in any edit (ui/address_fields.h's rule). A third
// digit moves on to the next field with its text selected, so typing goes
// on over it, and a dot typed right after that move is its separator; any
// other dot ends a field with digits and stays in an empty one. Home and
// End go to the start and end of the whole address, and Backspace at a
// field's start deletes the digit before the separator, so End and twelve
// Backspaces empty the control as in any one-line field.
//
// Only ui/win32/ and tests include this header.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace ui {

// Makes the address control `control` behave as above.
void AttachAddressControl(HWND control);

// The control's address as dotted text ("" while all its fields are empty,
// an empty field reading as 0), and the control set from such a text: a
// text that is not a whole address empties it.
std::string AddressText(HWND control);
void SetAddressText(HWND control, std::string_view text);

}  // namespace ui
