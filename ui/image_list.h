// SPDX-License-Identifier: Apache-2.0
// An image list: equal-sized images cut from one bitmap strip, with a mask
// colour that becomes transparent (the Windows image list of masked images).
#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <vector>

class QPainter;

namespace ui {

class ImageList {
 public:
  ImageList() = default;
  // Cuts `strip` into images of `imageSize` from left to right; pixels of
  // `maskColour` become transparent. A strip that does not load gives an
  // empty list.
  ImageList(const QPixmap& strip, QSize imageSize, QColor maskColour);
  static ImageList FromFile(const QString& path, QSize imageSize, QColor maskColour);

  int count() const { return static_cast<int>(images_.size()); }
  QSize imageSize() const { return size_; }
  // Image `index`; a null pixmap outside the list.
  QPixmap pixmap(int index) const;
  QIcon icon(int index) const;
  // Draws image `index` with its top-left corner at `topLeft`; nothing outside the list.
  void draw(QPainter& painter, int index, QPoint topLeft) const;

 private:
  QSize size_;
  std::vector<QPixmap> images_;
};

}  // namespace ui
