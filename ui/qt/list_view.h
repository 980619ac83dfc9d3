// SPDX-License-Identifier: Apache-2.0
// The report list (ui/report_list.h) of the Qt backend: a QTreeWidget of
// top-level rows. It also signals each row notification as itemNotified.
#pragma once

#include <QTreeWidget>

#include "ui/qt/image_list_qt.h"
#include "ui/report_list.h"

namespace ui {

// Presents a QTreeWidget as a ReportList: a row index is a top-level item index, so the counts
// come straight from the tree. Requests arrive through the overrides; changes are described by a
// row, a stateChanged flag and the selection state, the arguments that handler_ and the
// itemNotified signal share.
class ReportListView : public QTreeWidget, public ReportList {
  Q_OBJECT

 public:
  explicit ReportListView(QWidget* parent = nullptr);

  void InsertColumn(int index, const std::string& header, int widthPixels) override;
  int GetColumnCount() const override { return columnCount(); }
  void SetImageList(const ImageList& images) override;
  int InsertItem(int row, const std::string& text, int image = -1) override;
  bool SetItemText(int row, int column, const std::string& text) override;
  std::string GetItemText(int row, int column) const override;
  bool SetItemImage(int row, int image) override;
  int GetItemImage(int row) const override;
  int GetItemCount() const override { return topLevelItemCount(); }
  bool DeleteItem(int row) override;
  bool SetItemData(int row, std::int64_t data) override;
  std::int64_t GetItemData(int row) const override;
  void DeleteItemsWithData(std::int64_t data) override;
  void DeleteAllItems() override;
  int GetSelectedRow() const override;
  int GetSelectedCount() const override;
  void SelectRow(int row) override;
  void Refresh() override;
  void OnItemNotified(ItemNotification handler) override;

 signals:
  void itemNotified(int row, bool stateChanged, bool selected);

 private:
  void notify(int row, bool stateChanged, bool selected);
  // One change can carry both the row left and the row entered; ReportList wants the old row, in
  // `deselected`, notified first.
  void onSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected);
  // Null when `index` is outside the top-level rows, so test the result before use.
  QTreeWidgetItem* row(int index) const { return topLevelItem(index); }
  ImageList images_;
  // May be empty, and calling an empty std::function throws.
  ItemNotification handler_;
};

}  // namespace ui
