// SPDX-License-Identifier: Apache-2.0
// Controls that a dialog adds after its layout's: where they sit, where
// they come in the Tab order, and a label that names one (its mnemonic
// focuses the control, also after the label's text changes).
#include <windows.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/ui/win32/scripted_dialog.h"

namespace {

using ui::ControlKind;
using win32_test::PressKeys;
using win32_test::ScriptedDialog;
namespace style = ui::style;

// Opens real dialogs that gain a label and an edit field during initialisation, then checks the
// field's place, Tab position and mnemonic. FewControls supplies the starting layout,
// AddLabelledField runs as onInit, and the script steps send keys and copy what they see into the
// test's locals. A key sent in one step is handled only when the modal loop runs again, so its
// effect is read in the next step. The expectations follow DoModal and use only the copied values,
// because the dialog's windows are gone by then.
constexpr int kFirstField = 20;
constexpr int kFirstRadio = 21;
constexpr int kSecondRadio = 22;
constexpr int kAddedLabel = 30;
constexpr int kAddedField = 31;

ui::DialogTemplate FewControls() {
  ui::DialogTemplate t;
  t.id = 9200;
  t.caption = "Added";
  t.width = 200;
  t.height = 90;
  // The order here is the starting Tab order. Only the first radio has Group, so the second
  // belongs to the same group.
  t.controls = {
      {ControlKind::Edit, kFirstField, {8, 8, 80, 14}, 0, 0, ""},
      {ControlKind::Radio, kFirstRadio, {8, 28, 60, 10}, style::Group, 0, "&One"},
      {ControlKind::Radio, kSecondRadio, {70, 28, 60, 10}, 0, 0, "&Two"},
      {ControlKind::DefaultButton, ui::IDOK, {90, 70, 50, 14}, 0, 0, "OK"},
      {ControlKind::Button, ui::IDCANCEL, {144, 70, 50, 14}, 0, 0, "Cancel"},
  };
  return t;
}

// `rect` is in dialog units, as in the layout; fields not set here keep ControlSpec's defaults.
ui::ControlSpec Added(ControlKind kind, int id, ui::DuRect rect, const char* text) {
  ui::ControlSpec control;
  control.kind = kind;
  control.id = id;
  control.rect = rect;
  control.templateText = text;
  return control;
}

// The field names kSecondRadio as the control it follows, which puts it ahead of OK although it is
// created last. LabelItem comes last because it ties together two controls that must already
// exist.
void AddLabelledField(ScriptedDialog& d) {
  d.AddControl(Added(ControlKind::StaticText, kAddedLabel, {8, 46, 40, 8}, "&Community:"));
  d.AddControl(Added(ControlKind::Edit, kAddedField, {50, 44, 60, 14}, "public"), kSecondRadio);
  d.LabelItem(kAddedLabel, kAddedField);
}

class Win32AddedControlsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // SetThreadDesktop fails once the thread owns a window, so this comes before anything that
    // could create one.
    win32_test::UsePrivateDesktop();
    win32_test::UseCommonControls();
  }
};

