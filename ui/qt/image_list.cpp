// SPDX-License-Identifier: Apache-2.0
// Image lists cut from bitmap strips, as Qt pixmaps.
#include <QBitmap>

#include "ui/qt/image_list_qt.h"

// The bundled strips are linked into this library as Qt resources; a static
// library needs its resources registered by name (outside any namespace).
static void RegisterBundledImages() { Q_INIT_RESOURCE(bundled_images); }

namespace ui {

ImageList ImageListFromStrip(const QPixmap& strip, QSize imageSize, QColor maskColour) {
  auto images = std::make_shared<ImageList::Images>();
  if (!strip.isNull() && imageSize.width() > 0 && imageSize.height() > 0) {
    const int count = strip.width() / imageSize.width();
    for (int i = 0; i < count; ++i) {
      QPixmap image = strip.copy(i * imageSize.width(), 0, imageSize.width(), imageSize.height());
      image.setMask(image.createMaskFromColor(maskColour, Qt::MaskInColor));
      images->pixmaps.push_back(image);
    }
  }
  return ImageList(std::move(images), {imageSize.width(), imageSize.height()});
}

ImageList ImageList::FromFile(const std::string& path, Size imageSize, Colour maskColour) {
  return ImageListFromStrip(QPixmap(QString::fromStdString(path)), QSize(imageSize.width, imageSize.height),
                            QColor(maskColour.red, maskColour.green, maskColour.blue));
}

ImageList ImageList::CutBundled(const std::string& name, Size imageSize, Colour maskColour) {
  RegisterBundledImages();
  return FromFile(":/bundled/" + name, imageSize, maskColour);
}

int ImageList::count() const { return images_ ? static_cast<int>(images_->pixmaps.size()) : 0; }

QPixmap PixmapOf(const ImageList& list, int index) {
  if (index < 0 || index >= list.count()) return {};
  return list.images()->pixmaps[static_cast<std::size_t>(index)];
}

QIcon IconOf(const ImageList& list, int index) {
  const QPixmap image = PixmapOf(list, index);
  return image.isNull() ? QIcon() : QIcon(image);
}

}  // namespace ui
