// SPDX-License-Identifier: Apache-2.0
// Controls made after the layout's, and labels that name controls. A Win32
// dialog's Tab order is the order of its controls (the z-order of its child
// windows): an added control goes in after the one it follows, and a label
// sits right before the control it names. There the dialog manager moves the
// focus to the control on the label's mnemonic, and screen readers name the
// control by the static before it, as they name the layout's own.
#include <windows.h>

#include "ui/dialog_base.h"
#include "ui/win32/address_control.h"
#include "ui/win32/dialog_template.h"
#include "ui/win32/dialog_window.h"
#include "ui/win32/link_control.h"
#include "ui/win32/wide_text.h"

namespace ui {

void CDialog::AddControl(const ControlSpec& control, int tabAfterId) {
  HWND dialog = window_->Handle();
  if (!dialog) return;
  const NativeControl native = NativeControlOf(control);
  RECT rect{control.rect.x, control.rect.y, control.rect.x + control.rect.width, control.rect.y + control.rect.height};
  MapDialogRect(dialog, &rect);
  const TextLines lines = control.kind == ControlKind::StaticText ? TextLines::Multiple : TextLines::Single;
  const std::wstring text = WideText(LayoutText(control.textString, control.templateText, language_.get()), lines);
  HWND item = CreateWindowExW(native.extendedStyle, native.windowClass, text.c_str(), native.style, rect.left, rect.top,
                              rect.right - rect.left, rect.bottom - rect.top, dialog,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(control.id)),
                              reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(dialog, GWLP_HINSTANCE)), nullptr);
  if (!item) return;
  SendMessageW(item, WM_SETFONT, static_cast<WPARAM>(SendMessageW(dialog, WM_GETFONT, 0, 0)), FALSE);
  if (control.kind == ControlKind::IpAddress) AttachAddressControl(item);
  if (control.kind == ControlKind::LinkStatic) AttachLink(item);
  HWND before = tabAfterId ? window_->Item(tabAfterId) : nullptr;
  SetWindowPos(item, before ? before : HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void CDialog::LabelItem(int labelId, int controlId) {
  HWND label = window_->Item(labelId);
  HWND control = window_->Item(controlId);
  if (!label || !control || label == control) return;
  HWND previous = GetWindow(control, GW_HWNDPREV);
  if (previous == label) return;
  SetWindowPos(label, previous ? previous : HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

}  // namespace ui
