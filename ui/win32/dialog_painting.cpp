// SPDX-License-Identifier: Apache-2.0
// What a dialog paints itself: its paint hook, on WM_PAINT behind the
// controls (the dialog paints before its child windows do) and on
// WM_PRINTCLIENT when the dialog is printed into a bitmap (PrintWindow, as
// screenshots take it); and the images of its buttons, painted once each
// into a bitmap that the dialog owns until the image is replaced or the
// window goes.
#include <windows.h>

#include "ui/win32/dialog_window.h"
#include "ui/win32/gdi_painter.h"
#include "ui/win32/strip_bitmap.h"

namespace ui {

void DialogWindow::Paint() {
  PAINTSTRUCT paint{};
  HDC context = BeginPaint(window_, &paint);  // the dialog's background is erased first
  PaintOn(context);
  EndPaint(window_, &paint);
}

void DialogWindow::PaintOn(HDC context) {
  GdiPainter painter(context);
  dialog_.OnPaint(painter);
}

void DialogWindow::SetButtonBitmap(int id, HBITMAP bitmap) {
  HWND button = Item(id);
  if (!button) {
    DeleteObject(bitmap);
    return;
  }
  // An image alone, without the button's text.
  SetWindowLongPtrW(button, GWL_STYLE, GetWindowLongPtrW(button, GWL_STYLE) | BS_BITMAP);
  SendMessageW(button, BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap));
  HBITMAP& kept = buttonBitmaps_[id];
  if (kept) DeleteObject(kept);
  kept = bitmap;
}

void DialogWindow::ReleaseButtonBitmaps() {
  for (auto& [id, bitmap] : buttonBitmaps_) DeleteObject(bitmap);
  buttonBitmaps_.clear();
}

// The image is painted on the button's face colour, which shows where the
// painting leaves the bitmap untouched: the transparent parts of a bitmap
// that a button draws as it is.
void CDialog::SetButtonImage(int id, Size size, const std::function<void(Painter&)>& paint) {
  if (!window_->Item(id) || size.width <= 0 || size.height <= 0) return;
  HBITMAP bitmap = NewBitmap({size.width, size.height});
  if (!bitmap) return;
  HDC context = CreateCompatibleDC(nullptr);
  const HGDIOBJ previous = SelectObject(context, bitmap);
  const RECT all{0, 0, size.width, size.height};
  FillRect(context, &all, GetSysColorBrush(COLOR_BTNFACE));
  GdiPainter painter(context);
  paint(painter);
  SelectObject(context, previous);
  DeleteDC(context);
  window_->SetButtonBitmap(id, bitmap);
}

}  // namespace ui
