// SPDX-License-Identifier: Apache-2.0
// The in-memory dialog template of a layout, created by the real user32 and
// comctl32 (under Wine here) and checked through what the controls report:
// class, ID, rectangle in dialog units, styles, Tab order, font and texts.
#include <windows.h>
#include <commctrl.h>

#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dialogs/snmp_settings/snmp_settings_layout.h"
#include "ui/win32/dialog_template.h"
#include "ui/win32/wide_text.h"

namespace {

using ui::ControlKind;
using ui::ControlSpec;
using ui::DialogTemplate;
using ui::BuildDialogTemplate;
using ui::TemplateTexts;
using ui::Utf8Text;

// Turns a layout into an in-memory dialog template, has Windows create the dialog from it, and
// compares what the resulting windows report with the layout. TemplateTextsOf collects the texts,
// and a TemplateDialog builds the template and owns the window for the length of one test. This
// procedure accepts the default focus at WM_INITDIALOG and leaves other messages to the dialog
// manager. The fixture registers the control classes first, since a dialog whose template names an
// unregistered class is normally not created. The device text tests reuse all this with a layout
// of one control.
INT_PTR CALLBACK QuietDialogProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

// A modeless dialog of `layout`, destroyed with the fixture.
class TemplateDialog {
 public:
  // Windows reads the template during the call, so `memory` may go when the constructor returns.
  // On failure window_ stays null, which is why each test asserts Window() before it asks for
  // controls.
  TemplateDialog(const DialogTemplate& layout, const TemplateTexts& texts) {
    const std::vector<unsigned short> memory = BuildDialogTemplate(layout, texts);
    window_ = CreateDialogIndirectParamW(GetModuleHandleW(nullptr), reinterpret_cast<LPCDLGTEMPLATEW>(memory.data()),
                                         nullptr, QuietDialogProc, 0);
  }
  ~TemplateDialog() {
    if (window_) DestroyWindow(window_);
  }
  // A copy would destroy the same window twice.
  TemplateDialog(const TemplateDialog&) = delete;
  TemplateDialog& operator=(const TemplateDialog&) = delete;
  HWND Window() const { return window_; }
  HWND Item(int id) const { return GetDlgItem(window_, id); }

 private:
  HWND window_ = nullptr;
};

std::wstring ClassOf(HWND window) {
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  return name;
}

// The reported length leaves out the terminator, hence the extra character; the second resize cuts
// the string to what was copied. For "OK" the buffer holds 3 and the result 2; an empty text gives
// 1 and 0.
std::string TextOf(HWND window) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return Utf8Text(text);
}

// The rectangle of `item` in its dialog's client coordinates.
RECT ClientRectOf(HWND dialog, HWND item) {
  RECT rect;
  GetWindowRect(item, &rect);
  // A null source window means screen coordinates, and the RECT is passed as its two corner
  // points.
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

// Texts are matched to controls by position, so a control without a text still adds an empty
// entry; skipping it would shift the texts after it.
TemplateTexts TemplateTextsOf(const DialogTemplate& layout) {
  TemplateTexts texts{layout.caption, {}};
  for (const ControlSpec& control : layout.controls) texts.controls.emplace_back(control.templateText);
  return texts;
}

class Win32TemplateTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    INITCOMMONCONTROLSEX classes{sizeof(classes), ICC_LISTVIEW_CLASSES | ICC_INTERNET_CLASSES | ICC_LINK_CLASS |
                                                      ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&classes);
  }
};

