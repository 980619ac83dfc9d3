// SPDX-License-Identifier: Apache-2.0
// Image lists of the Win32 backend: strips cut into masked images, read from
// a file a test writes and from the strips bundled with the library; the
// images are drawn onto a canvas and their pixels checked.
#include <windows.h>
#include <commctrl.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/ui/win32/win32_canvas.h"
#include "ui/image_list.h"
#include "ui/win32/image_list_win32.h"

namespace {

using ui_test::Canvas;
using ui_test::ToColorRef;

constexpr ui::Colour kMask{255, 0, 255};
constexpr COLORREF kBackground = RGB(10, 20, 30);

// A 24-bit BMP file of `width` x `height` whose pixel (x, y) is `pixel(x, y)`.
template <typename PixelAt>
void WriteBmp(const std::filesystem::path& path, int width, int height, PixelAt pixel) {
  const int stride = (width * 3 + 3) & ~3;
  std::vector<unsigned char> rows(static_cast<std::size_t>(stride) * height, 0);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const ui::Colour c = pixel(x, y);
      unsigned char* at = &rows[static_cast<std::size_t>((height - 1 - y) * stride + x * 3)];  // bottom-up
      at[0] = static_cast<unsigned char>(c.blue);
      at[1] = static_cast<unsigned char>(c.green);
      at[2] = static_cast<unsigned char>(c.red);
    }
  BITMAPFILEHEADER file{};
  BITMAPINFOHEADER info{};
  file.bfType = 0x4D42;
  file.bfOffBits = sizeof(file) + sizeof(info);
  file.bfSize = static_cast<DWORD>(file.bfOffBits + rows.size());
  info.biSize = sizeof(info);
  info.biWidth = width;
  info.biHeight = height;
  info.biPlanes = 1;
  info.biBitCount = 24;
  info.biCompression = BI_RGB;
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(&file), sizeof(file));
  out.write(reinterpret_cast<const char*>(&info), sizeof(info));
  out.write(reinterpret_cast<const char*>(rows.data()), static_cast<std::streamsize>(rows.size()));
}

std::filesystem::path TempFile(const std::string& name) {
  return std::filesystem::temp_directory_path() / ("ui_win32_image_list_" + name);
}

// Image `index` of `list` drawn at (0, 0) of a canvas of the background colour.
void Draw(const ui::ImageList& list, int index, Canvas& canvas) {
  ImageList_Draw(ui::HandleOf(list), index, canvas.Context(), 0, 0, ILD_TRANSPARENT);
}

// Three 4 x 3 images side by side in a strip of 13 pixels (the last column
// makes no image): image i is all colour i except its pixel (i, 1), which is
// the mask colour.
const ui::Colour kImageColours[] = {{200, 0, 0}, {0, 200, 0}, {0, 0, 200}};

TEST(Win32ImageList, CutsAStripIntoMaskedImagesFromLeftToRight) {
  const auto path = TempFile("strip.bmp");
  WriteBmp(path, 13, 3, [](int x, int y) {
    const int image = x / 4;
    if (image > 2) return ui::Colour{1, 2, 3};
    return x % 4 == image && y == 1 ? kMask : kImageColours[image];
  });
  const ui::ImageList list = ui::ImageList::FromFile(path.string(), {4, 3}, kMask);
  ASSERT_EQ(list.count(), 3);
  EXPECT_EQ(list.imageSize().width, 4);
  int cx = 0, cy = 0;
  ImageList_GetIconSize(ui::HandleOf(list), &cx, &cy);
  EXPECT_EQ(cx, 4);
  EXPECT_EQ(cy, 3);
  for (int image = 0; image < 3; ++image) {
    Canvas canvas(4, 3, kBackground);
    Draw(list, image, canvas);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 4; ++x) {
        const COLORREF expected = x == image && y == 1 ? kBackground : ToColorRef(kImageColours[image]);
        EXPECT_EQ(canvas.Pixel(x, y), expected) << "image " << image << " at " << x << "," << y;
      }
  }
  std::filesystem::remove(path);
}

TEST(Win32ImageList, WhatDoesNotDecodeGivesAnEmptyList) {
  const auto garbage = TempFile("garbage.png");
  std::ofstream(garbage, std::ios::binary) << "\x89PNG\r\n\x1a\n not really";
  const auto small = TempFile("small.bmp");
  WriteBmp(small, 3, 3, [](int, int) { return ui::Colour{9, 9, 9}; });
  struct Case {
    const char* what;
    std::string path;
    ui::Size size;
  };
  const Case cases[] = {
      {"missing file", TempFile("missing.png").string(), {16, 16}},
      {"not an image", garbage.string(), {16, 16}},
      {"strip narrower than one image", small.string(), {4, 3}},
      {"images of no width", small.string(), {0, 3}},
  };
  for (const Case& c : cases) {
    const ui::ImageList list = ui::ImageList::FromFile(c.path, c.size, kMask);
    EXPECT_EQ(list.count(), 0) << c.what;
  }
  std::filesystem::remove(garbage);
  std::filesystem::remove(small);
}

// The strips compiled into the library, as the discovery dialog takes them:
// their images' count and size, the mask colour of their background made
// transparent, and one list for the whole process.
TEST(Win32ImageList, BundledStripsNeedNoFile) {
  struct Case {
    const char* name;
    ui::Size size;
    ui::Colour mask;
    int count;
    int opaqueImage;  // an image with an opaque pixel at its centre
  };
  const Case cases[] = {
      {"devices.png", {16, 16}, {0, 128, 128}, 4, 2},
      {"search_anim.png", {31, 31}, {255, 0, 255}, 7, 1},
  };
  for (const Case& c : cases) {
    const ui::ImageList list = ui::ImageList::Bundled(c.name, c.size, c.mask);
    ASSERT_EQ(list.count(), c.count) << c.name;
    EXPECT_TRUE(list.SameImages(ui::ImageList::Bundled(c.name, c.size, c.mask))) << c.name;
    Canvas canvas(c.size.width, c.size.height, kBackground);
    Draw(list, c.opaqueImage, canvas);
    EXPECT_EQ(canvas.Pixel(0, 0), kBackground) << c.name << ": the corner is background";
    EXPECT_NE(canvas.Pixel(c.size.width / 2, c.size.height / 2), kBackground) << c.name;
  }
  EXPECT_EQ(ui::ImageList::Bundled("no-such-strip.png", {16, 16}, kMask).count(), 0);
}

}  // namespace
