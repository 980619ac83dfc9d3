// SPDX-License-Identifier: Apache-2.0
// The dialog of the Win32 list tests: a report list and a check list, run
// with a test's steps.
#pragma once

#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "tests/ui/win32/scripted_dialog.h"
#include "ui/report_list.h"

namespace win32_test {

inline constexpr int kDevices = 200;
inline constexpr int kChecks = 300;

// The window tests' suites: input of their own (a desktop of their own),
// the common controls' classes made.
class Win32WindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    UsePrivateDesktop();
    UseCommonControls();
  }
};

inline ui::DialogTemplate ListLayout() {
  namespace style = ui::style;
  using ui::ControlKind;
  ui::DialogTemplate t;
  t.id = 9100;
  t.caption = "Lists";
  t.width = 260;
  t.height = 160;
  t.controls = {
      {ControlKind::ListView,
       kDevices,
       {8, 8, 244, 100},
       style::SingleSelection | style::ShowSelectionAlways | style::Border,
       0,
       ""},
      {ControlKind::CheckList, kChecks, {8, 114, 150, 12}, style::Border, 0, ""},
      {ControlKind::DefaultButton, ui::IDOK, {140, 140, 50, 14}, 0, 0, "OK"},
      {ControlKind::Button, ui::IDCANCEL, {200, 140, 50, 14}, 0, 0, "Cancel"},
  };
  return t;
}

using Note = std::tuple<int, bool, bool>;  // row, state changed, selected
using ListStep = std::function<void(ScriptedDialog&, ui::ReportList&)>;

// Runs `steps` on the dialog's report list, which has three columns
// ("Name", "Address", "Model") and records every notification in `notes`;
// the dialog ends after the last step.
inline void WithList(std::vector<Note>& notes, const std::vector<ListStep>& steps) {
  std::vector<ScriptedDialog::Step> script;
  script.push_back([&](ScriptedDialog& d) {
    ui::ReportList* list = d.ReportListItem(kDevices);
    ASSERT_NE(list, nullptr);
    list->InsertColumn(0, "Name", 120);
    list->InsertColumn(1, "Model", 100);
    list->InsertColumn(1, "Address", 90);
    list->OnItemNotified([&](int row, bool state, bool selected) { notes.emplace_back(row, state, selected); });
  });
  for (const ListStep& step : steps)
    script.push_back([&step](ScriptedDialog& d) {
      if (ui::ReportList* list = d.ReportListItem(kDevices)) step(d, *list);
    });
  script.push_back([](ScriptedDialog& d) { d.EndDialog(ui::IDCANCEL); });
  ScriptedDialog dialog(ListLayout(), script);
  dialog.DoModal();
}

// `count` rows "dev0", "dev1", ... of image 2 with addresses "10.0.0.0", ...
inline void AddRows(ui::ReportList& list, int count) {
  for (int r = 0; r < count; ++r) {
    const int row = list.InsertItem(list.GetItemCount(), "dev" + std::to_string(r), 2);
    list.SetItemText(row, 1, "10.0.0." + std::to_string(r));
  }
}

}  // namespace win32_test
