// SPDX-License-Identifier: Apache-2.0
// The Qt form of an image list: one pixmap per image.
#pragma once

#include <vector>

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QSize>

#include "ui/image_list.h"

namespace ui {

struct ImageList::Images {
  std::vector<QPixmap> pixmaps;
};

// Cuts `strip` as ImageList::FromFile cuts the strip of a file.
ImageList ImageListFromStrip(const QPixmap& strip, QSize imageSize, QColor maskColour);

// Image `index`; a null pixmap (an empty icon) outside the list.
QPixmap PixmapOf(const ImageList& list, int index);
QIcon IconOf(const ImageList& list, int index);

}  // namespace ui
