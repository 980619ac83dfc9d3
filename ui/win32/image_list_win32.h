// SPDX-License-Identifier: Apache-2.0
// The Win32 form of an image list: a HIMAGELIST of masked images, destroyed
// with the last ImageList that shares it.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include "ui/image_list.h"

namespace ui {

struct ImageList::Images {
  explicit Images(HIMAGELIST images) : list(images) {}
  ~Images() { ImageList_Destroy(list); }
  Images(const Images&) = delete;
  Images& operator=(const Images&) = delete;
  HIMAGELIST list;
};

// The image list's handle; null for an empty list.
inline HIMAGELIST HandleOf(const ImageList& images) { return images.images() ? images.images()->list : nullptr; }

}  // namespace ui
