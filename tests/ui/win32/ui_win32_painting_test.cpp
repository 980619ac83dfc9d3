// SPDX-License-Identifier: Apache-2.0
// Painting on the Win32 backend: the GDI painter on a canvas, a dialog's
// paint hook behind its controls and again at once where it asks, and a
// button's image painted once; the checks read the pixels painted.
#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "tests/ui/win32/scripted_dialog.h"
#include "tests/ui/win32/win32_canvas.h"
#include "ui/image_list.h"
#include "ui/win32/gdi_painter.h"

namespace {

using ui::ControlKind;
using ui_test::Canvas;
using win32_test::ScriptedDialog;

// Reads pixels back to check what a GdiPainter draws on a Canvas and what a real dialog shows. The
// dialog tests hand ScriptedDialog a list of steps that run while DoModal is in progress, the last
// of which ends the dialog. The steps store what they find in locals captured by reference, and
// the colours are compared once DoModal has returned. The fixture registers the common controls
// before the first dialog opens; the painter test opens no dialog and does without it.
class Win32DialogPainting : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { win32_test::UseCommonControls(); }
};

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr ui::Colour kRed{220, 0, 0};
constexpr int kMiddleButton = 204;

// A triangle with its point at the bottom. Its edges lie at x 0.8 and 8 in row 1 and at 3.2 and 5
// in row 4, so (4, 1) is inside while (0, 4) and (8, 4) are not.
const std::vector<ui::Point> kArrowDown{{0, 0}, {9, 0}, {4, 5}};

TEST(Win32Painter, FillsPolygonsAndDrawsMaskedImages) {
  Canvas canvas(40, 24, kWhite);
  ui::GdiPainter painter(canvas.Context());
  painter.FillPolygon(kArrowDown, {0, 0, 0});
  painter.FillPolygon({{30, 0}, {39, 0}}, {0, 0, 0});  // two corners enclose nothing
  EXPECT_EQ(canvas.Pixel(4, 1), RGB(0, 0, 0));
  EXPECT_EQ(canvas.Pixel(0, 4), kWhite) << "outside the arrow";
  EXPECT_EQ(canvas.Pixel(8, 4), kWhite);
  // This point lies on the line between the two corners, so an outline drawn there would show.
  EXPECT_EQ(canvas.Pixel(32, 0), kWhite);

  const ui::ImageList devices = ui::ImageList::Bundled("devices.png", {16, 16}, {0, 128, 128});
  // Image 2 covers x 20 to 35 and y 4 to 19: (20, 4) is its top left corner and (28, 12) its
  // middle.
  painter.DrawImage(devices, 2, {20, 4});
  EXPECT_EQ(canvas.Pixel(20, 4), kWhite) << "the masked corner leaves the canvas";
  EXPECT_NE(canvas.Pixel(28, 12), kWhite) << "the printer";
  // The indexes on either side of the four images, 0 to 3, must draw nothing; each gets a fresh
  // canvas.
  for (int outside : {-1, 4}) {
    Canvas untouched(16, 16, kWhite);
    ui::GdiPainter(untouched.Context()).DrawImage(devices, outside, {0, 0});
    EXPECT_EQ(untouched.Pixel(8, 8), kWhite) << "image " << outside;
  }
}

ui::DialogTemplate PaintLayout() {
  ui::DialogTemplate t;
  t.id = 9200;
  t.caption = "Painting";
  t.width = 120;
  t.height = 80;
  t.controls = {
      {ControlKind::Button, kMiddleButton, {50, 30, 18, 12}, 0, 0, ""},
      {ControlKind::DefaultButton, ui::IDOK, {64, 60, 50, 14}, 0, 0, "OK"},
  };
  return t;
}

// Reads what is on the window now, in client coordinates. GetPixel gives CLR_INVALID for a clipped
// point, so the window has to be visible.
COLORREF DialogPixel(HWND window, int x, int y) {
  HDC context = GetDC(window);
  const COLORREF pixel = GetPixel(context, x, y);
  ReleaseDC(window, context);
  return pixel;
}

