// SPDX-License-Identifier: Apache-2.0
// The key hook of the Win32 dialogs: a message filter hook (WH_MSGFILTER)
// that the dialog manager's modal loop calls with MSGF_DIALOGBOX for every
// message it reads, before IsDialogMessage turns keys into focus moves,
// mnemonics, Enter and Escape, and before a control sees them. Each running
// dialog registers a filter for the key presses of its own windows; the
// newest dialog's filter is asked first, and a filter that returns true
// eats the key.
//
// Only ui/win32/ and tests include this header.
#pragma once

#include <windows.h>

#include <functional>

#include "ui/keys.h"

namespace ui {

// The toolkit's key of a key press (WM_KEYDOWN or WM_SYSKEYDOWN): Shift and
// Ctrl as the keyboard state holds them when the message is read, Alt from
// the message's context code.
KeyPress KeyPressOf(const MSG& message);

// While it lives, `filter` sees every WM_KEYDOWN and WM_SYSKEYDOWN that a
// dialog loop of this thread reads; it returns true to eat the key.
// Hooks live on the stack of one thread, newest last.
class KeyHook {
 public:
  explicit KeyHook(std::function<bool(const MSG&)> filter);
  ~KeyHook();
  KeyHook(const KeyHook&) = delete;
  KeyHook& operator=(const KeyHook&) = delete;

 private:
  static LRESULT CALLBACK Procedure(int code, WPARAM wParam, LPARAM lParam);

  std::function<bool(const MSG&)> filter_;
};

}  // namespace ui
