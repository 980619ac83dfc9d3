// SPDX-License-Identifier: Apache-2.0
// One message filter hook per thread while any dialog of it runs; it hands
// the key presses to the dialogs' filters, newest first.
#include "ui/win32/key_hook.h"

#include <windows.h>

#include <algorithm>
#include <vector>

namespace ui {

namespace {

// Turns key messages into KeyPress values and keeps, for each thread, the list of filters that its
// one hook consults. The first KeyHook on a thread installs the hook, later ones only add a
// pointer to their own filter_, and the destructor that empties the list removes the hook. The
// list is thread_local and so needs no lock, but a KeyHook must be destroyed on the thread that
// built it, or its pointer stays behind in the other thread's list.
struct ThreadHooks {
  HHOOK hook = nullptr;
  std::vector<std::function<bool(const MSG&)>*> filters;
};

ThreadHooks& Hooks() {
  thread_local ThreadHooks hooks;
  return hooks;
}

// The high bit means that the key is down; the low bit is only its toggle state, so a plain test
// for non-zero would not do.
bool Pressed(int virtualKey) { return (GetKeyState(virtualKey) & 0x8000) != 0; }

}  // namespace

KeyPress KeyPressOf(const MSG& message) {
  KeyPress press;
  press.shift = Pressed(VK_SHIFT);
  press.control = Pressed(VK_CONTROL);
  press.alt = (message.lParam & (1 << 29)) != 0;
  switch (message.wParam) {
    case VK_F1: press.key = Key::F1; break;
    case VK_TAB: press.key = press.shift ? Key::Backtab : Key::Tab; break;
    case VK_UP: press.key = Key::Up; break;
    case VK_DOWN: press.key = Key::Down; break;
    case VK_LEFT: press.key = Key::Left; break;
    case VK_RIGHT: press.key = Key::Right; break;
    case VK_SPACE: press.key = Key::Space; break;
    case VK_RETURN: press.key = Key::Return; break;
    case VK_ESCAPE: press.key = Key::Escape; break;
    default: press.key = Key::Other; break;
  }
  return press;
}

KeyHook::KeyHook(std::function<bool(const MSG&)> filter) : filter_(std::move(filter)) {
  ThreadHooks& hooks = Hooks();
  if (!hooks.hook) hooks.hook = SetWindowsHookExW(WH_MSGFILTER, Procedure, nullptr, GetCurrentThreadId());
  hooks.filters.push_back(&filter_);
}

KeyHook::~KeyHook() {
  ThreadHooks& hooks = Hooks();
  hooks.filters.erase(std::remove(hooks.filters.begin(), hooks.filters.end(), &filter_), hooks.filters.end());
  if (hooks.filters.empty() && hooks.hook) {
    UnhookWindowsHookEx(hooks.hook);
    hooks.hook = nullptr;
  }
}

LRESULT CALLBACK KeyHook::Procedure(int code, WPARAM wParam, LPARAM lParam) {
  const auto* message = reinterpret_cast<const MSG*>(lParam);
  if (code == MSGF_DIALOGBOX && message && (message->message == WM_KEYDOWN || message->message == WM_SYSKEYDOWN)) {
    // A filter may end its dialog, or open another, while it runs.
    const std::vector<std::function<bool(const MSG&)>*> filters = Hooks().filters;
    for (auto at = filters.rbegin(); at != filters.rend(); ++at) {
      // Read afresh for each filter: one that has just run may have destroyed another KeyHook,
      // whose pointer in the copy would then dangle.
      const auto& live = Hooks().filters;
      if (std::find(live.begin(), live.end(), *at) == live.end()) continue;
      if ((**at)(*message)) return TRUE;
    }
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace ui