// The hook paints behind the controls, on the screen and when the dialog is
// printed; RepaintNow paints an area again at once from an erased
// background, so that what the hook no longer paints there is gone.
TEST_F(Win32DialogPainting, TheHookPaintsBehindTheControlsAndAgainAtOnce) {
  COLORREF painted = 0, underButton = 0, afterRepaint = 0, outsideRepaint = 0;
  COLORREF printedPainted = 0;
  // This step sends any pending WM_PAINT, so that the next one reads a finished dialog.
  ScriptedDialog dialog(PaintLayout(), {[](ScriptedDialog& d) { UpdateWindow(d.Handle()); },  // shown by now
                                        [&](ScriptedDialog& d) {
                                          HWND window = d.Handle();
                                          ASSERT_TRUE(IsWindowVisible(window));
                                          const ui::Rect button = d.ItemRect(kMiddleButton);
                                          painted = DialogPixel(window, 3, 3);
                                          underButton = DialogPixel(window, button.x + button.width / 2, button.y + 2);
                                          RECT client{};
                                          GetClientRect(window, &client);
                                          // The canvas starts white, so red at (3, 3) can come
                                          // only from the hook running during the print.
                                          Canvas printed(client.right, client.bottom, kWhite);
                                          PrintWindow(window, printed.Context(), PW_CLIENTONLY);
                                          printedPainted = printed.Pixel(3, 3);
                                          // With the hook gone, the repainted area shows the
                                          // erased background: (3, 3) lies in the 10 by 10 area
                                          // and loses its red, (20, 20) lies outside and keeps it.
                                          d.paint = nullptr;
                                          d.RepaintNow({0, 0, 10, 10});
                                          afterRepaint = DialogPixel(window, 3, 3);
                                          outsideRepaint = DialogPixel(window, 20, 20);
                                          d.EndDialog(ui::IDOK);
                                        }});
  dialog.paint = [](ui::Painter& painter) { painter.FillPolygon({{0, 0}, {400, 0}, {400, 300}, {0, 300}}, kRed); };
  dialog.DoModal();
  EXPECT_EQ(painted, ui_test::ToColorRef(kRed));
  EXPECT_NE(underButton, ui_test::ToColorRef(kRed)) << "the button is in front";
  EXPECT_EQ(printedPainted, ui_test::ToColorRef(kRed)) << "printed (as a screenshot is taken)";
  EXPECT_EQ(afterRepaint, GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(outsideRepaint, ui_test::ToColorRef(kRed)) << "only the area is painted again";
}

// A button's image is painted once into a bitmap of its size, on the
// button's face where the painting leaves it; a new image replaces the old,
// whose bitmap goes, and the last goes with the window.
TEST_F(Win32DialogPainting, ButtonImagesArePaintedOnceOnTheButtonsFace) {
  int paints = 0;
  HBITMAP first = nullptr, second = nullptr;
  BITMAP shape{};
  COLORREF inside = 0, outside = 0;
  bool imageOnly = false, firstGone = false;
  ScriptedDialog dialog(PaintLayout(), {[&](ScriptedDialog& d) {
                          HWND button = d.Item(kMiddleButton);
                          auto arrow = [&](ui::Painter& painter) {
                            ++paints;
                            painter.FillPolygon(kArrowDown, {0, 0, 0});
                          };
                          d.SetButtonImage(kMiddleButton, {9, 5}, arrow);
                          first = reinterpret_cast<HBITMAP>(SendMessageW(button, BM_GETIMAGE, IMAGE_BITMAP, 0));
                          GetObjectW(first, sizeof(shape), &shape);
                          HDC context = CreateCompatibleDC(nullptr);
                          const HGDIOBJ previous = SelectObject(context, first);
                          inside = GetPixel(context, 4, 1);
                          outside = GetPixel(context, 0, 4);
                          // The bitmap must leave this context before the second SetButtonImage,
                          // because GDI does not delete a bitmap that is still selected into a
                          // context.
                          SelectObject(context, previous);
                          DeleteDC(context);
                          imageOnly = (GetWindowLongPtrW(button, GWL_STYLE) & BS_BITMAP) != 0;
                          // Makes the button draw itself again; if the arrow were painted at each
                          // redraw, the count would go past 2.
                          InvalidateRect(button, nullptr, TRUE);
                          UpdateWindow(button);
                          d.SetButtonImage(kMiddleButton, {9, 5}, arrow);
                          second = reinterpret_cast<HBITMAP>(SendMessageW(button, BM_GETIMAGE, IMAGE_BITMAP, 0));
                          // GetObjectType returns 0 for a handle that is no longer a GDI object.
                          firstGone = GetObjectType(first) == 0;
                          d.SetButtonImage(4242, {9, 5}, arrow);  // no such button: not painted
                          d.EndDialog(ui::IDOK);
                        }});
  dialog.DoModal();
  EXPECT_EQ(paints, 2);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(shape.bmWidth, 9);
  EXPECT_EQ(shape.bmHeight, 5);
  EXPECT_EQ(inside, RGB(0, 0, 0));
  EXPECT_EQ(outside, GetSysColor(COLOR_BTNFACE));
  EXPECT_TRUE(imageOnly);
  EXPECT_NE(second, first);
  EXPECT_TRUE(firstGone);
  EXPECT_EQ(GetObjectType(second), 0u) << "the window's end frees the last image";
}

}  // namespace
