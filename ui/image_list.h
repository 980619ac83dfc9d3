// SPDX-License-Identifier: Apache-2.0
// An image list: equal-sized images cut from one bitmap strip, with a mask
// colour that becomes transparent (the Windows image list of masked images).
// A list is a handle: copies share the same images, which the toolkit's
// backend holds in its own form.
#pragma once

#include <memory>
#include <string>

#include "ui/geometry.h"

namespace ui {

class ImageList {
 public:
  // The backend's images (defined by the backend).
  struct Images;

  ImageList() = default;
  // Cuts the strip at `path` into images of `imageSize` from left to right;
  // pixels of `maskColour` become transparent. A strip that does not load
  // gives an empty list.
  static ImageList FromFile(const std::string& path, Size imageSize, Colour maskColour);
  // The list of strip `name` bundled with the library (resources/images/),
  // for the whole process: cut on the first call and kept, so that a dialog
  // opened many times does not cut (and the backend does not cache) its
  // images again each time.
  static ImageList Bundled(const std::string& name, Size imageSize, Colour maskColour);

  int count() const;
  Size imageSize() const { return size_; }
  // Whether two lists share their images.
  bool SameImages(const ImageList& other) const { return images_ == other.images_; }
  const Images* images() const { return images_.get(); }

  explicit ImageList(std::shared_ptr<const Images> images, Size imageSize)
      : size_(imageSize), images_(std::move(images)) {}

 private:
  // Cuts the bundled strip `name` (the backend knows where it keeps them).
  static ImageList CutBundled(const std::string& name, Size imageSize, Colour maskColour);

  Size size_;
  std::shared_ptr<const Images> images_;
};

}  // namespace ui
