// SPDX-License-Identifier: Apache-2.0
// The backend's GDI bitmaps: bitmap strips decoded by the Windows Imaging
// Component (PNG, BMP and the other formats it reads, from a file or from
// memory), and new bitmaps to paint on.
#pragma once

#include <windows.h>

#include <span>
#include <string>

namespace ui {

// A 24-bit top-down DIB section, deleted with the object.
class StripBitmap {
 public:
  StripBitmap() = default;
  StripBitmap(HBITMAP bitmap, SIZE size) : bitmap_(bitmap), size_(size) {}
  ~StripBitmap();
  StripBitmap(StripBitmap&& other) noexcept;
  StripBitmap& operator=(StripBitmap&& other) noexcept;
  StripBitmap(const StripBitmap&) = delete;
  StripBitmap& operator=(const StripBitmap&) = delete;

  HBITMAP Handle() const { return bitmap_; }
  SIZE Size() const { return size_; }
  explicit operator bool() const { return bitmap_ != nullptr; }

 private:
  HBITMAP bitmap_ = nullptr;
  SIZE size_{};
};

// A new 24-bit top-down DIB section of `size` (null when none can be
// made); `bits`, if given, gets its first row.
HBITMAP NewBitmap(SIZE size, void** bits = nullptr);

// The picture of file `path` (UTF-8); an empty bitmap when it does not
// decode.
StripBitmap DecodeStripFile(const std::string& path);
// The picture of the encoded file `bytes`.
StripBitmap DecodeStripBytes(std::span<const unsigned char> bytes);

}  // namespace ui
