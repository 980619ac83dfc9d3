// SPDX-License-Identifier: Apache-2.0
// Sees whether an export opens a modal dialog while the watcher lives, and
// closes any that does (Cancel), so that a call which should show nothing
// cannot hang the test. Qt: a zero-delay timer looks for the modal dialog
// (tests/exports/qt). Win32: a CBT hook of this thread sees the dialog's
// window being made and refuses it (tests/exports/win32).
#pragma once

#include <memory>

namespace exports_test {

class DialogWatcher {
 public:
  DialogWatcher();
  ~DialogWatcher();
  DialogWatcher(const DialogWatcher&) = delete;
  DialogWatcher& operator=(const DialogWatcher&) = delete;

  bool shown() const;

  struct State;

 private:
  std::unique_ptr<State> state_;
};

}  // namespace exports_test
