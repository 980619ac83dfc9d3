// SPDX-License-Identifier: Apache-2.0
// The IPv4 address control (SysIPAddress32) as the toolkit's: its four
// field edits take a pasted dotted address as one (Ctrl+V and the context
// menu's Paste both paste through WM_PASTE): a whole address fills all four
// fields, a shorter dotted text the fields from the caret's on, and a text
// that is neither changes nothing. Digits alone paste into the field as in
// any edit. The rule is ui/address_fields.h's.
//
// Only ui/win32/ and tests include this header.
#pragma once

#include <windows.h>

namespace ui {

void TakeAddressPastes(HWND control);

}  // namespace ui
