// SPDX-License-Identifier: Apache-2.0
// Message boxes: an observer (tests) answers first; on the GUI thread of a
// QApplication a modal QMessageBox is shown; anywhere else the box is written
// to stderr and answered with its safe choice (OK for a plain box, the
// negative answer for a question nobody can see).
#include "ui/message_box.h"

#include <QApplication>
#include <QMessageBox>
#include <QThread>

#include <iostream>
#include <mutex>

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

constexpr unsigned kButtonMask = 0x0F;
constexpr unsigned kIconMask = 0xF0;
constexpr unsigned kYesNoCancel = 0x3;

int HeadlessAnswer(unsigned flags) {
  switch (flags & kButtonMask) {
    case MB_OKCANCEL:
    case kYesNoCancel:
      return IDCANCEL;
    case MB_YESNO:
      return IDNO;
    default:
      return IDOK;
  }
}

int ShowQtBox(QWidget* parent, const std::string& text, const std::string& caption, unsigned flags) {
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  switch (flags & kIconMask) {
    case MB_ICONERROR: icon = QMessageBox::Critical; break;
    case MB_ICONQUESTION: icon = QMessageBox::Question; break;
    case MB_ICONWARNING: icon = QMessageBox::Warning; break;
    case MB_ICONINFORMATION: icon = QMessageBox::Information; break;
    default: break;
  }
  QMessageBox::StandardButtons buttons = QMessageBox::Ok;
  switch (flags & kButtonMask) {
    case MB_OKCANCEL: buttons = QMessageBox::Ok | QMessageBox::Cancel; break;
    case MB_YESNO: buttons = QMessageBox::Yes | QMessageBox::No; break;
    case kYesNoCancel: buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel; break;
    default: break;
  }
  QMessageBox box(icon, QString::fromStdString(caption), QString::fromStdString(text), buttons, parent);
  switch (box.exec()) {
    case QMessageBox::Cancel: return IDCANCEL;
    case QMessageBox::Yes: return IDYES;
    case QMessageBox::No: return IDNO;
    case QMessageBox::Ok: return IDOK;
    default: return HeadlessAnswer(flags);  // closed without a button
  }
}

}  // namespace

MessageBoxObserver SetMessageBoxObserver(MessageBoxObserver observer) {
  std::lock_guard lock(ObserverMutex());
  MessageBoxObserver previous = std::move(Observer());
  Observer() = std::move(observer);
  return previous;
}

int MessageBox(QWidget* parent, const std::string& text, const std::string& caption, unsigned flags) {
  MessageBoxObserver observer;
  {
    std::lock_guard lock(ObserverMutex());
    observer = Observer();
  }
  // The observer runs outside the lock, so it may itself install another.
  if (observer) return observer(MessageBoxCall{text, caption, flags});

  QCoreApplication* app = QCoreApplication::instance();
  if (app && qobject_cast<QApplication*>(app) && QThread::currentThread() == app->thread()) {
    return ShowQtBox(parent, text, caption, flags);
  }
  std::cerr << caption << ": " << text << std::endl;
  return HeadlessAnswer(flags);
}

}  // namespace ui
