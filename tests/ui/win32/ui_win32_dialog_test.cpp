// SPDX-License-Identifier: Apache-2.0
// The Win32 backend's dialog base run modally under Wine and driven as a
// user does: key messages posted to the control that has the focus go
// through the dialog's own modal loop (Enter, Escape), characters are sent
// to the field as typing sends them, and the checks read what the controls
// and the dialog's hooks report.
#include <windows.h>
#include <commctrl.h>

#include <atomic>
#include <climits>
#include <ostream>
#include <thread>

#include <gtest/gtest.h>

#include "ui/dialog_base.h"
#include "ui/win32/dialog_window.h"

namespace {

using ui::ControlKind;
namespace style = ui::style;

constexpr int kNumber = 100;
constexpr int kFirstRadio = 110;
constexpr int kSecondRadio = 111;
constexpr int kChoice = 120;
constexpr int kAddress = 130;

ui::DialogTemplate SmallLayout() {
  ui::DialogTemplate t;
  t.id = 9000;
  t.caption = "Small";
  t.width = 200;
  t.height = 90;
  t.controls = {
      {ControlKind::Edit, kNumber, {8, 8, 80, 14}, 0, 0, ""},
      {ControlKind::Radio, kFirstRadio, {8, 28, 60, 10}, style::Group, 0, "&First"},
      {ControlKind::Radio, kSecondRadio, {70, 28, 60, 10}, 0, 0, "&Second"},
      {ControlKind::ComboBox, kChoice, {8, 44, 80, 60}, style::DropDownList, 0, ""},
      {ControlKind::IpAddress, kAddress, {100, 8, 90, 14}, 0, 0, ""},
      {ControlKind::DefaultButton, ui::IDOK, {90, 70, 50, 14}, style::Disabled, 0, "OK"},
      {ControlKind::Button, ui::IDCANCEL, {144, 70, 50, 14}, 0, 0, "Cancel"},
  };
  return t;
}

// A dialog that runs `drive` once it is up, and counts what its hooks saw.
class DrivenDialog : public ui::CDialog {
 public:
  explicit DrivenDialog(std::function<void(DrivenDialog&)> drive, bool initialises = true)
      : CDialog(SmallLayout()), drive_(std::move(drive)), initialises_(initialises) {}
  int oks = 0;
  int cancels = 0;
  int changes = 0;
  int addressChanges = 0;
  bool initialised = false;

  HWND Item(int id) const { return Window().Item(id); }
  // The field that has the focus, where a user's keys go.
  HWND Focus() {
    SetFocusItem(kNumber);
    return Item(kNumber);
  }
  // Runs `then` after the messages posted so far.
  void Then(std::function<void()> then) { Post(std::move(then)); }

 protected:
  bool OnInitDialog() override {
    initialised = true;
    if (!initialises_) return false;
    OnChanged(kNumber, [this] { ++changes; });
    OnChanged(kAddress, [this] { ++addressChanges; });
    SetTextFilter(kNumber, [](const std::string& text, int& cursor) {
      std::string digits;
      int kept = 0;
      for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') continue;
        digits += text[i];
        if (static_cast<int>(i) < cursor) ++kept;
      }
      cursor = kept;
      return digits;
    });
    Post([this] { drive_(*this); });
    return true;
  }
  void OnOK() override {
    ++oks;
    CDialog::OnOK();
  }
  void OnCancel() override {
    ++cancels;
    CDialog::OnCancel();
  }

 private:
  std::function<void(DrivenDialog&)> drive_;
  bool initialises_;
};

void PressKey(HWND target, WPARAM key) {
  PostMessageW(target, WM_KEYDOWN, key, 1);
  PostMessageW(target, WM_KEYUP, key, 0xC0000001);
}

void Type(HWND target, const std::wstring& text) {
  for (wchar_t c : text) SendMessageW(target, WM_CHAR, c, 1);
}

class Win32DialogTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    INITCOMMONCONTROLSEX classes{sizeof(classes), ICC_STANDARD_CLASSES | ICC_INTERNET_CLASSES};
    InitCommonControlsEx(&classes);
  }
};

TEST_F(Win32DialogTest, FailedInitialisationEndsWithMinusOneUnshown) {
  DrivenDialog dialog([](DrivenDialog&) {}, false);
  EXPECT_EQ(dialog.DoModal(), -1);
  EXPECT_TRUE(dialog.initialised);
}

// Enter or Escape while its button is disabled, and the bare command that
// the Windows dialog manager sends for the key when the button cannot take
// it (Wine's sends nothing), leave the dialog open; once the button is
// enabled, the key ends the dialog through its hook.
struct EndKeyCase {
  const char* name;
  WPARAM key;
  int button;
};

void PrintTo(const EndKeyCase& c, std::ostream* out) { *out << c.name; }

class Win32EndKeyTest : public Win32DialogTest, public ::testing::WithParamInterface<EndKeyCase> {};

