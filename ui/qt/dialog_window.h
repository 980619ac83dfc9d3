// SPDX-License-Identifier: Apache-2.0
// The Qt backend's window of a ui::CDialog: a QDialog that holds the
// controls the layout builder made, forwards the dialog's events (buttons 1
// and 2, Escape, the close box, key presses, painting) to the CDialog's
// hooks, and keeps the handlers, timers and filters registered by ID.
//
// Only ui/qt/ and tests include this header: tests reach a dialog's widgets
// through WidgetOf and ControlOf to drive them as a user does.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include <QDialog>
#include <QPointer>
#include <QTimer>

#include "ui/dialog_base.h"

class QKeyEvent;

namespace ui {

class DialogWindow : public QDialog {
  Q_OBJECT

 public:
  DialogWindow(CDialog& dialog, QWidget* parent);
  ~DialogWindow() override;

  CDialog& Dialog() const { return dialog_; }

  // The change handlers of control `id` (edit text, combo selection, address).
  void ConnectChanged(QWidget* control, std::function<void()> handler);
  void StartTimer(int id, int intervalMs, std::function<void()> handler);
  void StopTimer(int id);
  bool TimerRunning(int id) const;
  // Timer `id`; null until it is first set.
  QTimer* Timer(int id) const;

 signals:
  // Timer `id` fired and its handler has run.
  void timerFired(int id);

 public slots:
  // QDialog's own ends (Escape, accept from outside) go through the hooks.
  void accept() override;
  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  bool preTranslateOnce(QKeyEvent* event);

  CDialog& dialog_;
  const QEvent* keySeen_ = nullptr;  // the key press the hook saw last, until it ends
  std::map<int, std::unique_ptr<QTimer>> timers_;
};

// The widget of a dialog, and the dialog of a widget (null for a widget that
// is no dialog's window).
QDialog* WidgetOf(const CDialog& dialog);
CDialog* DialogOf(const QWidget* widget);
// Control `id` of `dialog`; null when it has none.
QWidget* ControlOf(const CDialog& dialog, int id);

// The toolkit's key for a Qt key press.
KeyPress KeyPressOf(const QKeyEvent& event);

}  // namespace ui
