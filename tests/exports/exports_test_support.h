// SPDX-License-Identifier: Apache-2.0
// The export tests' pieces that need the Qt backend: the dialog an export
// opens, driven by a script. The rest is in host_fixtures.h, dialog_watcher.h
// and guard_holder_process.h.
#pragma once

#include <functional>

#include <QPointer>

#include "tests/exports/dialog_watcher.h"
#include "tests/exports/guard_holder_process.h"
#include "tests/exports/host_fixtures.h"
#include "tests/support/dialog_test_support.h"
#include "tests/support/temp_environment.h"

namespace exports_test {

// Runs `script` on the dialog an export opens, then closes it with `button`
// (its handler runs, as when a user clicks it) unless the script closed it.
inline void OnExportDialog(std::function<void(QDialog&)> script, int button = ui::IDCANCEL) {
  ui_test::OnNextModal([script = std::move(script), button](QDialog& dialog) {
    QPointer<QDialog> alive(&dialog);
    script(dialog);
    if (alive && alive->isVisible()) ui_test::Click(alive, button);
  });
}

}  // namespace exports_test
