// SPDX-License-Identifier: Apache-2.0
// The IPv4 address control of a Win32 dialog, edited as a user does: keys
// typed where the focus is, pastes with Ctrl+V and from the field's context
// menu, a click elsewhere; the checks read the address the dialog reads and
// count its change handler's calls.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tests/ui/win32/scripted_dialog.h"

namespace {

using ui::ControlKind;
using win32_test::ClickOn;
using win32_test::PressKeys;
using win32_test::ScriptedDialog;
using win32_test::TypeText;

constexpr int kBefore = 40;
constexpr int kAddress = 41;
constexpr int kAfter = 42;

ui::DialogTemplate AddressLayout() {
  ui::DialogTemplate t;
  t.id = 9300;
  t.caption = "Address";
  t.width = 200;
  t.height = 80;
  t.controls = {
      {ControlKind::Edit, kBefore, {8, 8, 80, 14}, 0, 0, ""},
      {ControlKind::IpAddress, kAddress, {8, 28, 100, 14}, 0, 0, ""},
      {ControlKind::Edit, kAfter, {8, 46, 80, 14}, 0, 0, ""},
      {ControlKind::DefaultButton, ui::IDOK, {90, 62, 50, 14}, 0, 0, "OK"},
      {ControlKind::Button, ui::IDCANCEL, {144, 62, 50, 14}, 0, 0, "Cancel"},
  };
  return t;
}

// The address as the dialog reads it: "a.b.c.d" with blank fields as 0, "" when all are blank.
std::string AddressText(const ui::CDialog& d, int& filled) {
  std::uint32_t value = 0;
  filled = d.GetAddress(kAddress, value);
  if (filled == 0) return "";
  return std::to_string(value >> 24) + "." + std::to_string((value >> 16) & 0xFF) + "." +
         std::to_string((value >> 8) & 0xFF) + "." + std::to_string(value & 0xFF);
}

void PutOnClipboard(HWND owner, const std::wstring& text) {
  // Other programs of the test run may hold the clipboard for a moment.
  bool opened = false;
  for (int attempt = 0; attempt < 200 && !(opened = OpenClipboard(owner)); ++attempt) Sleep(10);
  ASSERT_TRUE(opened);
  EmptyClipboard();
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
  auto* chars = static_cast<wchar_t*>(GlobalLock(memory));
  text.copy(chars, text.size());
  chars[text.size()] = L'\0';
  GlobalUnlock(memory);
  SetClipboardData(CF_UNICODETEXT, memory);
  CloseClipboard();
}

// One thing the user does, as a step of its own.
struct Action {
  const wchar_t* typed = nullptr;
  WORD key = 0;
  const wchar_t* pasted = nullptr;  // put on the clipboard, then Ctrl+V
  const wchar_t* copied = nullptr;  // put on the clipboard only
  bool clickBefore = false;         // a click into the edit before the control
  bool menuOnSecondField = false;   // a right click on the second field: its context menu
};
Action Typed(const wchar_t* text) { return {.typed = text}; }
Action Key(WORD key) { return {.key = key}; }
Action Pasted(const wchar_t* text) { return {.pasted = text}; }
Action ClickBefore() { return {.clickBefore = true}; }
Action MenuOnSecondField() { return {.menuOnSecondField = true}; }

// The control's field edits from left to right.
std::vector<HWND> FieldsOf(HWND control) {
  std::vector<std::pair<LONG, HWND>> fields;
  for (HWND field = FindWindowExW(control, nullptr, L"Edit", nullptr); field;
       field = FindWindowExW(control, field, L"Edit", nullptr)) {
    RECT rect{};
    GetWindowRect(field, &rect);
    fields.emplace_back(rect.left, field);
  }
  std::sort(fields.begin(), fields.end());
  std::vector<HWND> ordered;
  for (const auto& field : fields) ordered.push_back(field.second);
  return ordered;
}

void Perform(ScriptedDialog& d, const Action& action) {
  if (action.clickBefore) {
    ClickOn(d.Item(kBefore));
  } else if (action.menuOnSecondField) {
    ClickOn(FieldsOf(d.Item(kAddress)).at(1), true);
  } else if (action.typed) {
    TypeText(action.typed);
  } else if (action.pasted) {
    PutOnClipboard(d.Handle(), action.pasted);
    PressKeys('V', {VK_CONTROL});
  } else if (action.copied) {
    PutOnClipboard(d.Handle(), action.copied);
  } else {
    PressKeys(action.key);
  }
}

struct AddressCase {
  const char* name;
  std::uint32_t start;  // 0: blank
  int field;            // the field that gets the focus, its text selected
  std::vector<Action> actions;
  const char* text;
  int filled;
};

void PrintTo(const AddressCase& c, std::ostream* out) { *out << c.name; }

class Win32AddressTest : public ::testing::TestWithParam<AddressCase> {
 protected:
  static void SetUpTestSuite() {
    win32_test::UsePrivateDesktop();
    win32_test::UseCommonControls();
  }
};

void RunCase(const AddressCase& c) {
  std::string startText, text;
  int filled = -1, startFilled = -1, changes = 0;
  std::vector<ScriptedDialog::Step> steps{[&](ScriptedDialog& d) {
    if (c.start)
      d.SetAddress(kAddress, c.start);
    else
      SendMessageW(d.Item(kAddress), IPM_CLEARADDRESS, 0, 0);
    d.SetFocusItem(kAddress);
    SendMessageW(d.Item(kAddress), IPM_SETFOCUS, static_cast<WPARAM>(c.field), 0);
    startText = AddressText(d, startFilled);
    changes = 0;
  }};
  for (const Action& action : c.actions) steps.push_back([&](ScriptedDialog& d) { Perform(d, action); });
  steps.push_back([&](ScriptedDialog& d) {
    text = AddressText(d, filled);
    d.EndDialog(ui::IDCANCEL);
  });
  ScriptedDialog dialog(AddressLayout(), steps);
  dialog.onInit = [&](ScriptedDialog& d) { d.OnChanged(kAddress, [&] { ++changes; }); };
  dialog.DoModal();
  EXPECT_EQ(text, c.text);
  EXPECT_EQ(filled, c.filled);
  EXPECT_EQ(changes > 0, text != startText) << "the change handler hears of every change, and only of changes";
}

TEST_P(Win32AddressTest, EditsAsOneAddressAcrossTheFields) { RunCase(GetParam()); }

// The clipboard is the window station's, shared by the test programs that
// run at the same time: the pastes run one after another in one program.
TEST_F(Win32AddressTest, APastedDottedTextFillsTheFieldsItNames) {
  const AddressCase cases[] = {
      {"a whole address fills all fields", 0xFFFFFFFE, 2, {Pasted(L"198.18.0.77")}, "198.18.0.77", 4},
      {"a whole address over a blank control", 0, 0, {Pasted(L" 10.0.0.1\r\n")}, "10.0.0.1", 4},
      {"a tail fills from the caret's field", 0, 0, {Typed(L"10.1."), Pasted(L"2.3")}, "10.1.2.3", 4},
      {"digits go into the field", 0, 0, {Pasted(L"25")}, "25.0.0.0", 1},
      {"a number above 255 changes nothing", 0x0A010203, 0, {Pasted(L"10.1.2.300")}, "10.1.2.3", 4},
      {"five fields change nothing", 0x0A010203, 0, {Pasted(L"1.2.3.4.5")}, "10.1.2.3", 4},
      {"a tail past the last field changes nothing", 0x0A010203, 3, {Pasted(L"7.8")}, "10.1.2.3", 4},
      // The menu's Paste (its mnemonic P) takes a whole address as Ctrl+V does.
      {"the context menu's Paste", 0xFFFFFFFF, 0,
       {{.copied = L"198.18.0.77"}, MenuOnSecondField(), Key('P')}, "198.18.0.77", 4},
  };
  for (const AddressCase& c : cases) {
    SCOPED_TRACE(c.name);
    RunCase(c);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Edits, Win32AddressTest,
    ::testing::Values(
        AddressCase{"TypedIntoABlankControl", 0, 0, {Typed(L"198.18.0.77")}, "198.18.0.77", 4},
        AddressCase{"TypedOverThePresetBroadcastAddress", 0xFFFFFFFF, 0, {Typed(L"198.18.0.77")}, "198.18.0.77", 4},
        AddressCase{"TheDotAfterAThirdDigitMovesOnce", 0, 0, {Typed(L"192.168.1.20")}, "192.168.1.20", 4},
        AddressCase{"AThirdDigitMovesOnByItself", 0, 0, {Typed(L"1921681")}, "192.168.1.0", 3},
        AddressCase{"TypedTextReplacesASelectedField", 0x0A141E28, 1, {Typed(L"5")}, "10.5.30.40", 4},
        AddressCase{"ADotInAnEmptyFieldStaysThere", 0, 0, {Typed(L"10..5")}, "10.5.0.0", 2},
        AddressCase{"BackspaceDeletesAcrossFields", 0, 0,
                    {Typed(L"10.1.2.3"), Key(VK_BACK), Key(VK_BACK), Key(VK_BACK)}, "10.0.0.0", 1},
        AddressCase{"ADotAfterComingBackMovesOn", 0, 0, {Typed(L"198"), ClickBefore(), Key(VK_TAB), Typed(L".5")},
                    "198.5.0.0", 2}),
    [](const ::testing::TestParamInfo<AddressCase>& param) { return std::string(param.param.name); });

}  // namespace
