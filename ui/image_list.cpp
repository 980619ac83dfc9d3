// SPDX-License-Identifier: Apache-2.0
// Image lists cut from bitmap strips.
#include "ui/image_list.h"

#include <QBitmap>
#include <QPainter>

namespace ui {

ImageList::ImageList(const QPixmap& strip, QSize imageSize, QColor maskColour) : size_(imageSize) {
  if (strip.isNull() || imageSize.width() <= 0 || imageSize.height() <= 0) return;
  const int images = strip.width() / imageSize.width();
  for (int i = 0; i < images; ++i) {
    QPixmap image = strip.copy(i * imageSize.width(), 0, imageSize.width(), imageSize.height());
    image.setMask(image.createMaskFromColor(maskColour, Qt::MaskInColor));
    images_.push_back(image);
  }
}

ImageList ImageList::FromFile(const QString& path, QSize imageSize, QColor maskColour) {
  return ImageList(QPixmap(path), imageSize, maskColour);
}

QPixmap ImageList::pixmap(int index) const {
  if (index < 0 || index >= count()) return {};
  return images_[static_cast<size_t>(index)];
}

QIcon ImageList::icon(int index) const {
  const QPixmap image = pixmap(index);
  return image.isNull() ? QIcon() : QIcon(image);
}

void ImageList::draw(QPainter& painter, int index, QPoint topLeft) const {
  const QPixmap image = pixmap(index);
  if (!image.isNull()) painter.drawPixmap(topLeft, image);
}

}  // namespace ui