TEST_P(Win32EndKeyTest, EndsOnlyThroughItsEnabledButton) {
  const EndKeyCase& c = GetParam();
  bool stayedOpen = false;
  DrivenDialog dialog([&](DrivenDialog& d) {
    d.EnableItem(c.button, false);
    PressKey(d.Focus(), c.key);
    PostMessageW(d.Window().Handle(), WM_COMMAND, MAKEWPARAM(c.button, BN_CLICKED), 0);
    d.Then([&] {
      stayedOpen = d.oks + d.cancels == 0;
      d.EnableItem(c.button, true);
      PressKey(d.Focus(), c.key);
    });
  });
  EXPECT_EQ(dialog.DoModal(), c.button);
  EXPECT_TRUE(stayedOpen);
  EXPECT_EQ(c.button == ui::IDOK ? dialog.oks : dialog.cancels, 1);
  EXPECT_EQ(dialog.oks + dialog.cancels, 1);
}

INSTANTIATE_TEST_SUITE_P(Keys, Win32EndKeyTest,
                         ::testing::Values(EndKeyCase{"Enter", VK_RETURN, ui::IDOK},
                                           EndKeyCase{"Escape", VK_ESCAPE, ui::IDCANCEL}),
                         [](const ::testing::TestParamInfo<EndKeyCase>& param) {
                           return std::string(param.param.name);
                         });

// A placement set while the dialog initialises (a dialog that learns it
// from the layout it picks there) is where the dialog opens.
class PlacedWhileInitialising : public DrivenDialog {
 public:
  using DrivenDialog::DrivenDialog;

 protected:
  bool OnInitDialog() override {
    SetPlacement({123, 77});
    return DrivenDialog::OnInitDialog();
  }
};

TEST_F(Win32DialogTest, OpensWhereItsInitialisationPlacedIt) {
  ui::Point opened{};
  PlacedWhileInitialising dialog([&](DrivenDialog& d) {
    opened = d.WindowTopLeft();
    d.EndDialog(ui::IDCANCEL);
  });
  dialog.DoModal();
  EXPECT_EQ(opened, (ui::Point{123, 77}));
}

TEST_F(Win32DialogTest, CloseBoxCancels) {
  DrivenDialog dialog([](DrivenDialog& d) { PostMessageW(d.Window().Handle(), WM_SYSCOMMAND, SC_CLOSE, 0); });
  EXPECT_EQ(dialog.DoModal(), ui::IDCANCEL);
  EXPECT_EQ(dialog.cancels, 1);
}

// Typed characters go through the field's filter before its change handler
// sees the text; text set quietly raises no handler.
TEST_F(Win32DialogTest, TypingGoesThroughTheFilter) {
  std::string typed;
  int changesWhenTyped = 0;
  std::string quiet;
  int changesAfterQuiet = 0;
  DrivenDialog dialog([&](DrivenDialog& d) {
    d.SetFocusItem(kNumber);
    Type(d.Item(kNumber), L"1a2\u00E93");
    d.Then([&] {
      typed = d.GetItemText(kNumber);
      changesWhenTyped = d.changes;
      d.SetEditTextQuietly(kNumber, "4x5");
      quiet = d.GetItemText(kNumber);
      changesAfterQuiet = d.changes;
      d.EndDialog(ui::IDCANCEL);
    });
  });
  dialog.DoModal();
  EXPECT_EQ(typed, "123");
  EXPECT_GE(changesWhenTyped, 3);
  EXPECT_EQ(quiet, "45");
  EXPECT_EQ(changesAfterQuiet, changesWhenTyped);
}

TEST_F(Win32DialogTest, RadioGroupAndComboSelection) {
  int afterSecond = -2, afterClear = -2, combo = -2, changes = -1;
  std::string comboText;
  DrivenDialog dialog([&](DrivenDialog& d) {
    d.SetRadioGroupValue(kFirstRadio, 1);
    afterSecond = d.GetRadioGroupValue(kFirstRadio);
    d.SetRadioGroupValue(kFirstRadio, -1);
    afterClear = d.GetRadioGroupValue(kFirstRadio);
    d.AddComboItem(kChoice, "SHA");
    d.AddComboItem(kChoice, "MD5");
    d.SetItemText(kChoice, "MD5");  // a drop-down list selects the item of that text
    combo = d.ComboSelection(kChoice);
    comboText = d.GetItemText(kChoice);
    changes = d.changes;
    d.EndDialog(ui::IDCANCEL);
  });
  dialog.DoModal();
  EXPECT_EQ(afterSecond, 1);
  EXPECT_EQ(afterClear, -1);
  EXPECT_EQ(combo, 1);
  EXPECT_EQ(comboText, "MD5");
  EXPECT_EQ(changes, 0);
}

