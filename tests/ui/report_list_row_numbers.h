// SPDX-License-Identifier: Apache-2.0
// One case of the report list interface that both backends' tests run: a
// row's number stays with the row when rows before it go, and neighbouring
// rows with the same number all go.
#pragma once

#include <cstdint>
#include <utility>

#include <gtest/gtest.h>

#include "ui/report_list.h"

namespace ui_test {

// `list` has a column and no rows; the case leaves three rows in it.
inline void ExpectRowNumbersStayWithTheirRows(ui::ReportList& list) {
  const std::pair<const char*, std::int64_t> rows[] = {
      {"a", 3}, {"b", 1}, {"c", 3}, {"d", 3}, {"e", 0x7000000000000001}, {"f", 0}};
  for (const auto& [name, data] : rows) {
    const int row = list.InsertItem(list.GetItemCount(), name);
    if (data) list.SetItemData(row, data);
  }
  list.DeleteItemsWithData(3);
  ASSERT_EQ(list.GetItemCount(), 3);
  EXPECT_EQ(list.GetItemText(0, 0), "b");
  EXPECT_EQ(list.GetItemData(0), 1);
  EXPECT_EQ(list.GetItemData(1), 0x7000000000000001) << "all 64 bits";
  EXPECT_EQ(list.GetItemData(2), 0) << "a row never given a number holds 0";
  EXPECT_EQ(list.GetItemData(7), 0);
  EXPECT_FALSE(list.SetItemData(7, 1));
  EXPECT_FALSE(list.DeleteItem(7));
}

}  // namespace ui_test
