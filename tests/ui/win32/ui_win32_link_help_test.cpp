// SPDX-License-Identifier: Apache-2.0
// The hyperlink, the help launcher and the file-open dialog of the Win32
// backend, driven as a user does: a click on the link, Enter on it, a file
// name typed into the Open dialog. The shell's "open" is watched through
// its hook, so no browser starts.
#include <windows.h>
#include <commctrl.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/open_recorder.h"
#include "tests/ui/win32/scripted_dialog.h"
#include "ui/file_dialog.h"
#include "ui/help_launcher.h"
#include "ui/hyperlink.h"
#include "ui/win32/link_control.h"
#include "ui/win32/wide_text.h"

namespace {

using ui::ControlKind;
using win32_test::ClickOn;
using win32_test::PressKeys;
using win32_test::ScriptedDialog;

constexpr int kField = 10;
constexpr int kLink = 600;

ui::DialogTemplate LinkLayout() {
  ui::DialogTemplate t;
  t.id = 9500;
  t.caption = "Link";
  t.width = 220;
  t.height = 60;
  t.controls = {
      {ControlKind::Edit, kField, {8, 8, 80, 14}, 0, 0, ""},
      {ControlKind::LinkStatic, kLink, {8, 28, 200, 8}, ui::style::NoPrefix, 0, ""},
      {ControlKind::DefaultButton, ui::IDOK, {110, 42, 50, 14}, 0, 0, "OK"},
      {ControlKind::Button, ui::IDCANCEL, {164, 42, 50, 14}, 0, 0, "Cancel"},
  };
  return t;
}

using ui_test::OpenRecorder;

// The dialog sets the link's text and fits the control to it, as the
// discovery dialog does.
void ShowLink(ScriptedDialog& d, const std::string& text) {
  d.SetItemText(kLink, text);
  d.ResizeItem(kLink, d.ItemTextWidth(kLink) + 2, d.ItemRect(kLink).height);
}

class Win32LinkTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    win32_test::UsePrivateDesktop();
    win32_test::UseCommonControls();
  }
  OpenRecorder browser;
};

TEST_F(Win32LinkTest, AClickOpensItsTextOrItsOwnString) {
  std::string kept;
  ScriptedDialog dialog(LinkLayout(), {
                                          [&](ScriptedDialog& d) {
                                            ShowLink(d, "http://printer/a&&b");
                                            kept = d.GetItemText(kLink);
                                            ClickOn(d.Item(kLink));
                                          },
                                          [&](ScriptedDialog& d) {
                                            // A string of this library whose number is the control's ID wins.
                                            ui::SetStringResourceLookup([](int number) -> std::optional<std::string> {
                                              if (number == kLink) return std::string("http://own-string/");
                                              return std::nullopt;
                                            });
                                            ClickOn(d.Item(kLink));
                                          },
                                          [](ScriptedDialog& d) {
                                            ui::SetStringResourceLookup(nullptr);
                                            d.EndDialog(ui::IDCANCEL);
                                          },
                                      });
  dialog.DoModal();
  EXPECT_EQ(kept, "http://printer/a&&b") << "the text as the dialog set it";
  EXPECT_EQ(browser.opened, (std::vector<std::string>{"http://printer/a&b", "http://own-string/"}));
}

// Enter on the focused link opens it; the dialog's default button stays
// unpressed.
TEST_F(Win32LinkTest, EnterOnTheLinkOpensIt) {
  ScriptedDialog dialog(LinkLayout(), {
                                          [](ScriptedDialog& d) {
                                            ShowLink(d, "http://[::1]:8080");
                                            d.SetFocusItem(kField);
                                            PressKeys(VK_TAB);
                                          },
                                          [](ScriptedDialog&) { PressKeys(VK_RETURN); },
                                          [](ScriptedDialog& d) { d.EndDialog(ui::IDCANCEL); },
                                      });
  dialog.DoModal();
  EXPECT_EQ(browser.opened, (std::vector<std::string>{"http://[::1]:8080"}));
  EXPECT_EQ(dialog.oks, 0);
}

