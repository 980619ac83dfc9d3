// SPDX-License-Identifier: Apache-2.0
// Headless dialog tests. Tests run under the offscreen Qt platform; this
// header makes the QApplication, opens a dialog modally with a script that
// runs once the dialog is on screen (find controls by ID, type, click, check
// what is enabled), waits for conditions while events flow, and saves
// screenshots under <build>/test-artifacts/.
//
//   ui_test::RunModal(dialog, [&](ui::CDialog& d) {
//     EXPECT_FALSE(ui_test::Control(&d, 1)->isEnabled());
//     ui_test::Click(&d, 2);
//   });
//
// The helpers take a dialog's widget or the dialog itself (its widget is
// ui::WidgetOf(dialog), from the Qt backend).
//
// A script that leaves its dialog open has it ended with IDCANCEL (without
// running the dialog's Cancel handler), so a failing check never hangs a test.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "tests/support/dialog_driver.h"
#include "ui/application.h"
#include "ui/dialog_base.h"
#include "ui/message_box.h"
#include "ui/qt/dialog_window.h"
#include "ui/qt/layout_builder.h"

// Test messages show a QString as its text.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace ui_test {

// The process's QApplication (made on first use, offscreen unless the
// environment says otherwise).
inline QApplication* App() {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 0);
  if (!ui::EnsureApplication()) return nullptr;
  return qobject_cast<QApplication*>(QCoreApplication::instance());
}

// Processes events until `condition` holds or `timeoutMs` passes; returns
// whether it held.
inline bool WaitFor(const std::function<bool()>& condition, int timeoutMs = 10000) {
  QDeadlineTimer deadline(timeoutMs);
  while (!condition()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QTest::qWait(5);
  }
  return true;
}

// The modal dialog now on top that is not `other`; null when none.
inline QDialog* TopModalDialog(const QWidget* other = nullptr) {
  auto* top = qobject_cast<QDialog*>(QApplication::activeModalWidget());
  if (top && top != other && top->isVisible()) return top;
  return nullptr;
}

// Runs `script` on the next modal dialog (other than `other`) that opens,
// from the event loop of its modal run. If it does not open within
// `timeoutMs`, the test fails.
inline void OnNextModal(std::function<void(QDialog&)> script, const QWidget* other = nullptr, int timeoutMs = 10000) {
  auto* poll = new QTimer();
  auto deadline = std::make_shared<QDeadlineTimer>(timeoutMs);
  poll->setInterval(0);
  QObject::connect(poll, &QTimer::timeout, poll, [poll, script = std::move(script), other, deadline]() {
    QDialog* dialog = TopModalDialog(other);
    if (!dialog) {
      if (deadline->hasExpired()) {
        ADD_FAILURE() << "no modal dialog opened";
        poll->deleteLater();
        poll->stop();
      }
      return;
    }
    poll->stop();
    poll->deleteLater();
    QPointer<QDialog> guard(dialog);
    script(*dialog);
    if (guard && guard->isVisible()) guard->done(ui::IDCANCEL);
  });
  poll->start();
}

// Opens `dialog` modally, runs `script` in its modal loop, returns DoModal's result.
template <typename Dialog>
int RunModal(Dialog& dialog, std::function<void(Dialog&)> script) {
  OnNextModal([&dialog, script = std::move(script)](QDialog&) { script(dialog); }, static_cast<const QWidget*>(nullptr));
  return dialog.DoModal();
}

// Records the message boxes shown while it lives; none of them waits.
using MessageBoxRecorder = dialog_driver::MessageBoxRecorder;

inline QWidget* Control(const QWidget* dialog, int id) { return ui::FindControl(dialog, id); }

template <typename Widget>
Widget* ControlAs(const QWidget* dialog, int id) {
  return qobject_cast<Widget*>(ui::FindControl(dialog, id));
}

inline bool IsEnabled(const QWidget* dialog, int id) {
  QWidget* control = Control(dialog, id);
  return control && control->isEnabled();
}

