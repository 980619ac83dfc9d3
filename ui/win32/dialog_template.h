// SPDX-License-Identifier: Apache-2.0
// The in-memory dialog template (DLGTEMPLATEEX) of a layout, which
// DialogBoxIndirectParamW runs: the dialog in the layout's dialog units with
// its font (DS_SETFONT), and one item per control in layout order, which is
// the Tab order, each with its numeric ID, its native class (Button, Edit,
// Static, ComboBox, SysListView32, SysIPAddress32, SysLink) and the styles
// of its kind and flags. Texts are the ones the dialog resolved from its
// language library; "&" keeps its mnemonic meaning.
#pragma once

#include <string>
#include <vector>

#include "ui/layout.h"

namespace ui {

// The texts of a template: the caption, and one per control of the layout
// (missing ones are empty).
struct TemplateTexts {
  std::string caption;
  std::vector<std::string> controls;
};

// The template as DWORD-aligned memory (a vector of WORDs whose data the
// allocator aligns), ready for DialogBoxIndirectParamW and
// CreateDialogIndirectParamW.
std::vector<unsigned short> BuildDialogTemplate(const DialogTemplate& layout, const TemplateTexts& texts);

// The native window class and the window and extended styles of a control.
struct NativeControl {
  const wchar_t* windowClass = L"";
  unsigned long style = 0;
  unsigned long extendedStyle = 0;
};
NativeControl NativeControlOf(const ControlSpec& control);

}  // namespace ui
