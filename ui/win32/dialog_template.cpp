// SPDX-License-Identifier: Apache-2.0
// Writes a layout as a DLGTEMPLATEEX: the header (version 1, signature
// 0xFFFF, styles, item count, rectangle, no menu, the default class, the
// caption, the font), then per control, on a DWORD boundary, its item
// (styles, rectangle, ID, class name, text, no creation data).
#include "ui/win32/dialog_template.h"

#include <windows.h>
#include <commctrl.h>

#include <string_view>

#include "ui/win32/wide_text.h"

namespace ui {

namespace {

class TemplateWriter {
 public:
  void Word(unsigned value) { words_.push_back(static_cast<unsigned short>(value)); }
  void Dword(unsigned long value) {
    Word(value & 0xFFFF);
    Word(value >> 16);
  }
  void Text(const std::wstring& text) {
    for (wchar_t c : text) Word(static_cast<unsigned short>(c));
    Word(0);
  }
  void AlignToDword() {
    if (words_.size() % 2) Word(0);
  }
  std::vector<unsigned short> Take() { return std::move(words_); }

 private:
  std::vector<unsigned short> words_;
};

bool TakesTab(ControlKind kind) {
  switch (kind) {
    case ControlKind::StaticText:
    case ControlKind::GroupBox:
    case ControlKind::Picture:
    case ControlKind::EtchedLine: return false;
    default: return true;
  }
}

// Texts that may break lines: statics only.
TextLines LinesOf(ControlKind kind) {
  return kind == ControlKind::StaticText ? TextLines::Multiple : TextLines::Single;
}

bool StartsGroup(const ControlSpec& control) { return (control.style & style::Group) != 0; }

// True when the control at `at` (not a radio) sits between two radios of one
// group, as an ID file field between two options: the group, which only a
// control that starts a group ends, goes on over it, so the native group
// (up to the next WS_GROUP) holds both radios and their exclusion.
bool InsideRadioGroup(const std::vector<ControlSpec>& controls, std::size_t at) {
  if (controls[at].kind == ControlKind::Radio || StartsGroup(controls[at])) return false;
  bool radioBefore = false;
  for (std::size_t i = at; i-- > 0;) {
    if (controls[i].kind == ControlKind::Radio) {
      radioBefore = true;
      break;
    }
    if (StartsGroup(controls[i])) return false;
  }
  if (!radioBefore) return false;
  for (std::size_t i = at + 1; i < controls.size(); ++i) {
    if (StartsGroup(controls[i])) return false;
    if (controls[i].kind == ControlKind::Radio) return true;
  }
  return false;
}

}  // namespace

NativeControl NativeControlOf(const ControlSpec& control) {
  NativeControl native;
  unsigned long style = WS_CHILD;
  const unsigned flags = control.style;
  switch (control.kind) {
    case ControlKind::StaticText:
      native.windowClass = L"Static";
      style |= (flags & style::Center) ? SS_CENTER : (flags & style::Right) ? SS_RIGHT : SS_LEFT;
      if (flags & style::NoPrefix) style |= SS_NOPREFIX;
      if (flags & style::Sunken) style |= SS_SUNKEN;
      break;
    case ControlKind::Edit:
      native.windowClass = L"Edit";
      style |= ES_LEFT | ES_AUTOHSCROLL;
      if (flags & style::Password) style |= ES_PASSWORD;
      if (flags & style::ReadOnly) style |= ES_READONLY;
      if (flags & style::Number) style |= ES_NUMBER;
      native.extendedStyle |= WS_EX_CLIENTEDGE;
      break;
    case ControlKind::Button: native.windowClass = L"Button"; style |= BS_PUSHBUTTON; break;
    case ControlKind::DefaultButton: native.windowClass = L"Button"; style |= BS_DEFPUSHBUTTON; break;
    case ControlKind::CheckBox: native.windowClass = L"Button"; style |= BS_AUTOCHECKBOX; break;
    case ControlKind::Radio: native.windowClass = L"Button"; style |= BS_AUTORADIOBUTTON; break;
    case ControlKind::GroupBox: native.windowClass = L"Button"; style |= BS_GROUPBOX; break;
    case ControlKind::ComboBox:
      native.windowClass = L"ComboBox";
      style |= ((flags & style::DropDownList) ? CBS_DROPDOWNLIST : CBS_DROPDOWN | CBS_AUTOHSCROLL) | WS_VSCROLL;
      break;
    case ControlKind::ListView:
    case ControlKind::CheckList:
      // A check list is a report list of one column without a header; its
      // check boxes are an extended list style, set once it exists.
      native.windowClass = WC_LISTVIEWW;
      style |= LVS_REPORT;
      // A report list's image lists are the toolkit's, shared by every
      // dialog that shows them; a check list's check boxes are its own.
      if (control.kind == ControlKind::ListView) style |= LVS_SHAREIMAGELISTS;
      if (control.kind == ControlKind::CheckList) style |= LVS_NOCOLUMNHEADER | LVS_SINGLESEL;
      if (flags & style::SingleSelection) style |= LVS_SINGLESEL;
      if (flags & style::ShowSelectionAlways) style |= LVS_SHOWSELALWAYS;
      native.extendedStyle |= WS_EX_CLIENTEDGE;
      break;
    case ControlKind::IpAddress: native.windowClass = WC_IPADDRESSW; break;
    case ControlKind::Picture: native.windowClass = L"Static"; style |= SS_BITMAP; break;
    case ControlKind::LinkStatic: native.windowClass = WC_LINK; break;
    case ControlKind::EtchedLine:
      native.windowClass = L"Static";
      style |= control.rect.height > control.rect.width ? SS_ETCHEDVERT : SS_ETCHEDHORZ;
      break;
  }
  if (!(flags & style::Hidden)) style |= WS_VISIBLE;
  if (flags & style::Disabled) style |= WS_DISABLED;
  if (flags & style::Border) style |= WS_BORDER;
  if ((flags & style::Sunken) && control.kind != ControlKind::StaticText) native.extendedStyle |= WS_EX_CLIENTEDGE;
  // Tab stops on every control a user works with; the radios of a group
  // share the stop of their first one, and arrows move between them up to
  // the next control that starts a group.
  const bool radio = control.kind == ControlKind::Radio;
  if (TakesTab(control.kind) && !(flags & style::NoTabStop) && (!radio || (flags & style::Group)))
    style |= WS_TABSTOP;
  if (!radio || (flags & style::Group)) style |= WS_GROUP;
  native.style = style;
  return native;
}

std::vector<unsigned short> BuildDialogTemplate(const DialogTemplate& layout, const TemplateTexts& texts) {
  TemplateWriter out;
  out.Word(1);       // dlgVer
  out.Word(0xFFFF);  // signature: DLGTEMPLATEEX
  out.Dword(0);      // helpID
  out.Dword(0);      // exStyle
  out.Dword(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT);
  out.Word(static_cast<unsigned>(layout.controls.size()));
  out.Word(0);  // x, y: the dialog places itself
  out.Word(0);
  out.Word(static_cast<unsigned>(layout.width));
  out.Word(static_cast<unsigned>(layout.height));
  out.Word(0);  // no menu
  out.Word(0);  // the dialog class
  out.Text(WideText(texts.caption));
  out.Word(static_cast<unsigned>(layout.fontPointSize));
  out.Word(FW_NORMAL);
  out.Word(DEFAULT_CHARSET << 8);  // italic 0, then the character set
  out.Text(WideText(layout.fontFamily ? layout.fontFamily : "MS Shell Dlg"));

  for (std::size_t i = 0; i < layout.controls.size(); ++i) {
    const ControlSpec& control = layout.controls[i];
    NativeControl native = NativeControlOf(control);
    if (InsideRadioGroup(layout.controls, i)) native.style &= ~static_cast<unsigned long>(WS_GROUP);
    out.AlignToDword();
    out.Dword(0);  // helpID
    out.Dword(native.extendedStyle);
    out.Dword(native.style);
    out.Word(static_cast<unsigned>(control.rect.x));
    out.Word(static_cast<unsigned>(control.rect.y));
    out.Word(static_cast<unsigned>(control.rect.width));
    out.Word(static_cast<unsigned>(control.rect.height));
    out.Dword(static_cast<unsigned long>(control.id));
    out.Text(native.windowClass);
    out.Text(i < texts.controls.size() ? WideText(texts.controls[i], LinesOf(control.kind)) : std::wstring());
    out.Word(0);  // no creation data
  }
  return out.Take();
}

}  // namespace ui
