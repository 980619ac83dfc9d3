// SPDX-License-Identifier: Apache-2.0
// The dialog watcher on the Qt backend: a zero-delay timer of the modal loop.
#include "tests/exports/dialog_watcher.h"

#include <QDialog>
#include <QTimer>

#include "tests/support/dialog_test_support.h"
#include "ui/message_box.h"

namespace exports_test {

struct DialogWatcher::State {
  QTimer timer;
  bool shown = false;
};

DialogWatcher::DialogWatcher() : state_(std::make_unique<State>()) {
  ui_test::App();  // the timer needs the application's event loop
  state_->timer.setInterval(0);
  QObject::connect(&state_->timer, &QTimer::timeout, [state = state_.get()] {
    if (QDialog* dialog = ui_test::TopModalDialog()) {
      state->shown = true;
      dialog->done(ui::IDCANCEL);
    }
  });
  state_->timer.start();
}

DialogWatcher::~DialogWatcher() = default;

bool DialogWatcher::shown() const { return state_->shown; }

}  // namespace exports_test
