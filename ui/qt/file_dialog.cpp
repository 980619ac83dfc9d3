// SPDX-License-Identifier: Apache-2.0
// The file-open dialog over QFileDialog.
#include "ui/file_dialog.h"

#include <QFileDialog>

#include "ui/qt/dialog_window.h"

namespace ui {

std::optional<std::string> PickFileToOpen(const CDialog* owner, const FileFilter& filter) {
  QFileDialog dialog(owner ? WidgetOf(*owner) : nullptr);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setNameFilter(QString::fromStdString(filter.description + " (*." + filter.extension + ")"));
  dialog.setDefaultSuffix(QString::fromStdString(filter.extension));
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const QStringList files = dialog.selectedFiles();
  if (files.isEmpty()) return std::nullopt;
  return files.front().toStdString();
}

}  // namespace ui
