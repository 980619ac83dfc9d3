// SPDX-License-Identifier: Apache-2.0
// The report-view list.
#include "ui/qt/list_view.h"

#include <algorithm>
#include <set>
#include <vector>

#include <QHeaderView>

namespace ui {

namespace {
// Runs a report list on a tree widget whose rows are top-level items. A row's image index and
// 64-bit value are stored in column 0 under two roles of their own, and the icon is made from the
// index and the current image list. Changes of text, image or selection go through notify, first
// as a signal and then to the handler. Row numbers are positions, so inserting or deleting a row
// shifts those after it.
constexpr int kImageRole = Qt::UserRole + 1;
constexpr int kDataRole = Qt::UserRole + 2;
}

ReportListView::ReportListView(QWidget* parent) : QTreeWidget(parent) {
  setRootIsDecorated(false);
  setUniformRowHeights(true);
  setItemsExpandable(false);
  setAllColumnsShowFocus(true);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setColumnCount(0);
  header()->setStretchLastSection(false);
  header()->setSectionsMovable(false);
  header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  setIconSize(QSize(16, 16));
  connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &ReportListView::onSelectionChanged);
}

void ReportListView::InsertColumn(int index, const std::string& header, int widthPixels) {
  QStringList headers;
  QTreeWidgetItem* headerRow = headerItem();
  // Headers and widths are read out before the column count changes, then all are written back, so
  // each old column keeps its width when a new one is put before it.
  for (int c = 0; c < columnCount(); ++c) headers << headerRow->text(c);
  std::vector<int> widths;
  for (int c = 0; c < columnCount(); ++c) widths.push_back(columnWidth(c));
  // An index outside the list is moved to the nearest end: 9 with two columns becomes 2 and
  // appends.
  index = std::clamp(index, 0, static_cast<int>(headers.size()));
  headers.insert(index, QString::fromStdString(header));
  widths.insert(widths.begin() + index, widthPixels);
  setColumnCount(static_cast<int>(headers.size()));
  setHeaderLabels(headers);
  for (int c = 0; c < columnCount(); ++c) setColumnWidth(c, widths[static_cast<size_t>(c)]);
}

void ReportListView::SetImageList(const ImageList& images) {
  images_ = images;
  if (images_.count() > 0) setIconSize(QSize(images_.imageSize().width, images_.imageSize().height));
  // Setting each row's own index again remakes its icon from the new list, and also notifies once
  // per row.
  for (int r = 0; r < GetItemCount(); ++r) SetItemImage(r, GetItemImage(r));
}

int ReportListView::InsertItem(int rowIndex, const std::string& text, int image) {
  auto* item = new QTreeWidgetItem();
  item->setText(0, QString::fromStdString(text));
  // The index is kept even when the list has no such image; the icon is then empty until
  // SetImageList brings one that has it.
  item->setData(0, kImageRole, image);
  item->setIcon(0, IconOf(images_, image));
  rowIndex = std::clamp(rowIndex, 0, GetItemCount());
  insertTopLevelItem(rowIndex, item);
  // Returns the row really used, which differs from the one asked for when that was out of range:
  // -1 becomes 0.
  return rowIndex;
}

bool ReportListView::SetItemText(int rowIndex, int column, const std::string& text) {
  QTreeWidgetItem* item = row(rowIndex);
  if (!item || column < 0 || column >= columnCount()) return false;
  item->setText(column, QString::fromStdString(text));
  notify(rowIndex, false, item->isSelected());
  return true;
}

std::string ReportListView::GetItemText(int rowIndex, int column) const {
  QTreeWidgetItem* item = row(rowIndex);
  return item ? item->text(column).toStdString() : std::string();
}

bool ReportListView::SetItemImage(int rowIndex, int image) {
  QTreeWidgetItem* item = row(rowIndex);
  if (!item) return false;
  item->setData(0, kImageRole, image);
  item->setIcon(0, IconOf(images_, image));
  notify(rowIndex, false, item->isSelected());
  return true;
}

int ReportListView::GetItemImage(int rowIndex) const {
  QTreeWidgetItem* item = row(rowIndex);
  // A missing row gives -1, an index for which IconOf makes an empty icon.
  return item ? item->data(0, kImageRole).toInt() : -1;
}

bool ReportListView::DeleteItem(int rowIndex) {
  QTreeWidgetItem* item = row(rowIndex);
  if (!item) return false;
  // takeTopLevelItem only detaches the item and passes it to the caller, so it must be deleted
  // here.
  delete takeTopLevelItem(rowIndex);
  return true;
}

bool ReportListView::SetItemData(int rowIndex, std::int64_t data) {
  QTreeWidgetItem* item = row(rowIndex);
  if (!item) return false;
  item->setData(0, kDataRole, static_cast<qint64>(data));
  return true;
}

std::int64_t ReportListView::GetItemData(int rowIndex) const {
  QTreeWidgetItem* item = row(rowIndex);
  // 0 stands both for a missing row and for one whose value was never set.
  return item ? item->data(0, kDataRole).toLongLong() : 0;
}

void ReportListView::DeleteItemsWithData(std::int64_t data) {
  // Goes from the last row up, so a deletion doesn't shift the rows still to be checked. Passing 0
  // also removes rows without a value.
  for (int r = GetItemCount() - 1; r >= 0; --r)
    if (GetItemData(r) == data) DeleteItem(r);
}

void ReportListView::DeleteAllItems() { clear(); }

// With several rows selected this is the topmost; -1 means none.
int ReportListView::GetSelectedRow() const {
  for (int r = 0; r < GetItemCount(); ++r)
    if (row(r)->isSelected()) return r;
  return -1;
}

int ReportListView::GetSelectedCount() const {
  int selected = 0;
  for (int r = 0; r < GetItemCount(); ++r)
    if (row(r)->isSelected()) ++selected;
  return selected;
}

void ReportListView::SelectRow(int rowIndex) {
  QTreeWidgetItem* item = row(rowIndex);
  if (!item) {
    clearSelection();
    return;
  }
  // Replaces the whole selection and also makes the row the current one, from which the keyboard
  // moves on.
  setCurrentItem(item, 0, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void ReportListView::onSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected) {
  auto rowsOf = [](const QItemSelection& selection) {
    // A selection lists one index per column; the set reduces them to one entry per row, in
    // ascending order.
    std::set<int> rows;
    for (const QModelIndex& index : selection.indexes())
      if (!index.parent().isValid()) rows.insert(index.row());
    return rows;
  };
  // Deselected rows are reported first: moving from row 2 to row 5 notifies (2, true, false) and
  // then (5, true, true).
  for (int r : rowsOf(deselected)) notify(r, true, false);
  for (int r : rowsOf(selected)) notify(r, true, true);
}

void ReportListView::Refresh() { viewport()->update(); }

void ReportListView::OnItemNotified(ItemNotification handler) { handler_ = std::move(handler); }

void ReportListView::notify(int rowIndex, bool stateChanged, bool selected) {
  emit itemNotified(rowIndex, stateChanged, selected);
  if (handler_) handler_(rowIndex, stateChanged, selected);
}

}  // namespace ui