// Clicks button `id` where a user would (fails the test when there is none
// or it is disabled): a radio button or check box at the middle of its
// indicator, where most users aim (ClickAcross aims elsewhere).
inline void Click(const QWidget* dialog, int id) {
  auto* button = ControlAs<QAbstractButton>(dialog, id);
  ASSERT_NE(button, nullptr) << "no button " << id;
  ASSERT_TRUE(button->isEnabled()) << "button " << id << " is disabled";
  QPoint where;  // null: the middle of the control
  QStyleOptionButton option;
  option.initFrom(button);
  if (qobject_cast<QRadioButton*>(button))
    where = button->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, button).center();
  else if (qobject_cast<QCheckBox*>(button))
    where = button->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, button).center();
  QTest::mouseClick(button, Qt::LeftButton, {}, where);
}

// Clicks button `id` at `fraction` of its width from the left, halfway
// down: where a user aims at a control's text or at the empty part of a
// control laid out wider than its text.
inline void ClickAcross(const QWidget* dialog, int id, double fraction) {
  auto* button = ControlAs<QAbstractButton>(dialog, id);
  ASSERT_NE(button, nullptr) << "no button " << id;
  const int x = std::min(button->width() - 1, static_cast<int>(button->width() * fraction));
  QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(x, button->height() / 2));
}

// The x where the text of check box or radio button `id` ends.
inline int TextEnd(const QWidget* dialog, int id) {
  auto* button = ControlAs<QAbstractButton>(dialog, id);
  if (!button) return 0;
  QStyleOptionButton option;
  option.initFrom(button);
  option.text = button->text();
  const bool radio = qobject_cast<QRadioButton*>(button) != nullptr;
  const QRect contents =
      button->style()->subElementRect(radio ? QStyle::SE_RadioButtonContents : QStyle::SE_CheckBoxContents, &option, button);
  return contents.left() + button->fontMetrics().horizontalAdvance(ui::StripMnemonic(button->text()));
}

// The numeric ID of the control that holds `widget` (a field of an IPv4
// control counts as the control); 0 when none.
inline int ControlIdOf(const QWidget* widget) {
  for (const QWidget* w = widget; w; w = w->parentWidget())
    if (int id = ui::ControlId(w)) return id;
  return 0;
}

// Whether `widget` is where a user types or picks a value.
inline bool IsInputWidget(const QWidget* widget) {
  return qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QComboBox*>(widget) ||
         qobject_cast<const QAbstractItemView*>(widget);
}

// The name a screen reader announces for input control `widget`, from Qt's
// accessibility interface: its name, except for a combo box, whose name on
// Linux is its current value; readers announce the label Qt relates to it.
inline QString AccessibleName(QWidget* widget) {
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
  if (!accessible) return {};
  if (qobject_cast<QComboBox*>(widget)) {
    const auto labels = accessible->relations(QAccessible::Label);
    return labels.isEmpty() ? QString() : labels.front().first->text(QAccessible::Name);
  }
  return accessible->text(QAccessible::Name);
}

// One stop of the keyboard focus: the control's ID and, for an input
// control, the name a screen reader announces ("" for other controls).
struct FocusStop {
  int id = 0;
  QString name;
  bool operator==(const FocusStop&) const = default;
};
inline std::ostream& operator<<(std::ostream& out, const FocusStop& stop) {
  return out << "{" << stop.id << ", \"" << stop.name.toStdString() << "\"}";
}

// Walks `dialog` with Tab as a user does (the key goes to the focused
// widget) from control `first` round to it again, and lists the stops;
// the walk ends after `most` presses.
inline std::vector<FocusStop> WalkWithTab(QWidget* dialog, int first, int most = 40) {
  std::vector<FocusStop> stops;
  dialog->activateWindow();
  if (!QTest::qWaitForWindowActive(dialog)) {
    ADD_FAILURE() << "the dialog is not active";
    return stops;
  }
  // Reach `first` with Tab too, so the walk starts as the user's does.
  for (int i = 0; i < most && ControlIdOf(QApplication::focusWidget()) != first; ++i)
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : dialog, Qt::Key_Tab);
  for (int i = 0; i < most; ++i) {
    QWidget* focused = QApplication::focusWidget();
    if (!focused) break;
    const int id = ControlIdOf(focused);
    if (!stops.empty() && id == first) break;
    stops.push_back({id, IsInputWidget(focused) ? AccessibleName(focused) : QString()});
    QTest::keyClick(focused, Qt::Key_Tab);
  }
  return stops;
}

