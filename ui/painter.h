// SPDX-License-Identifier: Apache-2.0
// What a dialog paints itself: images of an image list and filled polygons.
// The toolkit hands a painter to the dialog's paint hook and to the paint
// function of a button image; it is valid only during that call.
#pragma once

#include <vector>

#include "ui/geometry.h"

namespace ui {

class ImageList;

class Painter {
 public:
  virtual ~Painter() = default;
  // Draws image `index` of `images` with its top-left corner at `topLeft`;
  // nothing for an index outside the list.
  virtual void DrawImage(const ImageList& images, int index, Point topLeft) = 0;
  // Fills the polygon through `corners` with `colour`, without an outline.
  virtual void FillPolygon(const std::vector<Point>& corners, Colour colour) = 0;
};

}  // namespace ui
