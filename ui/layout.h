// SPDX-License-Identifier: Apache-2.0
// Dialog layouts as data. A layout is a table of controls (kind, numeric ID,
// rectangle in dialog units, style flags, language string of its text) and a
// dialog template (ID, caption string, size in dialog units, font). The
// toolkit's backend turns dialog units into pixels with the dialog font's
// metrics and creates its native controls at absolute positions, each
// carrying its ID, so handlers, tests and automation find it by number.
//
// Dialog units follow the Windows rule: the horizontal base is the average
// character width of the dialog font (the width of the 52 letters A-Z a-z,
// halved per 26 and rounded), the vertical base its height;
// x px = du * baseX / 4, y px = du * baseY / 8.
#pragma once

#include <string>
#include <vector>

#include "ui/geometry.h"

namespace util {
class LanguageLibrary;
}

namespace ui {

enum class ControlKind {
  StaticText,     // text wraps when the control is taller than one line
  Edit,           // a one-line edit field
  Button,         // a push button
  DefaultButton,  // the default push button of the dialog (Enter presses it)
  CheckBox,
  Radio,          // style::Group starts a new exclusive group
  GroupBox,       // a frame drawn behind the controls it surrounds
  ComboBox,       // style::DropDownList makes it non-editable
  ListView,       // a list in report view with columns and icons
  CheckList,      // a list whose rows carry check boxes
  IpAddress,      // four fields of 0-255
  Picture,        // a static showing an image
  LinkStatic,     // a static text that opens its link on a click
  EtchedLine,     // an etched horizontal (or vertical, when taller than wide) line
};

// Style flags of a control (combine with |).
namespace style {
inline constexpr unsigned Hidden = 1u << 0;          // created invisible
inline constexpr unsigned Disabled = 1u << 1;        // created disabled
inline constexpr unsigned Group = 1u << 2;           // first radio of a group
inline constexpr unsigned Password = 1u << 3;        // edit shows bullets
inline constexpr unsigned ReadOnly = 1u << 4;        // edit cannot be typed into
inline constexpr unsigned Number = 1u << 5;          // edit accepts digits only
inline constexpr unsigned Center = 1u << 6;          // static text centred
inline constexpr unsigned Right = 1u << 7;           // static text right-aligned
inline constexpr unsigned NoPrefix = 1u << 8;        // static shows "&" literally
inline constexpr unsigned Border = 1u << 9;          // thin frame around the control
inline constexpr unsigned Sunken = 1u << 10;         // sunken client edge
inline constexpr unsigned DropDownList = 1u << 11;   // combo box without an edit field
inline constexpr unsigned SingleSelection = 1u << 12;  // list: one row at a time
inline constexpr unsigned ShowSelectionAlways = 1u << 13;  // list: selection stays visible without focus
inline constexpr unsigned NoTabStop = 1u << 14;      // the control is skipped by Tab
inline constexpr unsigned AutoCheck = 1u << 15;      // check box: toggled by a click (default for check boxes)
}  // namespace style

// A rectangle in dialog units.
struct DuRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

struct ControlSpec {
  ControlKind kind = ControlKind::StaticText;
  int id = 0;
  DuRect rect;
  unsigned style = 0;
  int textString = 0;            // language string number of the text; 0: none
  const char* templateText = "";  // text when the language library has no such string
};

struct DialogTemplate {
  int id = 0;
  int captionString = 0;          // language string of the window title; 0: none
  const char* caption = "";       // title when the language library has no such string
  int width = 0;                  // client size in dialog units
  int height = 0;
  const char* fontFamily = "MS Shell Dlg";
  int fontPointSize = 8;
  std::vector<ControlSpec> controls;
};

// The dialog base units of a dialog's font and the conversions.
struct DialogUnits {
  int baseX = 0;
  int baseY = 0;
  int toPixelsX(int du) const;
  int toPixelsY(int du) const;
  Rect toPixels(const DuRect& rect) const;
  Size toPixels(int widthDu, int heightDu) const { return {toPixelsX(widthDu), toPixelsY(heightDu)}; }
};

// The text of a control or caption: language string `textString` of
// `language` when it has a non-empty one, `templateText` otherwise.
std::string LayoutText(int textString, const char* templateText, const util::LanguageLibrary* language);

// The text a static shows for a Windows-style text: a single "&" marks the
// next character as the mnemonic and is not shown, "&&" shows one "&".
std::string StripMnemonic(const std::string& text);

}  // namespace ui