// Types `text` key by key where the keyboard focus is at each key, as a
// user's keys go (QTest::keyClicks sends all of them to one widget).
inline void TypeAtFocus(const QString& text) {
  for (const QChar ch : text) {
    QWidget* focused = QApplication::focusWidget();
    if (!focused) {
      ADD_FAILURE() << "no widget has the focus";
      return;
    }
    QTest::keyClicks(focused, QString(ch));
  }
}

// Types `text` into control `id` (an edit or anything that takes keys).
inline void Type(const QWidget* dialog, int id, const QString& text) {
  QWidget* control = Control(dialog, id);
  ASSERT_NE(control, nullptr) << "no control " << id;
  control->setFocus();
  QTest::keyClicks(control, text);
}

// The helpers above for a dialog instead of its widget.
inline QWidget* Control(const ui::CDialog* dialog, int id) { return ui::ControlOf(*dialog, id); }
template <typename Widget>
Widget* ControlAs(const ui::CDialog* dialog, int id) {
  return qobject_cast<Widget*>(ui::ControlOf(*dialog, id));
}
inline bool IsEnabled(const ui::CDialog* dialog, int id) { return IsEnabled(ui::WidgetOf(*dialog), id); }
inline void Click(const ui::CDialog* dialog, int id) { Click(ui::WidgetOf(*dialog), id); }
inline void ClickAcross(const ui::CDialog* dialog, int id, double fraction) {
  ClickAcross(ui::WidgetOf(*dialog), id, fraction);
}
inline int TextEnd(const ui::CDialog* dialog, int id) { return TextEnd(ui::WidgetOf(*dialog), id); }
inline std::vector<FocusStop> WalkWithTab(const ui::CDialog* dialog, int first, int most = 40) {
  return WalkWithTab(ui::WidgetOf(*dialog), first, most);
}
inline void Type(const ui::CDialog* dialog, int id, const QString& text) { Type(ui::WidgetOf(*dialog), id, text); }
inline QDialog* TopModalDialog(const ui::CDialog* other) { return TopModalDialog(ui::WidgetOf(*other)); }
inline void OnNextModal(std::function<void(QDialog&)> script, const ui::CDialog* other, int timeoutMs = 10000) {
  OnNextModal(std::move(script), ui::WidgetOf(*other), timeoutMs);
}

// The rectangle of control `id` as a Qt rectangle.
inline QRect ItemQRect(const ui::CDialog& dialog, int id) { return ui::ToQRect(dialog.ItemRect(id)); }

// The dialog of the modal window `window` as a `Dialog`; null when it is not one.
template <typename Dialog>
Dialog* DialogAs(const QWidget* window) {
  return dynamic_cast<Dialog*>(ui::DialogOf(window));
}

// <build>/test-artifacts
inline QString ArtifactFolder() {
  const char* bin = std::getenv("DISCOVERY_TEST_BIN_DIR");
  QString folder = bin ? QString::fromUtf8(bin) + QStringLiteral("/../test-artifacts") : QDir::tempPath() + QStringLiteral("/test-artifacts");
  folder = QDir::cleanPath(folder);
  QDir().mkpath(folder);
  return folder;
}

// Saves a picture of `widget` as <build>/test-artifacts/<name>.png; returns the path ("" on failure).
inline QString SaveScreenshot(QWidget* widget, const QString& name) {
  const QString path = ArtifactFolder() + QLatin1Char('/') + name + QStringLiteral(".png");
  return widget->grab().save(path) ? path : QString();
}
inline QString SaveScreenshot(const ui::CDialog* dialog, const QString& name) {
  return SaveScreenshot(ui::WidgetOf(*dialog), name);
}

}  // namespace ui_test