// A text that looks like the control's markup is shown and opened as it
// stands: it makes no second link and no link of another target.
TEST_F(Win32LinkTest, MarkupInTheTextMakesNoLinkOfItsOwn) {
  const std::string text = "http://a/</a><a href=\"file:///C:/evil.exe\">b</A>";
  std::string kept;
  bool secondLink = true, firstLink = false;
  ScriptedDialog dialog(LinkLayout(), {
                                          [&](ScriptedDialog& d) {
                                            ShowLink(d, text);
                                            kept = d.GetItemText(kLink);
                                            LITEM item{};
                                            item.mask = LIF_ITEMINDEX | LIF_URL;
                                            item.iLink = 0;
                                            firstLink = SendMessageW(d.Item(kLink), LM_GETITEM, 0,
                                                                     reinterpret_cast<LPARAM>(&item)) == TRUE;
                                            item.iLink = 1;
                                            secondLink = SendMessageW(d.Item(kLink), LM_GETITEM, 0,
                                                                      reinterpret_cast<LPARAM>(&item)) == TRUE;
                                            ClickOn(d.Item(kLink));
                                          },
                                          [](ScriptedDialog& d) { d.EndDialog(ui::IDCANCEL); },
                                      });
  dialog.DoModal();
  EXPECT_EQ(kept, text);
  EXPECT_TRUE(firstLink);
  EXPECT_FALSE(secondLink);
  EXPECT_EQ(browser.opened, (std::vector<std::string>{text}));
}

// A text from a device reaches the link without loss or injection: kept
// byte for byte, shown on one line with bad bytes as U+FFFD, opened as kept.
TEST_F(Win32LinkTest, ADevicesTextIsKeptExactlyAndShownOnOneLine) {
  const std::string text = std::string("http://a\r\nb\x01\xFF/") + std::string(240, 'x') + "\xE2\x82";
  std::string kept;
  std::wstring shown;
  ScriptedDialog dialog(LinkLayout(), {
                                          [&](ScriptedDialog& d) {
                                            ShowLink(d, text);
                                            kept = d.GetItemText(kLink);
                                            shown = ui::LinkShownText(d.Item(kLink));
                                            d.SetFocusItem(kLink);  // wider than the dialog: Enter, not a click
                                            PressKeys(VK_RETURN);
                                          },
                                          [](ScriptedDialog& d) { d.EndDialog(ui::IDCANCEL); },
                                      });
  dialog.DoModal();
  EXPECT_EQ(kept, text);
  EXPECT_EQ(shown, L"http://a  b \uFFFD/" + std::wstring(240, L'x') + L"\uFFFD");
  EXPECT_EQ(browser.opened, (std::vector<std::string>{text}));
}

TEST_F(Win32LinkTest, AnEmptyLinkOpensNothing) {
  ScriptedDialog dialog(LinkLayout(), {
                                          [](ScriptedDialog& d) {
                                            d.SetItemText(kLink, "");
                                            d.SetFocusItem(kLink);
                                            PressKeys(VK_RETURN);
                                          },
                                          [](ScriptedDialog& d) { d.EndDialog(ui::IDCANCEL); },
                                      });
  dialog.DoModal();
  EXPECT_TRUE(browser.opened.empty());
}

// A folder of this test's own, removed with it.
struct TempFolder {
  std::filesystem::path path;
  TempFolder() {
    path = std::filesystem::temp_directory_path() / ("ui-win32-" + std::to_string(GetCurrentProcessId()));
    std::filesystem::create_directories(path);
  }
  ~TempFolder() {
    std::error_code error;
    std::filesystem::remove_all(path, error);
  }
  std::string Write(const std::string& name) const {
    std::ofstream(path / name) << "<html>topic</html>";
    return ui::Utf8Text((path / name).wstring());
  }
};

