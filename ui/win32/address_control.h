// SPDX-License-Identifier: Apache-2.0
// The IPv4 address control (SysIPAddress32) as the toolkit's, through a
// subclass of its four field edits. A pasted dotted address is taken as one
// (Ctrl+V and the context menu's Paste both paste through WM_PASTE): a whole
// address fills all four fields, a shorter dotted text the fields from the
// caret's on, and a text that is neither changes nothing; digits alone
// paste into the field as in any edit (ui/address_fields.h's rule). A third
// digit moves on to the next field with its text selected, so typing goes
// on over it, and a dot typed right after that move is its separator; any
// other dot ends a field with digits and stays in an empty one.
//
// Only ui/win32/ and tests include this header.
#pragma once

#include <windows.h>

namespace ui {

// Makes the address control `control` behave as above.
void AttachAddressControl(HWND control);

}  // namespace ui
