// SPDX-License-Identifier: Apache-2.0
// Check lists of the Win32 backend: a list view with check boxes in a real
// dialog under Wine, filled and read through the dialog base, flipped by
// Space and by a click on a row's box as a user flips them.
#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/ui/win32/list_test_dialog.h"

namespace {

using win32_test::kChecks;
using win32_test::ScriptedDialog;

class Win32CheckList : public win32_test::Win32WindowTest {};

using CheckStep = std::function<void(ScriptedDialog&, HWND)>;

// Runs `steps` on the dialog's check list, which holds three rows (checked,
// unchecked, checked); the dialog ends after the last step.
void WithCheckList(const std::vector<CheckStep>& steps) {
  std::vector<ScriptedDialog::Step> script;
  script.push_back([](ScriptedDialog& d) {
    d.ClearRows(kChecks);
    d.AddCheckRow(kChecks, "Printers", true);
    d.AddCheckRow(kChecks, "Scanners\r\nand more", false);
    d.AddCheckRow(kChecks, "Copiers \xFF", true);
  });
  for (const CheckStep& step : steps) script.push_back([&step](ScriptedDialog& d) { step(d, d.Item(kChecks)); });
  script.push_back([](ScriptedDialog& d) { d.EndDialog(ui::IDCANCEL); });
  ScriptedDialog dialog(win32_test::ListLayout(), script);
  dialog.DoModal();
}

std::vector<bool> Checks(const ScriptedDialog& d) {
  std::vector<bool> checks;
  for (int row = 0; row < d.RowCount(kChecks); ++row) checks.push_back(d.IsRowChecked(kChecks, row));
  return checks;
}

TEST_F(Win32CheckList, RowsTextsChecksAndTheCurrentRow) {
  WithCheckList({[](ScriptedDialog& d, HWND list) {
    EXPECT_TRUE(ListView_GetExtendedListViewStyle(list) & LVS_EX_CHECKBOXES);
    ASSERT_EQ(d.RowCount(kChecks), 3);
    EXPECT_EQ(d.RowText(kChecks, 0), "Printers");
    EXPECT_EQ(d.RowText(kChecks, 1), "Scanners  and more") << "one line per row";
    EXPECT_EQ(d.RowText(kChecks, 2), "Copiers \xEF\xBF\xBD");
    EXPECT_EQ(d.RowText(kChecks, 3), "");
    EXPECT_EQ(Checks(d), (std::vector<bool>{true, false, true}));
    d.SetRowChecked(kChecks, 0, false);
    d.SetRowChecked(kChecks, 1, true);
    d.SetRowChecked(kChecks, 5, true);  // no such row
    EXPECT_EQ(Checks(d), (std::vector<bool>{false, true, true}));
    EXPECT_FALSE(d.IsRowChecked(kChecks, 5));

    EXPECT_EQ(d.CurrentRow(kChecks), -1);
    EXPECT_EQ(d.SelectedRow(kChecks), -1);
    d.SetCurrentRow(kChecks, 2);
    EXPECT_EQ(d.CurrentRow(kChecks), 2);
    EXPECT_EQ(d.SelectedRow(kChecks), 2);
    d.SetCurrentRow(kChecks, 1);
    EXPECT_EQ(d.SelectedRow(kChecks), 1) << "one row selected at a time";
    EXPECT_EQ(ListView_GetSelectedCount(list), 1u);
    d.SetCurrentRow(kChecks, -1);
    EXPECT_EQ(d.CurrentRow(kChecks), -1);
    EXPECT_EQ(d.SelectedRow(kChecks), -1);

    EXPECT_EQ(d.RowCount(win32_test::kDevices), 0) << "a report list is no check list";
    d.ClearRows(kChecks);
    EXPECT_EQ(d.RowCount(kChecks), 0);
  }});
}

// Where the check box of row `row` is, in the list's client area.
POINT BoxOf(HWND list, int row) {
  RECT bounds{};
  ListView_GetItemRect(list, row, &bounds, LVIR_BOUNDS);
  POINT box{bounds.left + GetSystemMetrics(SM_CXSMICON) / 2, (bounds.top + bounds.bottom) / 2};
  LVHITTESTINFO hit{};
  hit.pt = box;
  ListView_HitTest(list, &hit);
  EXPECT_TRUE(hit.flags & LVHT_ONITEMSTATEICON) << "row " << row << "'s box";
  return box;
}

// Space flips the check of the current row; a click on a row's box flips
// that row's, a click on its text only selects it.
TEST_F(Win32CheckList, SpaceAndAClickOnTheBoxFlipARowsCheck) {
  std::vector<bool> afterSpace, afterBoxClick, afterTextClick;
  int currentAfterTextClick = -2;
  WithCheckList({
      [](ScriptedDialog& d, HWND) {
        d.ResizeItem(kChecks, d.ItemRect(kChecks).width, d.HeightForRows(kChecks, 3));
        d.SetFocusItem(kChecks);
        d.SetCurrentRow(kChecks, 0);
        win32_test::PressKeys(VK_SPACE);
      },
      [&](ScriptedDialog& d, HWND list) {
        afterSpace = Checks(d);
        win32_test::ClickAt(list, BoxOf(list, 2));
      },
      [&](ScriptedDialog& d, HWND list) {
        afterBoxClick = Checks(d);
        RECT text{};
        ListView_GetItemRect(list, 1, &text, LVIR_LABEL);
        win32_test::ClickAt(list, {(text.left + text.right) / 2, (text.top + text.bottom) / 2});
      },
      [&](ScriptedDialog& d, HWND) {
        afterTextClick = Checks(d);
        currentAfterTextClick = d.CurrentRow(kChecks);
      },
  });
  EXPECT_EQ(afterSpace, (std::vector<bool>{false, false, true}));
  EXPECT_EQ(afterBoxClick, (std::vector<bool>{false, false, false}));
  EXPECT_EQ(afterTextClick, (std::vector<bool>{false, false, false}));
  EXPECT_EQ(currentAfterTextClick, 1);
}

// A closed list shows no scroll bar; opened, it scrolls where its rows do
// not fit. HeightForRows is the height that shows that many whole rows.
TEST_F(Win32CheckList, ScrollBarsAndTheHeightForRows) {
  bool closedHasBar = true, openedHasBar = false, closedAgainHasBar = true;
  int perPage = -1, emptyHeight = -1, presentHeight = -2;
  WithCheckList({[&](ScriptedDialog& d, HWND list) {
    auto hasBar = [list] { return (GetWindowLongPtrW(list, GWL_STYLE) & WS_VSCROLL) != 0; };
    // As the dialog opens and closes the list: the scroll bars, then the
    // height (for fewer rows than the three it has).
    const int width = d.ItemRect(kChecks).width;
    d.ShowScrollBars(kChecks, false, false);
    d.ResizeItem(kChecks, width, d.HeightForRows(kChecks, 2) + 1);
    closedHasBar = hasBar();
    d.ShowScrollBars(kChecks, true, false);
    d.ResizeItem(kChecks, width, d.HeightForRows(kChecks, 2) + 2);
    openedHasBar = hasBar();
    d.ShowScrollBars(kChecks, false, false);
    d.ResizeItem(kChecks, width, d.HeightForRows(kChecks, 2));
    closedAgainHasBar = hasBar();
    perPage = ListView_GetCountPerPage(list);
    presentHeight = d.ItemRect(kChecks).height;
    d.ClearRows(kChecks);
    emptyHeight = d.HeightForRows(kChecks, 4);
  }});
  EXPECT_FALSE(closedHasBar);
  EXPECT_TRUE(openedHasBar);
  EXPECT_FALSE(closedAgainHasBar);
  EXPECT_EQ(perPage, 2);
  EXPECT_EQ(emptyHeight, presentHeight) << "no row to measure: the present height";
}

}  // namespace