TEST_F(Win32AddedControlsTest, AnAddedControlIsANativeOneOfItsKindInDialogUnits) {
  std::wstring className;
  std::string text;
  // A RECT holds edges, not sizes: the field at 50, 44 of 60 by 14 units ends at 50 + 60 = 110 and
  // 44 + 14 = 58. MapDialogRect later turns these units into pixels in place.
  RECT placed{}, expected{50, 44, 110, 58};
  ui::Rect byUnits;
  HFONT font = nullptr, dialogFont = nullptr;
  ScriptedDialog dialog(FewControls(), {[&](ScriptedDialog& d) {
                          wchar_t name[32] = {};
                          GetClassNameW(d.Item(kAddedField), name, 32);
                          className = name;
                          text = d.GetItemText(kAddedField);
                          // Only the corner is taken from the real control; the size is compared
                          // through Units() below.
                          placed = RECT{d.ItemRect(kAddedField).x, d.ItemRect(kAddedField).y, 0, 0};
                          MapDialogRect(d.Handle(), &expected);
                          byUnits = d.Units().toPixels(ui::DuRect{50, 44, 60, 14});
                          font = reinterpret_cast<HFONT>(SendMessageW(d.Item(kAddedField), WM_GETFONT, 0, 0));
                          dialogFont = reinterpret_cast<HFONT>(SendMessageW(d.Handle(), WM_GETFONT, 0, 0));
                          d.EndDialog(ui::IDCANCEL);
                        }});
  dialog.onInit = AddLabelledField;
  dialog.DoModal();
  EXPECT_EQ(className, L"Edit");
  EXPECT_EQ(text, "public");
  EXPECT_EQ(placed.left, expected.left);
  EXPECT_EQ(placed.top, expected.top);
  EXPECT_EQ(byUnits.x, expected.left) << "Units() convert as the dialog manager does";
  EXPECT_EQ(byUnits.y, expected.top);
  EXPECT_EQ(byUnits.width, expected.right - expected.left);
  EXPECT_EQ(byUnits.height, expected.bottom - expected.top);
  // Without this check two null fonts would compare equal and the next expectation would prove
  // nothing.
  EXPECT_NE(dialogFont, nullptr);
  EXPECT_EQ(font, dialogFont);
}

TEST_F(Win32AddedControlsTest, AnAddedFieldComesInTheTabOrderAfterTheControlNamed) {
  std::vector<int> order;
  std::vector<ScriptedDialog::Step> steps{[](ScriptedDialog& d) { d.SetFocusItem(kFirstField); }};
  // Each round presses Tab in one step and records the focus in the next, giving four entries in
  // `order`.
  for (int i = 0; i < 4; ++i) {
    steps.push_back([](ScriptedDialog&) { PressKeys(VK_TAB); });
    steps.push_back([&](ScriptedDialog& d) { order.push_back(d.FocusId()); });
  }
  steps.push_back([](ScriptedDialog& d) { d.EndDialog(ui::IDCANCEL); });
  ScriptedDialog dialog(FewControls(), steps);
  dialog.onInit = AddLabelledField;
  dialog.DoModal();
  // The second radio is missing because Tab stops once for the group, and the added label because
  // a static takes no focus.
  EXPECT_EQ(order, (std::vector<int>{kFirstRadio, kAddedField, ui::IDOK, ui::IDCANCEL}));
}

TEST_F(Win32AddedControlsTest, TheLabelsMnemonicFocusesItsControlAndNamesIt) {
  int afterMnemonic = 0, afterNewMnemonic = 0;
  bool labelBeforeControl = false;
  ScriptedDialog dialog(FewControls(), {
                                           [](ScriptedDialog& d) {
                                             d.SetFocusItem(kFirstField);
                                             // Alt+C matches "&Community:"; as the label cannot
                                             // take the focus, it passes to the control after it.
                                             PressKeys('C', {VK_MENU});
                                           },
                                           [&](ScriptedDialog& d) {
                                             afterMnemonic = d.FocusId();
                                             // Screen readers name a control by the static right before it.
                                             labelBeforeControl =
                                                 GetWindow(d.Item(kAddedField), GW_HWNDPREV) == d.Item(kAddedLabel);
                                             d.SetItemText(kAddedLabel, "&Name:");
                                             // Moves the focus away again, so that finding it on
                                             // the added field afterwards can only be due to Alt+N
                                             // and not left over from Alt+C.
                                             d.SetFocusItem(kFirstField);
                                             PressKeys('N', {VK_MENU});
                                           },
                                           [&](ScriptedDialog& d) {
                                             afterNewMnemonic = d.FocusId();
                                             d.EndDialog(ui::IDCANCEL);
                                           },
                                       });
  dialog.onInit = AddLabelledField;
  dialog.DoModal();
  EXPECT_EQ(afterMnemonic, kAddedField);
  EXPECT_EQ(afterNewMnemonic, kAddedField);
  EXPECT_TRUE(labelBeforeControl);
}

}  // namespace