TEST_F(Win32TemplateTest, EveryControlOfTheSnmpSettingsLayoutHasItsClassIdAndPlace) {
  const DialogTemplate& layout = snmp_settings::SnmpSettingsTemplate();
  TemplateDialog dialog(layout, TemplateTextsOf(layout));
  ASSERT_NE(dialog.Window(), nullptr) << "error " << GetLastError();

  for (const ControlSpec& control : layout.controls) {
    SCOPED_TRACE(control.id);
    HWND item = dialog.Item(control.id);
    ASSERT_NE(item, nullptr);
    const std::wstring windowClass = ClassOf(item);
    switch (control.kind) {
      case ControlKind::Edit: EXPECT_EQ(windowClass, L"Edit"); break;
      case ControlKind::ComboBox: EXPECT_EQ(windowClass, L"ComboBox"); break;
      case ControlKind::StaticText: EXPECT_EQ(windowClass, L"Static"); break;
      // Push buttons, radios and group boxes are all windows of the Button class; a kind with a
      // class of its own needs its own case here.
      default: EXPECT_EQ(windowClass, L"Button"); break;
    }
    // The dialog's own conversion of the layout's dialog units, in its font.
    RECT expected{control.rect.x, control.rect.y, control.rect.x + control.rect.width,
                  control.rect.y + control.rect.height};
    // Converts in place: x by a quarter of the font's average character width, y by an eighth of
    // its height. With a 6 by 13 font, (8, 8) becomes (12, 13).
    MapDialogRect(dialog.Window(), &expected);
    const RECT actual = ClientRectOf(dialog.Window(), item);
    EXPECT_EQ(actual.left, expected.left);
    EXPECT_EQ(actual.top, expected.top);
    EXPECT_EQ(actual.right - actual.left, expected.right - expected.left);
    if (control.kind != ControlKind::ComboBox) {  // a closed combo box is the height of its font
      EXPECT_EQ(actual.bottom - actual.top, expected.bottom - expected.top);
    }
    EXPECT_EQ(IsWindowEnabled(item) != FALSE, !(control.style & ui::style::Disabled));
    if (control.templateText[0] && control.kind != ControlKind::Edit) {
      EXPECT_EQ(TextOf(item), control.templateText);
    }
  }
  EXPECT_EQ(TextOf(dialog.Window()), layout.caption);
  // The default button adds this bit to its answer; the mask drops the other bits it reports.
  EXPECT_EQ(SendDlgItemMessageW(dialog.Window(), snmp_settings::ids::kOk, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON,
            DLGC_DEFPUSHBUTTON);
  EXPECT_EQ(GetWindowLongW(dialog.Item(snmp_settings::ids::kAuthPassword), GWL_STYLE) & ES_PASSWORD, ES_PASSWORD);
  EXPECT_EQ(GetWindowLongW(dialog.Item(snmp_settings::ids::kIdFilePath), GWL_STYLE) & ES_READONLY, ES_READONLY);
}

TEST_F(Win32TemplateTest, TheDialogUsesTheLayoutsFont) {
  const DialogTemplate& layout = snmp_settings::SnmpSettingsTemplate();
  TemplateDialog dialog(layout, TemplateTextsOf(layout));
  ASSERT_NE(dialog.Window(), nullptr);
  auto* font = reinterpret_cast<HFONT>(SendMessageW(dialog.Window(), WM_GETFONT, 0, 0));
  // A dialog without a font of its own answers WM_GETFONT with null.
  ASSERT_NE(font, nullptr);
  LOGFONTW described{};
  ASSERT_NE(GetObjectW(font, sizeof(described), &described), 0);
  // GetObject returns the face name the font was created with, even where the system draws with a
  // substitute.
  EXPECT_STREQ(described.lfFaceName, L"MS Shell Dlg");
  // The controls take the dialog's font.
  EXPECT_EQ(SendMessageW(dialog.Item(snmp_settings::ids::kBrowse), WM_GETFONT, 0, 0),
            reinterpret_cast<LRESULT>(font));
}

// Tab walks the controls a user works with in layout order: the first radio
// of each group stands for its group, statics and group boxes are skipped.
TEST_F(Win32TemplateTest, TabOrderIsTheLayoutOrder) {
  const DialogTemplate& layout = snmp_settings::SnmpSettingsTemplate();
  TemplateDialog dialog(layout, TemplateTextsOf(layout));
  ASSERT_NE(dialog.Window(), nullptr);
  std::vector<int> expected;
  for (const ControlSpec& control : layout.controls) {
    // The tab stops are taken from the live windows, so the walk below tests their order, not
    // which controls have the style. Disabled controls are left out because the dialog manager
    // skips them.
    const bool stops = (GetWindowLongW(dialog.Item(control.id), GWL_STYLE) & WS_TABSTOP) != 0;
    if (stops && !(control.style & ui::style::Disabled)) expected.push_back(control.id);
  }
  ASSERT_GT(expected.size(), 3u);

  std::vector<int> walked;
  HWND first = GetNextDlgTabItem(dialog.Window(), nullptr, FALSE);
  // The walk is circular and normally ends on returning to `first`. The size limit ends one that
  // never returns: with 5 expected it stops after 6, and the extra ID fails the comparison.
  for (HWND item = first; item && walked.size() <= expected.size();) {
    walked.push_back(GetDlgCtrlID(item));
    item = GetNextDlgTabItem(dialog.Window(), item, FALSE);
    if (item == first) break;
  }
  EXPECT_EQ(walked, expected);
  // Only the first radio of a group is a tab stop; the others start no group.
  EXPECT_TRUE(GetWindowLongW(dialog.Item(snmp_settings::ids::kVersionV1V2c), GWL_STYLE) & WS_TABSTOP);
  // WS_GROUP here would split the radios, and the arrow keys would no longer pass from one to the
  // other.
  EXPECT_FALSE(GetWindowLongW(dialog.Item(snmp_settings::ids::kVersionV3), GWL_STYLE) & (WS_TABSTOP | WS_GROUP));
}

// Arrows move between the radios of one group and stop at its ends.
TEST_F(Win32TemplateTest, ArrowsStayInTheirRadioGroup) {
  const DialogTemplate& layout = snmp_settings::SnmpSettingsTemplate();
  TemplateDialog dialog(layout, TemplateTextsOf(layout));
  ASSERT_NE(dialog.Window(), nullptr);
  HWND v1 = dialog.Item(snmp_settings::ids::kVersionV1V2c);
  HWND both = dialog.Item(snmp_settings::ids::kVersionBoth);
  // FALSE asks for the next control and TRUE for the previous. A group ends before the next
  // control with WS_GROUP, so a step past the last radio returns to the first.
  EXPECT_EQ(GetNextDlgGroupItem(dialog.Window(), v1, FALSE), dialog.Item(snmp_settings::ids::kVersionV3));
  EXPECT_EQ(GetNextDlgGroupItem(dialog.Window(), both, FALSE), v1);  // wraps within the group
  EXPECT_EQ(GetNextDlgGroupItem(dialog.Window(), v1, TRUE), both);
}

// A device's texts reach a control whole and alone on their line.
struct DeviceTextCase {
  // Also the suffix of the test's name, so it may hold only letters, digits and underscores.
  const char* name;
  std::string text;
  ControlKind kind;
  std::wstring shown;
};

void PrintTo(const DeviceTextCase& c, std::ostream* out) { *out << c.name; }

class Win32DeviceTextTest : public Win32TemplateTest, public ::testing::WithParamInterface<DeviceTextCase> {};

TEST_P(Win32DeviceTextTest, ReachesTheControlWithoutLossOrInjection) {
  const DeviceTextCase& c = GetParam();
  DialogTemplate layout;
  layout.width = 200;
  layout.height = 40;
  layout.controls = {{c.kind, 100, {4, 4, 190, 24}, 0, 0, ""}};
  TemplateDialog dialog(layout, {"", {c.text}});
  ASSERT_NE(dialog.Window(), nullptr);
  std::wstring shown(512, L'\0');
  shown.resize(static_cast<std::size_t>(GetWindowTextW(dialog.Item(100), shown.data(), 512)));
  EXPECT_EQ(shown, c.shown);
  // Checks the conversion without a window, which tells a conversion error from a template error.
  // Static texts keep their line breaks; the other kinds get a single line.
  EXPECT_EQ(ui::WideText(c.text, c.kind == ControlKind::StaticText ? ui::TextLines::Multiple
                                                                            : ui::TextLines::Single),
            c.shown);
}

// 258 bytes of "a" and the first byte of "é": a 259-byte cut inside a character.
const std::string kCutInsideCharacter = std::string(258, 'a') + "\xC3";

// Each unwanted character becomes one space, so "\r\n" leaves two, and each invalid byte here
// becomes one U+FFFD. The cut text has 258 letters and half a character, giving 259 characters.
// The embedded NUL needs the explicit length 12 (5 + 1 + 6), or the string would end at "first".
// Literals are split before "c" because a hex escape would take it as another digit.
INSTANTIATE_TEST_SUITE_P(
    Texts, Win32DeviceTextTest,
    ::testing::Values(
        DeviceTextCase{"Unicode", "Drucker \xE2\x80\x93 B\xC3\xBCro \xF0\x9F\x96\xA8", ControlKind::Edit,
                       L"Drucker \u2013 B\u00FCro \U0001F5A8"},
        DeviceTextCase{"LineBreakInEdit", "HP\r\nModel: fake", ControlKind::Edit, L"HP  Model: fake"},
        DeviceTextCase{"LineBreakInStatic", "line 1\nline 2", ControlKind::StaticText, L"line 1\nline 2"},
        DeviceTextCase{"EmbeddedNul", std::string("first\0second", 12), ControlKind::Edit, L"first second"},
        DeviceTextCase{"ControlsAndBidi", "a\x1B[2Jb\xE2\x80\xAE" "c\xC2\x85", ControlKind::StaticText,
                       L"a [2Jb c "},
        DeviceTextCase{"InvalidBytes", "ab\xFF\xFE" "c", ControlKind::Edit, L"ab\uFFFD\uFFFDc"},
        DeviceTextCase{"CutAt259Bytes", kCutInsideCharacter, ControlKind::Edit, std::wstring(258, L'a') + L"\uFFFD"}),
    [](const ::testing::TestParamInfo<DeviceTextCase>& param) { return std::string(param.param.name); });

TEST(Win32TextTest, Utf8TextRoundTripsWhatWideTextMade) {
  // The printer sign needs two UTF-16 units, and the ampersand must come back single. Control
  // characters would not survive the round trip, so the text has none.
  const std::string text = "Caf\xC3\xA9 \xF0\x9F\x96\xA8 &Browse";
  EXPECT_EQ(Utf8Text(ui::WideText(text)), text);
}

}  // namespace
