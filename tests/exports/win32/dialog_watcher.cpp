// SPDX-License-Identifier: Apache-2.0
// The dialog watcher on the Win32 backend: a CBT hook of the calling thread
// refuses every dialog window (class #32770) that is made while it lives,
// so DialogBoxIndirectParamW returns at once instead of waiting for a user.
#include "tests/exports/dialog_watcher.h"

#include <windows.h>

namespace exports_test {

namespace {

// The watcher of this thread; a hook procedure has no argument of its own.
thread_local bool* watchedShown = nullptr;

LRESULT CALLBACK RefuseDialogs(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_CREATEWND && watchedShown) {
    const auto* create = reinterpret_cast<const CBT_CREATEWNDW*>(lParam);
    const LPCWSTR name = create->lpcs->lpszClass;
    // The dialog class is the atom 32770 (WC_DIALOG), given by number.
    if (IS_INTRESOURCE(name) && reinterpret_cast<ULONG_PTR>(name) == 32770) {
      *watchedShown = true;
      return 1;  // the window is not made
    }
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

struct DialogWatcher::State {
  HHOOK hook = nullptr;
  bool shown = false;
  bool* previous = nullptr;
};

DialogWatcher::DialogWatcher() : state_(std::make_unique<State>()) {
  state_->previous = watchedShown;
  watchedShown = &state_->shown;
  state_->hook = SetWindowsHookExW(WH_CBT, RefuseDialogs, nullptr, GetCurrentThreadId());
}

DialogWatcher::~DialogWatcher() {
  if (state_->hook) UnhookWindowsHookEx(state_->hook);
  watchedShown = state_->previous;
}

bool DialogWatcher::shown() const { return state_->shown; }

}  // namespace exports_test
