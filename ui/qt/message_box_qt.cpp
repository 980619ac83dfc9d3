// SPDX-License-Identifier: Apache-2.0
// The message box of the Qt backend: a modal QMessageBox on the GUI thread
// of a QApplication.
#include <QApplication>
#include <QMessageBox>
#include <QThread>

#include "ui/message_box_backend.h"
#include "ui/qt/dialog_window.h"

namespace ui {

namespace {

// Turns Win32 message box flags into a QMessageBox and its answer back into a Win32 ID.
// ShowSystemMessageBox first checks that a widget can be shown on this thread; ShowQtBox then
// picks icon and buttons, blocks in exec() and maps the result.
int ShowQtBox(QWidget* parent, const std::string& text, const std::string& caption, unsigned flags) {
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  // Icon values are compared whole because they share bits: MB_ICONWARNING (0x30) is MB_ICONERROR
  // (0x10) and MB_ICONQUESTION (0x20) together.
  switch (flags & kMessageIconMask) {
    case MB_ICONERROR: icon = QMessageBox::Critical; break;
    case MB_ICONQUESTION: icon = QMessageBox::Question; break;
    case MB_ICONWARNING: icon = QMessageBox::Warning; break;
    case MB_ICONINFORMATION: icon = QMessageBox::Information; break;
    default: break;
  }
  QMessageBox::StandardButtons buttons = QMessageBox::Ok;
  switch (flags & kMessageButtonMask) {
    case MB_OKCANCEL: buttons = QMessageBox::Ok | QMessageBox::Cancel; break;
    case MB_YESNO: buttons = QMessageBox::Yes | QMessageBox::No; break;
    case kMessageYesNoCancel: buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel; break;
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

std::optional<int> ShowSystemMessageBox(const CDialog* owner, const std::string& text, const std::string& caption,
                                        unsigned flags) {
  QCoreApplication* app = QCoreApplication::instance();
  // The null test comes first because the later ones use app. A plain QCoreApplication cannot host
  // widgets, and widgets belong to the GUI thread; nullopt tells the caller that no box was shown.
  if (!app || !qobject_cast<QApplication*>(app) || QThread::currentThread() != app->thread()) return std::nullopt;
  return ShowQtBox(owner ? WidgetOf(*owner) : nullptr, text, caption, flags);
}

}  // namespace ui
