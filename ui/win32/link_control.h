// SPDX-License-Identifier: Apache-2.0
// The hyperlink control of the Win32 backend: SysLink (common controls 6)
// showing its whole text as one link. Its text is kept as the dialog set it
// ("&&" for "&"); what it shows is that text with "&&" as "&", written as
// SysLink markup so that no text can make links or markup of its own. A
// click or Enter (NM_CLICK, NM_RETURN to the dialog) opens the link by the
// rule of ui/hyperlink.h; a link that cannot be opened beeps.
//
// Only ui/win32/ and tests include this header.
#pragma once

#include <windows.h>

#include <string>

namespace ui {

bool IsLink(HWND window);
// Makes `link` one of ours; its present window text becomes its text.
void AttachLink(HWND link);
void SetLinkText(HWND link, const std::string& text);
std::string LinkText(HWND link);
// The text the control shows.
std::wstring LinkShownText(HWND link);
void ActivateLink(HWND link);

}  // namespace ui