// Two options with a field of the first between them, as an ID file path
// below its option: one group all the same.
ui::DialogTemplate SplitGroupLayout() {
  ui::DialogTemplate t;
  t.id = 9001;
  t.caption = "Options";
  t.width = 200;
  t.height = 80;
  t.controls = {
      {ControlKind::Edit, kNumber, {8, 8, 80, 14}, 0, 0, ""},
      {ControlKind::Radio, kFirstRadio, {8, 26, 90, 10}, style::Group, 0, "&File"},
      {ControlKind::Edit, kChoice, {20, 38, 80, 14}, style::ReadOnly, 0, ""},
      {ControlKind::Radio, kSecondRadio, {8, 54, 90, 10}, 0, 0, "&Name"},
      {ControlKind::Button, ui::IDCANCEL, {144, 62, 50, 14}, 0, 0, "Cancel"},
  };
  return t;
}

class SplitGroupDialog : public ui::CDialog {
 public:
  explicit SplitGroupDialog(std::function<void(SplitGroupDialog&)> drive)
      : CDialog(SplitGroupLayout()), drive_(std::move(drive)) {}
  int firstClicks = 0;
  HWND Item(int id) const { return Window().Item(id); }

 protected:
  bool OnInitDialog() override {
    OnClicked(kFirstRadio, [this] { ++firstClicks; });
    Post([this] { drive_(*this); });
    return true;
  }

 private:
  std::function<void(SplitGroupDialog&)> drive_;
};

// The second option chosen, the group reads it back; the focus reaching the
// unchecked first option chooses nothing; a click on the first checks it
// and clears the second.
TEST_F(Win32DialogTest, RadioGroupSpansAFieldBetweenItsOptions) {
  int chosen = -2, afterFocus = -2, focusClicks = -1, afterClick = -2, clicks = -1;
  LRESULT secondAfterClick = -1;
  SplitGroupDialog dialog([&](SplitGroupDialog& d) {
    d.SetRadioGroupValue(kFirstRadio, 1);
    chosen = d.GetRadioGroupValue(kFirstRadio);
    d.SetFocusItem(kFirstRadio);
    afterFocus = d.GetRadioGroupValue(kFirstRadio);
    focusClicks = d.firstClicks;
    SendMessageW(d.Item(kFirstRadio), BM_CLICK, 0, 0);
    afterClick = d.GetRadioGroupValue(kFirstRadio);
    secondAfterClick = SendMessageW(d.Item(kSecondRadio), BM_GETCHECK, 0, 0);
    clicks = d.firstClicks;
    d.EndDialog(ui::IDCANCEL);
  });
  dialog.DoModal();
  EXPECT_EQ(chosen, 1);
  EXPECT_EQ(afterFocus, 1);
  EXPECT_EQ(focusClicks, 0);
  EXPECT_EQ(afterClick, 0);
  EXPECT_EQ(secondAfterClick, BST_UNCHECKED);
  EXPECT_EQ(clicks, 1);
}

// The IPv4 control: field 0 in the top byte, blank fields not counted, and
// typing into a field raises the control's change handler.
TEST_F(Win32DialogTest, AddressControlReportsItsFieldsAndChanges) {
  std::uint32_t set = 0, typed = 0;
  int setFields = -1, blankFields = -1, typedFields = -1, changesBySetting = -1, changesByTyping = -1;
  DrivenDialog dialog([&](DrivenDialog& d) {
    d.SetAddress(kAddress, 0xC0A80A05);
    setFields = d.GetAddress(kAddress, set);
    SendMessageW(d.Item(kAddress), IPM_CLEARADDRESS, 0, 0);
    std::uint32_t blank = 1;
    blankFields = d.GetAddress(kAddress, blank);
    changesBySetting = d.addressChanges;
    // The leftmost of the control's four field edits.
    HWND firstField = nullptr;
    LONG left = LONG_MAX;
    for (HWND field = FindWindowExW(d.Item(kAddress), nullptr, L"Edit", nullptr); field;
         field = FindWindowExW(d.Item(kAddress), field, L"Edit", nullptr)) {
      RECT rect{};
      GetWindowRect(field, &rect);
      if (rect.left < left) {
        left = rect.left;
        firstField = field;
      }
    }
    SendMessageW(firstField, WM_CHAR, L'7', 1);
    typedFields = d.GetAddress(kAddress, typed);
    changesByTyping = d.addressChanges;
    d.EndDialog(ui::IDCANCEL);
  });
  dialog.DoModal();
  EXPECT_EQ(setFields, 4);
  EXPECT_EQ(set, 0xC0A80A05u);
  EXPECT_EQ(blankFields, 0);
  EXPECT_EQ(typedFields, 1);
  EXPECT_EQ(typed, 7u << 24);
  EXPECT_GT(changesByTyping, changesBySetting);
}

TEST_F(Win32DialogTest, PostedCallsRunOnTheDialogsThread) {
  std::atomic<DWORD> ranOn{0};
  const DWORD dialogThread = GetCurrentThreadId();
  DrivenDialog dialog([&](DrivenDialog& d) {
    std::thread([&] {
      d.Post([&] {
        ranOn = GetCurrentThreadId();
        d.EndDialog(ui::IDCANCEL);
      });
    }).detach();
  });
  EXPECT_EQ(dialog.DoModal(), ui::IDCANCEL);
  EXPECT_EQ(ranOn.load(), dialogThread);
}

}  // namespace
