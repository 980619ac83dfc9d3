// SPDX-License-Identifier: Apache-2.0
// The modal dialog base: how a dialog ends (OK, Cancel, Escape, close box),
// the failure of its initialisation, the key hook, message boxes, placement.
#include <vector>

#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include "tests/support/dialog_test_support.h"
#include "ui/dialog_base.h"
#include "ui/message_box.h"

namespace {

using ui::ControlKind;

// A function static, so the returned reference stays valid after the call and the dialogs of these
// tests share one table. The tests address its controls by the IDs 100, 1 and 2.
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

// A dialog whose hooks answer from public switches and record their calls. A test sets the
// switches before the dialog opens and reads the records during or after the run.
class SmallDialog : public ui::CDialog {
 public:
  SmallDialog() : ui::CDialog(SmallTemplate()) {}
  bool initResult = true;
  bool keepOpenOnSave = false;
  int cancelCalls = 0;
  std::vector<ui::Key> keysSeen;
  bool eatF1 = true;

 protected:
  bool OnInitDialog() override { return initResult; }
  // Fails only when saving, so the exchange that loads the controls still succeeds and OK alone is
  // held back.
  bool DoDataExchange(bool save) override { return !(save && keepOpenOnSave); }
  // Counts first, then lets the base class end the dialog; without the base call Cancel, Escape
  // and the close box would leave it open.
  void OnCancel() override {
    ++cancelCalls;
    ui::CDialog::OnCancel();
  }
  // Returning true claims the key, so the control with the focus does not get it. The key is
  // recorded before that choice, which puts claimed and passed keys alike in keysSeen.
  bool PreTranslateKey(const ui::KeyPress& press) override {
    keysSeen.push_back(press.key);
    return eatF1 && press.key == ui::Key::F1;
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
  // Enter and Escape are sent to the dialog's own widget, not to a button, so the dialog has to
  // map them. Its three cancelling ways each pass through OnCancel once; the two OK ways never do.
  const Case cases[] = {
      {"OK button", [](SmallDialog& d) { ui_test::Click(&d, 1); }, ui::IDOK, 0},
      {"Enter presses the default button", [](SmallDialog& d) { QTest::keyClick(ui::WidgetOf(d), Qt::Key_Return); }, ui::IDOK, 0},
      {"Cancel button", [](SmallDialog& d) { ui_test::Click(&d, 2); }, ui::IDCANCEL, 1},
      {"Escape", [](SmallDialog& d) { QTest::keyClick(ui::WidgetOf(d), Qt::Key_Escape); }, ui::IDCANCEL, 1},
      {"close box", [](SmallDialog& d) { ui::WidgetOf(d)->close(); }, ui::IDCANCEL, 1},
  };
  for (const Case& c : cases) {
    SmallDialog dialog;
    const int result = ui_test::RunModal<SmallDialog>(dialog, [&](SmallDialog& d) {
      c.act(d);
      // Checked inside the callback: the dialog must be hidden by the time the click, key or close
      // returns.
      EXPECT_FALSE(ui::WidgetOf(d)->isVisible()) << c.name;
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
    EXPECT_TRUE(ui::WidgetOf(d)->isVisible()) << "a data exchange that fails keeps the dialog open";
    d.EnableItem(2, false);
    QTest::keyClick(ui::WidgetOf(d), Qt::Key_Escape);
    EXPECT_TRUE(ui::WidgetOf(d)->isVisible()) << "Escape does nothing while Cancel is disabled";
    d.EnableCloseBox(false);
    ui::WidgetOf(d)->close();
    EXPECT_TRUE(ui::WidgetOf(d)->isVisible()) << "the disabled close box does nothing";
    // Neither barred way got as far as OnCancel; a dialog that called it and merely stayed visible
    // would fail here.
    EXPECT_EQ(d.cancelCalls, 0);
  });
}

TEST(ModalDialog, FailedInitialisationNeverShowsTheDialog) {
  ASSERT_NE(ui_test::App(), nullptr);
  SmallDialog dialog;
  dialog.initResult = false;
  // Called directly, since a dialog that never opens gives a callback nothing to act on; -1
  // differs from both IDOK and IDCANCEL.
  EXPECT_EQ(dialog.DoModal(), -1);
  EXPECT_FALSE(ui::WidgetOf(dialog)->isVisible());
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
    // Three key clicks must leave exactly three entries, so a key delivered twice, or a release
    // counted as a press, would show up. A has no value of its own here and arrives as Other.
    EXPECT_EQ(d.keysSeen, (std::vector<ui::Key>{ui::Key::F1, ui::Key::F1, ui::Key::Other}));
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
    // The text comes back with its mnemonic mark, as it was set.
    EXPECT_EQ(d.GetItemText(1), "&Done");
    d.ShowItem(2, false);
    EXPECT_FALSE(d.IsItemVisible(2));
    d.ResizeItem(100, 0, 24);
    EXPECT_EQ(ui_test::ItemQRect(d, 100).size(), QSize(0, 24));
    // Unknown IDs are ignored.
    d.EnableItem(777, false);
    EXPECT_FALSE(d.IsItemEnabled(777));
    EXPECT_EQ(d.GetItemText(777), "");
  });
}

// A dialog's text filter sees UTF-8 and byte offsets; the field keeps the
// characters the filter keeps, with the cursor where the typing left it,
// whether the user types, pastes or code sets the text.
TEST(ModalDialog, TextFilterKeepsWhatItReturnsAndTheCursorAfterWideCharacters) {
  ASSERT_NE(ui_test::App(), nullptr);
  const auto dropHashes = [](const std::string& text, int& cursor) {
    std::string kept;
    for (std::size_t i = 0; i < text.size(); ++i) {
      // Comparing single bytes is enough, because the bytes of a multibyte UTF-8 character are
      // never equal to an ASCII one such as '#'.
      if (text[i] != '#')
        kept += text[i];
      else if (static_cast<int>(i) < cursor)
        --cursor;
    }
    return kept;
  };
  SmallDialog dialog;
  ui_test::RunModal<SmallDialog>(dialog, [&](SmallDialog& d) {
    d.SetTextFilter(100, dropHashes);
    int changes = 0;
    d.OnChanged(100, [&] { ++changes; });
    auto* edit = ui_test::ControlAs<QLineEdit>(&d, 100);
    ASSERT_NE(edit, nullptr);

    d.SetItemText(100, "\xC3\xA9#\xE2\x82\xAC");  // é#€ set by code
    EXPECT_EQ(d.GetItemText(100), "\xC3\xA9\xE2\x82\xAC");
    EXPECT_EQ(changes, 1);

    edit->setFocus();
    edit->setCursorPosition(1);  // between é and €
    edit->insert(QStringLiteral("a#b"));
    // The literal is split because a hex escape takes in all hex digits after it, and a and b are
    // hex digits.
    EXPECT_EQ(d.GetItemText(100), "\xC3\xA9" "ab\xE2\x82\xAC");
    // Before filtering, the cursor stands after é, a, # and b, at byte 5. The filter drops the #
    // at byte 3 and returns 4, which is three characters in, as é takes two bytes.
    EXPECT_EQ(edit->cursorPosition(), 3) << "after the b, counted in the field's characters";

    QTest::keyClicks(edit, QStringLiteral("#c"));
    EXPECT_EQ(d.GetItemText(100), "\xC3\xA9" "abc\xE2\x82\xAC");
    EXPECT_EQ(edit->cursorPosition(), 4);

    const int changesBefore = changes;
    // The text is still filtered, so the # goes, but the handler stays silent.
    d.SetEditTextQuietly(100, "quiet#ly");
    EXPECT_EQ(d.GetItemText(100), "quietly");
    EXPECT_EQ(changes, changesBefore) << "a quiet text raises no change handler";
  });
}

TEST(ModalDialog, MessageBoxWithoutLanguageLibraryReportsTheMissingLibrary) {
  ASSERT_NE(ui_test::App(), nullptr);
  // Made before the call that raises the box, so that the box is recorded.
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
  dialog.SetPlacement(ui::Point{40, 30});
  ui_test::RunModal<SmallDialog>(dialog, [](SmallDialog& d) { EXPECT_EQ(ui::WidgetOf(d)->pos(), QPoint(40, 30)); });
}

}  // namespace
