// SPDX-License-Identifier: Apache-2.0
// A list in report view (the Windows list view with LVS_REPORT): text
// columns of fixed pixel widths, a small icon and a number of its own per row,
// and change notifications per row. Rows are addressed by index.
#pragma once

#include <QTreeWidget>

#include "ui/image_list.h"

namespace ui {

class ReportListView : public QTreeWidget {
  Q_OBJECT

 public:
  explicit ReportListView(QWidget* parent = nullptr);

  // Inserts a left-aligned column at `index` (appended when past the end).
  void InsertColumn(int index, const QString& header, int widthPixels);
  int GetColumnCount() const { return columnCount(); }

  // The small-icon list (not owned; must outlive the view). Null: none.
  void SetImageList(const ImageList* images);

  // Inserts a row at `row` (appended when past the end) with column 0 text
  // and image; returns its index.
  int InsertItem(int row, const QString& text, int image = -1);
  // Sets one column's text; emits itemNotified(row, false, selected).
  bool SetItemText(int row, int column, const QString& text);
  QString GetItemText(int row, int column) const;
  bool SetItemImage(int row, int image);
  int GetItemImage(int row) const;
  int GetItemCount() const { return topLevelItemCount(); }
  bool DeleteItem(int row);
  // A number kept with a row and never shown (0 until set), as the list's
  // model holds it: what a row stands for, apart from its texts.
  bool SetItemData(int row, qint64 data);
  qint64 GetItemData(int row) const;
  // Deletes every row whose number is `data`.
  void DeleteItemsWithData(qint64 data);
  void DeleteAllItems();

  // The selected row, -1 when none; the number of selected rows.
  int GetSelectedRow() const;
  int GetSelectedCount() const;
  // Selects `row` alone (-1: clears the selection).
  void SelectRow(int row);

 signals:
  // A row changed. `stateChanged`: its selection state changed (then
  // `selected` is the new state); otherwise its text or image changed.
  // A selection moving from one row to another notifies the old row first.
  void itemNotified(int row, bool stateChanged, bool selected);

 private:
  void onSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected);
  QTreeWidgetItem* row(int index) const { return topLevelItem(index); }

  const ImageList* images_ = nullptr;
};

}  // namespace ui
