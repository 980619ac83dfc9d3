// SPDX-License-Identifier: Apache-2.0
// Image lists cut from bitmap strips: the strip is decoded (ui/win32/
// strip_bitmap.h) and handed to ImageList_AddMasked, which cuts it into
// images of the list's size from left to right and makes the pixels of the
// mask colour transparent.
#include <windows.h>
#include <commctrl.h>

#include "ui/win32/bundled_images.h"
#include "ui/win32/image_list_win32.h"
#include "ui/win32/strip_bitmap.h"

namespace ui {

namespace {

// A list is filled once, from its strip; should images be added later, it
// grows by this many at a time.
constexpr int kGrowth = 4;

ImageList CutStrip(const StripBitmap& strip, Size imageSize, Colour maskColour) {
  if (!strip || imageSize.width <= 0 || imageSize.height <= 0) return {};
  const int count = strip.Size().cx / imageSize.width;
  HIMAGELIST list = ImageList_Create(imageSize.width, imageSize.height, ILC_COLOR24 | ILC_MASK, count, kGrowth);
  if (!list) return {};
  auto images = std::make_shared<ImageList::Images>(list);
  // AddMasked blackens the masked pixels of the strip, which is ours to spoil.
  if (count > 0 &&
      ImageList_AddMasked(list, strip.Handle(), RGB(maskColour.red, maskColour.green, maskColour.blue)) < 0)
    return {};
  return ImageList(std::move(images), imageSize);
}

}  // namespace

ImageList ImageList::FromFile(const std::string& path, Size imageSize, Colour maskColour) {
  return CutStrip(DecodeStripFile(path), imageSize, maskColour);
}

ImageList ImageList::CutBundled(const std::string& name, Size imageSize, Colour maskColour) {
  return CutStrip(DecodeStripBytes(BundledImageFile(name)), imageSize, maskColour);
}

int ImageList::count() const { return images_ ? ImageList_GetImageCount(images_->list) : 0; }

}  // namespace ui
