// SPDX-License-Identifier: Apache-2.0
// A memory canvas for the Win32 tests: a 32-bit DIB selected into a DC, whose
// pixels the checks read back.
#pragma once

#include <windows.h>

#include <cstdint>

#include "ui/geometry.h"

namespace ui_test {

// Gives a test a drawing surface in memory: the constructor builds the bitmap, selects it into its
// own DC and fills it with the background. A test draws through the DC, then reads the result from
// the bitmap's memory. DC, bitmap and bits live exactly as long as the object, which therefore
// cannot be copied.
class Canvas {
 public:
  Canvas(int width, int height, COLORREF background) : width_(width), height_(height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    // The negative height makes the DIB top-down, so row 0 comes first in memory and Pixel can
    // index by y * width + x.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    context_ = CreateCompatibleDC(nullptr);
    bitmap_ = CreateDIBSection(context_, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits_), nullptr, 0);
    previous_ = SelectObject(context_, bitmap_);
    const RECT all{0, 0, width, height};
    HBRUSH brush = CreateSolidBrush(background);
    FillRect(context_, &all, brush);
    DeleteObject(brush);
  }
  ~Canvas() {
    // GDI does not delete a bitmap that is still selected into a DC, so the first one goes back
    // before DeleteObject.
    SelectObject(context_, previous_);
    DeleteObject(bitmap_);
    DeleteDC(context_);
  }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  HDC Context() const { return context_; }
  // The colour at (x, y), as COLORREF.
  COLORREF Pixel(int x, int y) const {
    // GDI may batch drawing calls; without the flush the memory could still hold the old pixels.
    GdiFlush();
    const std::uint32_t bgr = bits_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + x];
    // A DIB pixel is 0x00RRGGBB but a COLORREF is 0x00BBGGRR, so 0x00112233 in memory is returned
    // as 0x00332211.
    return RGB((bgr >> 16) & 0xFF, (bgr >> 8) & 0xFF, bgr & 0xFF);
  }
  int Width() const { return width_; }
  int Height() const { return height_; }

 private:
  int width_;
  int height_;
  HDC context_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ previous_ = nullptr;
  std::uint32_t* bits_ = nullptr;
};

inline COLORREF ToColorRef(ui::Colour colour) { return RGB(colour.red, colour.green, colour.blue); }

}  // namespace ui_test
