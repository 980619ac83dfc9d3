// SPDX-License-Identifier: Apache-2.0
// Message boxes: an observer (tests) answers first; where the toolkit can
// show windows a modal box is shown; anywhere else the box is written to
// stderr and answered with its safe choice (OK for a plain box, the negative
// answer for a question nobody can see).
#include "ui/message_box.h"

#include <iostream>
#include <mutex>

#include "ui/message_box_backend.h"

namespace ui {

namespace {

std::mutex& ObserverMutex() {
  static std::mutex mutex;
  return mutex;
}

MessageBoxObserver& Observer() {
  static MessageBoxObserver observer;
  return observer;
}

}  // namespace

int HeadlessAnswer(unsigned flags) {
  switch (flags & kMessageButtonMask) {
    case MB_OKCANCEL:
    case kMessageYesNoCancel:
      return IDCANCEL;
    case MB_YESNO:
      return IDNO;
    default:
      return IDOK;
  }
}

MessageBoxObserver SetMessageBoxObserver(MessageBoxObserver observer) {
  std::lock_guard lock(ObserverMutex());
  MessageBoxObserver previous = std::move(Observer());
  Observer() = std::move(observer);
  return previous;
}

int MessageBox(const CDialog* owner, const std::string& text, const std::string& caption, unsigned flags) {
  MessageBoxObserver observer;
  {
    std::lock_guard lock(ObserverMutex());
    observer = Observer();
  }
  // The observer runs outside the lock, so it may itself install another.
  if (observer) return observer(MessageBoxCall{text, caption, flags});
  if (const std::optional<int> answer = ShowSystemMessageBox(owner, text, caption, flags)) return *answer;
  std::cerr << caption << ": " << text << std::endl;
  return HeadlessAnswer(flags);
}

}  // namespace ui
