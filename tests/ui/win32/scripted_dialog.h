// SPDX-License-Identifier: Apache-2.0
// A Win32 dialog of a test layout that runs a script of steps once it is
// up: each step runs when everything before it has been handled (the
// next step waits on a timer, which the modal loop delivers only after the
// posted messages and the input that came before), and a user's input
// reaches the dialog as real input (SendInput) or as messages posted to the
// control that has the focus, through the dialog's own modal loop.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "ui/dialog_base.h"
#include "ui/win32/dialog_window.h"

namespace win32_test {

// Puts the calling thread (before it has any window) on a desktop of its
// own, so that the input it sends reaches its own windows and no other test
// program's that runs at the same time on the same display.
inline void UsePrivateDesktop() {
  const std::wstring name = L"test-" + std::to_wstring(GetCurrentProcessId());
  HDESK desktop = CreateDesktopW(name.c_str(), nullptr, nullptr, 0, GENERIC_ALL, nullptr);
  if (desktop) SetThreadDesktop(desktop);
}

// Makes the common control classes, the version-6 ones included, once.
inline void UseCommonControls() {
  INITCOMMONCONTROLSEX classes{sizeof(classes), ICC_STANDARD_CLASSES | ICC_INTERNET_CLASSES | ICC_LINK_CLASS |
                                                    ICC_LISTVIEW_CLASSES};
  InitCommonControlsEx(&classes);
}

class ScriptedDialog : public ui::CDialog {
 public:
  using Step = std::function<void(ScriptedDialog&)>;
  explicit ScriptedDialog(const ui::DialogTemplate& layout, std::vector<Step> steps = {})
      : CDialog(layout), steps_(std::move(steps)) {}

  // Runs before the script, in OnInitDialog.
  std::function<void(ScriptedDialog&)> onInit;
  // What the dialog paints behind its controls (its paint hook).
  std::function<void(ui::Painter&)> paint;
  // The key hook's answer: true eats the key; every key seen is kept.
  std::function<bool(const ui::KeyPress&)> keyHook;
  std::vector<ui::KeyPress> keysSeen;
  int oks = 0;
  int cancels = 0;

  HWND Handle() const { return Window().Handle(); }
  HWND Item(int id) const { return Window().Item(id); }
  int FocusId() const {
    HWND focus = GetFocus();
    // A field inside a control (the IPv4 control's edits) counts as it.
    while (focus && GetParent(focus) != Handle()) focus = GetParent(focus);
    return focus ? GetDlgCtrlID(focus) : 0;
  }

 protected:
  bool OnInitDialog() override {
    if (onInit) onInit(*this);
    SetForegroundWindow(Handle());
    RunStep(0);
    return true;
  }
  bool PreTranslateKey(const ui::KeyPress& key) override {
    keysSeen.push_back(key);
    return keyHook && keyHook(key);
  }
  void OnOK() override {
    ++oks;
    CDialog::OnOK();
  }
  void OnCancel() override {
    ++cancels;
    CDialog::OnCancel();
  }
  void OnPaint(ui::Painter& painter) override {
    if (paint) paint(painter);
  }

 private:
  static constexpr int kStepTimer = 0x5CE;
  void RunStep(std::size_t index) {
    SetTimer(kStepTimer, 1, [this, index] {
      KillTimer(kStepTimer);
      if (index >= steps_.size()) {
        EndDialog(-2);  // the script ran out before the dialog ended
        return;
      }
      steps_[index](*this);
      if (Window().Handle()) RunStep(index + 1);
    });
  }

  std::vector<Step> steps_;
};

// --- Input ---------------------------------------------------------------

inline INPUT KeyInput(WORD virtualKey, bool up) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = virtualKey;
  input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(virtualKey, MAPVK_VK_TO_VSC));
  input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  return input;
}

// A key pressed and released on the keyboard with `modifiers` (VK_SHIFT,
// VK_CONTROL, VK_MENU) held: it goes where the focus is.
inline void PressKeys(WORD virtualKey, std::vector<WORD> modifiers = {}) {
  std::vector<INPUT> inputs;
  for (WORD modifier : modifiers) inputs.push_back(KeyInput(modifier, false));
  inputs.push_back(KeyInput(virtualKey, false));
  inputs.push_back(KeyInput(virtualKey, true));
  for (auto at = modifiers.rbegin(); at != modifiers.rend(); ++at) inputs.push_back(KeyInput(*at, true));
  SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

// Characters typed on the keyboard (as Unicode input), where the focus is.
inline void TypeText(const std::wstring& text) {
  std::vector<INPUT> inputs;
  for (wchar_t c : text) {
    for (bool up : {false, true}) {
      INPUT input{};
      input.type = INPUT_KEYBOARD;
      input.ki.wScan = c;
      input.ki.dwFlags = KEYEVENTF_UNICODE | (up ? KEYEVENTF_KEYUP : 0);
      inputs.push_back(input);
    }
  }
  SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

// A click (left, or right) at `point` of `window`'s client area.
inline void ClickAt(HWND window, POINT point, bool right = false) {
  ClientToScreen(window, &point);
  SetCursorPos(point.x, point.y);
  INPUT inputs[2]{};
  inputs[0].type = inputs[1].type = INPUT_MOUSE;
  inputs[0].mi.dwFlags = right ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_LEFTDOWN;
  inputs[1].mi.dwFlags = right ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_LEFTUP;
  SendInput(2, inputs, sizeof(INPUT));
}

// A click (left, or right) at the centre of `window`.
inline void ClickOn(HWND window, bool right = false) {
  RECT rect{};
  GetClientRect(window, &rect);
  ClickAt(window, {rect.right / 2, rect.bottom / 2}, right);
}

}  // namespace win32_test
