// SPDX-License-Identifier: Apache-2.0
// The painter (ui/painter.h) of the Win32 backend, over a GDI device context.
//
// Only ui/win32/ and tests include this header.
#pragma once

#include <windows.h>

#include "ui/painter.h"

namespace ui {

class GdiPainter : public Painter {
 public:
  explicit GdiPainter(HDC context) : context_(context) {}
  // Draws the image with its mask: the masked pixels leave what is below.
  void DrawImage(const ImageList& images, int index, Point topLeft) override;
  void FillPolygon(const std::vector<Point>& corners, Colour colour) override;

 private:
  HDC context_;
};

}  // namespace ui
