// SPDX-License-Identifier: Apache-2.0
// A dialog of the Win32 backend that runs a test's script once it is up,
// and a user's clicks and keys as the messages Windows makes of them: a
// button press and release at a point of a control, a key press posted to
// the control that has the focus, which the dialog's own modal loop (and
// its dialog manager) takes as it takes a user's.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <initializer_list>
#include <utility>

#include "ui/dialog_base.h"
#include "ui/win32/dialog_window.h"

namespace ui_test {

class ScriptedDialog : public ui::CDialog {
 public:
  ScriptedDialog(const ui::DialogTemplate& layout, std::function<void(ScriptedDialog&)> script)
      : CDialog(layout), script_(std::move(script)) {
    // The window classes of the list view and the other common controls.
    static const bool registered = [] {
      INITCOMMONCONTROLSEX classes{sizeof(classes), ICC_STANDARD_CLASSES | ICC_LISTVIEW_CLASSES | ICC_INTERNET_CLASSES};
      return InitCommonControlsEx(&classes) != FALSE;
    }();
    (void)registered;
  }

  HWND Item(int id) const { return Window().Item(id); }
  // Runs `then` after the messages posted so far (clicks and keys).
  void Then(std::function<void()> then) { Post(std::move(then)); }

  // Runs `then` once the dialog is on the screen (a modal dialog shows
  // itself when its queue first runs empty, after the calls posted as it
  // opened).
  void WhenShown(std::function<void()> then) {
    SetTimer(kShownTimer, 10, [this, then = std::move(then)] {
      if (!IsWindowVisible(Window().Handle())) return;
      KillTimer(kShownTimer);
      UpdateWindow(Window().Handle());
      then();
    });
  }

  // What the dialog paints behind its controls.
  std::function<void(ui::Painter&)> paint;

 protected:
  bool OnInitDialog() override {
    Post([this] { script_(*this); });
    return true;
  }
  void OnPaint(ui::Painter& painter) override {
    if (paint) paint(painter);
  }

 private:
  static constexpr int kShownTimer = 0x7E57;
  std::function<void(ScriptedDialog&)> script_;
};

// A left click at `point` of `window`'s client area.
inline void ClickAt(HWND window, POINT point) {
  const LPARAM at = MAKELPARAM(point.x, point.y);
  PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, at);
  PostMessageW(window, WM_LBUTTONUP, 0, at);
}

// Presses and releases each of `keys` where the focus is.
inline void PressKeys(std::initializer_list<WORD> keys) {
  HWND focus = GetFocus();
  for (WORD key : keys) {
    const UINT scan = MapVirtualKeyW(key, MAPVK_VK_TO_VSC);
    PostMessageW(focus, WM_KEYDOWN, key, static_cast<LPARAM>(1 | (scan << 16)));
    PostMessageW(focus, WM_KEYUP, key, static_cast<LPARAM>(1 | (scan << 16) | 0xC0000000u));
  }
}

}  // namespace ui_test