TEST_F(Win32LinkTest, HelpOpensThePageOfTheContextNumberInTheShell) {
  TempFolder folder;
  folder.Write("1002.html");
  const std::string helpFolder = ui::Utf8Text(folder.path.wstring());
  ui::SetEngineLookupForTesting(nullptr);  // the backend's own engine
  EXPECT_NE(ui::HtmlHelp(nullptr, helpFolder, ui::HH_HELP_CONTEXT, 1002), 0);
  EXPECT_EQ(ui::HtmlHelp(nullptr, helpFolder, ui::HH_HELP_CONTEXT, 1003), 0) << "no such page";
  EXPECT_EQ(browser.opened, (std::vector<std::string>{helpFolder + "/1002.html"}));
}

// The shell runs a program for whatever it is handed: it gets only web
// addresses and existing pages.
TEST_F(Win32LinkTest, TheShellIsHandedNoProgramOrCommandLine) {
  TempFolder folder;
  const std::string program = folder.Write("page.exe");
  for (const std::string& target : {program, std::string("notepad"), std::string("cmd /c echo x"),
                                    std::string("javascript:alert(1)"), ui::Utf8Text(folder.path.wstring()) +
                                                                            "/missing.html"})
    EXPECT_FALSE(ui::OpenWithShell(target)) << target;
}

// --- The file-open dialog -----------------------------------------------

// What the Open dialog showed.
struct OpenDialogSeen {
  bool ownerDisabled = false;
  std::wstring fileTypes;  // the file type box's text
};

// Types `typed` (then Enter) or presses Escape in the Open dialog that the
// step opens over `d`, once it is up.
void AnswerTheOpenDialog(ScriptedDialog& d, std::wstring typed, OpenDialogSeen* seenThere) {
  constexpr int kFileTypes = 0x470;  // cmb1 of the common Open dialog
  auto seen = std::make_shared<int>(0);
  d.SetTimer(77, 100, [&d, typed, seenThere, seen] {
    // The Open dialog: the active window, owned by `d`, with the focus in it.
    HWND box = GetForegroundWindow();
    if (!box || GetWindow(box, GW_OWNER) != d.Handle() || !IsWindowVisible(box)) return;
    GUITHREADINFO thread{};
    thread.cbSize = sizeof(thread);
    GetGUIThreadInfo(GetCurrentThreadId(), &thread);
    if (!thread.hwndFocus || !IsChild(box, thread.hwndFocus) || ++*seen < 2) return;
    d.KillTimer(77);
    seenThere->ownerDisabled = !IsWindowEnabled(d.Handle());
    wchar_t fileTypes[64] = {};
    GetDlgItemTextW(box, kFileTypes, fileTypes, 64);
    seenThere->fileTypes = fileTypes;
    if (typed.empty()) {
      PressKeys(VK_ESCAPE);
      return;
    }
    win32_test::TypeText(typed);
    PressKeys(VK_RETURN);
  });
}

TEST_F(Win32LinkTest, TheOpenDialogPicksATypedFileAndCancelPicksNothing) {
  TempFolder folder;
  const std::string file = folder.Write("key.id");
  const std::wstring typed = (folder.path / "key.id").wstring();
  std::optional<std::string> picked, cancelled = std::string("not asked");
  OpenDialogSeen whilePicking, whileCancelling;
  ScriptedDialog dialog(LinkLayout(), {
                                          [&](ScriptedDialog& d) {
                                            AnswerTheOpenDialog(d, typed, &whilePicking);
                                            picked = ui::PickFileToOpen(&d, {"ID Files", "id"});
                                          },
                                          [&](ScriptedDialog& d) {
                                            AnswerTheOpenDialog(d, L"", &whileCancelling);
                                            cancelled = ui::PickFileToOpen(&d, {"ID Files", "id"});
                                          },
                                          [](ScriptedDialog& d) { d.EndDialog(ui::IDCANCEL); },
                                      });
  dialog.DoModal();
  ASSERT_TRUE(picked.has_value());
  EXPECT_EQ(std::filesystem::path(ui::WideText(*picked)), std::filesystem::path(ui::WideText(file)));
  EXPECT_TRUE(whilePicking.ownerDisabled) << "the Open dialog is modal over its owner";
  EXPECT_EQ(whilePicking.fileTypes, L"ID Files (*.id)");
  EXPECT_FALSE(cancelled.has_value());
  EXPECT_TRUE(whileCancelling.ownerDisabled);
}

}  // namespace
