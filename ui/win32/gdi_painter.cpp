// SPDX-License-Identifier: Apache-2.0
// Painting with GDI: images through ImageList_Draw, polygons through
// Polygon with a solid brush and no pen.
#include "ui/win32/gdi_painter.h"

#include <commctrl.h>

#include "ui/win32/image_list_win32.h"

namespace ui {

void GdiPainter::DrawImage(const ImageList& images, int index, Point topLeft) {
  if (index < 0 || index >= images.count()) return;
  ImageList_Draw(HandleOf(images), index, context_, topLeft.x, topLeft.y, ILD_TRANSPARENT);
}

void GdiPainter::FillPolygon(const std::vector<Point>& corners, Colour colour) {
  if (corners.size() < 3) return;  // encloses nothing
  std::vector<POINT> points;
  points.reserve(corners.size());
  for (const Point& corner : corners) points.push_back({corner.x, corner.y});
  HBRUSH brush = CreateSolidBrush(RGB(colour.red, colour.green, colour.blue));
  const HGDIOBJ previousBrush = SelectObject(context_, brush);
  const HGDIOBJ previousPen = SelectObject(context_, GetStockObject(NULL_PEN));
  Polygon(context_, points.data(), static_cast<int>(points.size()));
  SelectObject(context_, previousPen);
  SelectObject(context_, previousBrush);
  DeleteObject(brush);
}

}  // namespace ui
