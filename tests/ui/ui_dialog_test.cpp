// SPDX-License-Identifier: Apache-2.0
// The modal dialog base: how a dialog ends (OK, Cancel, Escape, close box),
// the failure of its initialisation, the key hook, message boxes, placement.
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <vector>

#include "ui/dialog_base.h"
#include "ui/message_box.h"
#include "tests/support/dialog_test_support.h"

namespace {

using ui::ControlKind;

const ui::DialogTemplate& SmallTemplate() {
  static const ui::DialogTemplate small{
      901, 0, "Small", 160, 60, "MS Shell Dlg", 8,
      {
          {ControlKind::Edit, 100, {8, 8, 100, 12}, 0, 0, ""},
          {ControlKind::DefaultButton, 1, {40, 40, 50, 14}, 0, 0, "OK"},
          {ControlKind::Button, 2, {100, 40, 50, 14}, 0, 0, "Cancel"},
      }};
  return small;
}

class SmallDialog : public ui::CDialog {
 public:
  SmallDialog() : ui::CDialog(SmallTemplate()) {}
  bool initResult = true;
  bool keepOpenOnSave = false;
  int cancelCalls = 0;
  std::vector<int> keysSeen;
  bool eatF1 = true;

 protected:
  bool OnInitDialog() override { return initResult; }
  bool DoDataExchange(bool save) override { return !(save && keepOpenOnSave); }
  void OnCancel() override {
    ++cancelCalls;
    ui::CDialog::OnCancel();
  }
  bool PreTranslateKey(QKeyEvent* event) override {
    keysSeen.push_back(event->key());
    return eatF1 && event->key() == Qt::Key_F1;
  }
};

using ui_test::MessageBoxRecorder;

TEST(ModalDialog, EndsThroughItsButtonsAndHooks) {
  ASSERT_NE(ui_test::App(), nullptr);
  struct Case {
    const char* name;
    std::function<void(SmallDialog&)> act;
    int expected;
    int cancelCalls;
  };
  const Case cases[] = {
      {"OK button", [](SmallDialog& d) { ui_test::Click(&d, 1); }, ui::IDOK, 0},
      {"Enter presses the default button", [](SmallDialog& d) { QTest::keyClick(&d, Qt::Key_Return); }, ui::IDOK, 0},
      {"Cancel button", [](SmallDialog& d) { ui_test::Click(&d, 2); }, ui::IDCANCEL, 1},
      {"Escape", [](SmallDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); }, ui::IDCANCEL, 1},
      {"close box", [](SmallDialog& d) { d.close(); }, ui::IDCANCEL, 1},
  };
  for (const Case& c : cases) {
    SmallDialog dialog;
    const int result = ui_test::RunModal<SmallDialog>(dialog, [&](SmallDialog& d) {
      c.act(d);
      EXPECT_FALSE(d.isVisible()) << c.name;
    });
    EXPECT_EQ(result, c.expected) << c.name;
    EXPECT_EQ(dialog.cancelCalls, c.cancelCalls) << c.name;
  }
}

TEST(ModalDialog, StaysOpenWhenItsEndsAreBarred) {
  ASSERT_NE(ui_test::App(), nullptr);
  SmallDialog dialog;
  dialog.keepOpenOnSave = true;
  ui_test::RunModal<SmallDialog>(dialog, [](SmallDialog& d) {
    ui_test::Click(&d, 1);
    EXPECT_TRUE(d.isVisible()) << "a data exchange that fails keeps the dialog open";
    d.EnableItem(2, false);
    QTest::keyClick(&d, Qt::Key_Escape);
    EXPECT_TRUE(d.isVisible()) << "Escape does nothing while Cancel is disabled";
    d.EnableCloseBox(false);
    d.close();
    EXPECT_TRUE(d.isVisible()) << "the disabled close box does nothing";
    EXPECT_EQ(d.cancelCalls, 0);
  });
}

TEST(ModalDialog, FailedInitialisationNeverShowsTheDialog) {
  ASSERT_NE(ui_test::App(), nullptr);
  SmallDialog dialog;
  dialog.initResult = false;
  EXPECT_EQ(dialog.DoModal(), -1);
  EXPECT_FALSE(dialog.isVisible());
}

TEST(ModalDialog, KeyHookSeesEachKeyOnceBeforeTheControl) {
  ASSERT_NE(ui_test::App(), nullptr);
  SmallDialog dialog;
  ui_test::RunModal<SmallDialog>(dialog, [](SmallDialog& d) {
    auto* edit = ui_test::ControlAs<QLineEdit>(&d, 100);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_F1);
    QTest::keyClick(edit, Qt::Key_F1);
    QTest::keyClick(edit, Qt::Key_A);
    EXPECT_EQ(d.keysSeen, (std::vector<int>{Qt::Key_F1, Qt::Key_F1, Qt::Key_A}));
    EXPECT_EQ(edit->text(), QStringLiteral("a"));
  });
}

TEST(ModalDialog, ControlHelpersActOnControlsByID) {
  ASSERT_NE(ui_test::App(), nullptr);
  SmallDialog dialog;
  ui_test::RunModal<SmallDialog>(dialog, [](SmallDialog& d) {
    d.SetItemText(100, "typed");
    EXPECT_EQ(d.GetItemText(100), "typed");
    d.SetItemText(1, "&Done");
    EXPECT_EQ(d.GetItemText(1), "&Done");
    d.ShowItem(2, false);
    EXPECT_FALSE(d.IsItemVisible(2));
    d.ResizeItem(100, 0, 24);
    EXPECT_EQ(d.ItemRect(100).size(), QSize(0, 24));
    // Unknown IDs are ignored.
    d.EnableItem(777, false);
    EXPECT_FALSE(d.IsItemEnabled(777));
    EXPECT_EQ(d.GetItemText(777), "");
  });
}

TEST(ModalDialog, MessageBoxWithoutLanguageLibraryReportsTheMissingLibrary) {
  ASSERT_NE(ui_test::App(), nullptr);
  MessageBoxRecorder boxes;
  SmallDialog dialog;
  dialog.MessageBoxString(47);
  ASSERT_EQ(boxes.calls.size(), 1u);
  EXPECT_EQ(boxes.calls[0].text, "Could not load language library");
  EXPECT_EQ(boxes.calls[0].caption, "");
}

TEST(ModalDialog, OpensAtItsPlacementPoint) {
  ASSERT_NE(ui_test::App(), nullptr);
  SmallDialog dialog;
  dialog.SetPlacement(QPoint(40, 30));
  ui_test::RunModal<SmallDialog>(dialog, [](SmallDialog& d) { EXPECT_EQ(d.pos(), QPoint(40, 30)); });
}

}  // namespace
