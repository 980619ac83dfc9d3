// SPDX-License-Identifier: Apache-2.0
// Keys in a Win32 dialog, pressed on the (emulated) keyboard where the focus
// is: the dialog's key hook sees each press first and may eat it; what it
// leaves, the dialog manager turns into Tab order moves, Alt mnemonics and
// Enter and Escape.
#include <windows.h>

#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/ui/win32/scripted_dialog.h"
#include "ui/win32/key_hook.h"

namespace {

using ui::ControlKind;
using ui::Key;
using win32_test::PressKeys;
using win32_test::ScriptedDialog;
namespace style = ui::style;

// The tests name controls by these ids: FocusId returns them, and a radio group goes by the id of
// its first radio, so kFirst stands for the pair kFirst and kSecond, with value 0 or 1 for the one
// chosen.
constexpr int kNameLabel = 10;
constexpr int kName = 11;
constexpr int kFirst = 12;
constexpr int kSecond = 13;
constexpr int kVerbose = 14;
constexpr int kHelp = 15;

ui::DialogTemplate KeysLayout() {
  ui::DialogTemplate t;
  t.id = 9100;
  t.caption = "Keys";
  t.width = 220;
  t.height = 80;
  // The order is part of what the tests check. The label stands right before the edit so that
  // Alt+N lands there, and style::Group on kFirst opens the radio group while the one on kVerbose
  // closes it. Each mnemonic letter (N, F, S, V, H) occurs once, so Alt and a letter acts on one
  // control instead of moving between several. A control added or moved here changes the Tab lists
  // expected below.
  t.controls = {
      {ControlKind::StaticText, kNameLabel, {8, 10, 30, 8}, 0, 0, "&Name:"},
      {ControlKind::Edit, kName, {40, 8, 80, 14}, 0, 0, ""},
      {ControlKind::Radio, kFirst, {8, 28, 60, 10}, style::Group, 0, "&First"},
      {ControlKind::Radio, kSecond, {70, 28, 60, 10}, 0, 0, "&Second"},
      {ControlKind::CheckBox, kVerbose, {8, 42, 60, 10}, style::Group, 0, "&Verbose"},
      {ControlKind::Button, kHelp, {8, 60, 50, 14}, 0, 0, "&Help"},
      {ControlKind::DefaultButton, ui::IDOK, {110, 60, 50, 14}, 0, 0, "OK"},
      {ControlKind::Button, ui::IDCANCEL, {164, 60, 50, 14}, 0, 0, "Cancel"},
  };
  return t;
}

class Win32KeysTest : public ::testing::Test {
 protected:
  // GoogleTest runs this once for each suite, and Win32KeyPressTest inherits it, so both calls are
  // made twice when the whole program runs.
  static void SetUpTestSuite() {
    win32_test::UsePrivateDesktop();
    win32_test::UseCommonControls();
  }
};

TEST_F(Win32KeysTest, TheHookSeesEachKeyOnceBeforeTheControl) {
  std::string typed;
  // Keys are pressed in one step and their effect is read in a later one, which lets the dialog's
  // own message loop take them in between. Reading straight after PressKeys could see the state
  // from before the key.
  ScriptedDialog dialog(KeysLayout(), {
                                          [](ScriptedDialog& d) {
                                            d.SetFocusItem(kName);
                                            PressKeys(VK_F1);
                                            PressKeys(VK_F1);
                                            PressKeys('A');
                                          },
                                          [&](ScriptedDialog& d) {
                                            typed = d.GetItemText(kName);
                                            d.EndDialog(ui::IDCANCEL);
                                          },
                                      });
  // True eats the key, so both F1 presses stop here, while the A gets false and goes on to the
  // edit.
  dialog.keyHook = [](const ui::KeyPress& key) { return key.key == Key::F1; };
  dialog.DoModal();
  // Two F1 and one A make three entries; a press reported twice would give more. The check is an
  // ASSERT because the lines below index the vector.
  ASSERT_EQ(dialog.keysSeen.size(), 3u);
  EXPECT_EQ(dialog.keysSeen[0].key, Key::F1);
  EXPECT_EQ(dialog.keysSeen[1].key, Key::F1);
  EXPECT_EQ(dialog.keysSeen[2].key, Key::Other);
  // No Shift is held, so the A key types a small letter; "aa" would mean the key was delivered
  // both by the hook's path and by the normal one.
  EXPECT_EQ(typed, "a") << "the key the hook left reaches the field once";
}

// Each key as the hook sees it; eaten, it neither moves the focus nor ends
// the dialog, however the dialog manager would have taken it.
struct KeyCase {
  // Also the suffix of the test's name, so it must be unique and hold only letters, digits or
  // underscores.
  const char* name;
  WORD virtualKey;
  // Held down while virtualKey is pressed; empty for a plain key.
  std::vector<WORD> modifiers;
  // The flags after the key are shift, control and alt, in that order; those left out are false.
  ui::KeyPress expected;
};

// GoogleTest finds this through the namespace of KeyCase and prints the name in messages instead
// of the raw bytes of the struct.
void PrintTo(const KeyCase& c, std::ostream* out) { *out << c.name; }

// The fixture already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class Win32KeyPressTest : public Win32KeysTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(Win32KeyPressTest, ReachesTheHookAsItsKeyAndIsEaten) {
  const KeyCase& c = GetParam();
  // Both start at values that fail the checks below, so a reading step that never ran cannot pass
  // unnoticed.
  int focusAfter = 0;
  bool verboseAfter = true;
  ScriptedDialog dialog(KeysLayout(), {
                                          [&](ScriptedDialog& d) {
                                            d.SetFocusItem(kName);
                                            PressKeys(c.virtualKey, c.modifiers);
                                          },
                                          [&](ScriptedDialog& d) {
                                            focusAfter = d.FocusId();
                                            verboseAfter = d.IsDlgButtonChecked(kVerbose) != 0;
                                            // No button of the layout has the id 100, so this
                                            // result shows that the script ended the dialog and
                                            // not an Enter or Escape that slipped through.
                                            d.EndDialog(100);
                                          },
                                      });
  // Only the expected key is eaten. For ShiftTab the Shift press arrives as Key::Other and is let
  // through, then the Tab arrives as Key::Backtab and is eaten. For AltV the expected key is
  // itself Key::Other, so the press of Alt is eaten as well as the V.
  dialog.keyHook = [&](const ui::KeyPress& key) { return key.key == c.expected.key; };
  EXPECT_EQ(dialog.DoModal(), 100) << "an eaten Enter or Escape ends nothing";
  EXPECT_EQ(dialog.oks + dialog.cancels, 0);
  EXPECT_EQ(focusAfter, kName);
  EXPECT_FALSE(verboseAfter);
  ASSERT_FALSE(dialog.keysSeen.empty());
  // Modifiers are key presses too (Key::Other); the key itself comes last.
  const ui::KeyPress& seen = dialog.keysSeen.back();
  EXPECT_EQ(seen.key, c.expected.key);
  EXPECT_EQ(seen.shift, c.expected.shift);
  EXPECT_EQ(seen.control, c.expected.control);
  EXPECT_EQ(seen.alt, c.expected.alt);
}

// Shift turns Tab into Key::Backtab and still sets the shift flag, whereas Control leaves it
// Key::Tab with the control flag set. VK_MENU is the Alt key.
INSTANTIATE_TEST_SUITE_P(
    Keys, Win32KeyPressTest,
    ::testing::Values(KeyCase{"F1", VK_F1, {}, {Key::F1}}, KeyCase{"Tab", VK_TAB, {}, {Key::Tab}},
                      KeyCase{"ShiftTab", VK_TAB, {VK_SHIFT}, {Key::Backtab, true}},
                      KeyCase{"Up", VK_UP, {}, {Key::Up}}, KeyCase{"Down", VK_DOWN, {}, {Key::Down}},
                      KeyCase{"Left", VK_LEFT, {}, {Key::Left}}, KeyCase{"Right", VK_RIGHT, {}, {Key::Right}},
                      KeyCase{"Space", VK_SPACE, {}, {Key::Space}}, KeyCase{"Enter", VK_RETURN, {}, {Key::Return}},
                      KeyCase{"Escape", VK_ESCAPE, {}, {Key::Escape}},
                      KeyCase{"CtrlTab", VK_TAB, {VK_CONTROL}, {Key::Tab, false, true}},
                      KeyCase{"AltV", 'V', {VK_MENU}, {Key::Other, false, false, true}}),
    [](const ::testing::TestParamInfo<KeyCase>& param) { return std::string(param.param.name); });

// What the hook leaves, the dialog manager does: Tab walks the layout's
// order (the radios of a group share one stop), Shift+Tab walks back.
TEST_F(Win32KeysTest, TabWalksTheLayoutOrderAndShiftTabWalksBack) {
  std::vector<int> forward, back;
  std::vector<ScriptedDialog::Step> steps{[](ScriptedDialog& d) { d.SetFocusItem(kName); }};
  // The layout has six stops, the radio pair counting as one, so the sixth Tab comes round to
  // kName again, where the backward walk starts. Each press has its own step, followed by one that
  // records the focus.
  for (int i = 0; i < 6; ++i) {
    steps.push_back([](ScriptedDialog&) { PressKeys(VK_TAB); });
    steps.push_back([&](ScriptedDialog& d) { forward.push_back(d.FocusId()); });
  }
  for (int i = 0; i < 6; ++i) {
    steps.push_back([](ScriptedDialog&) { PressKeys(VK_TAB, {VK_SHIFT}); });
    steps.push_back([&](ScriptedDialog& d) { back.push_back(d.FocusId()); });
  }
  steps.push_back([](ScriptedDialog& d) { d.EndDialog(ui::IDCANCEL); });
  ScriptedDialog dialog(KeysLayout(), steps);
  dialog.DoModal();
  // The label takes no focus, and kSecond is in neither list because the group is entered at
  // kFirst from both sides.
  EXPECT_EQ(forward, (std::vector<int>{kFirst, kVerbose, kHelp, ui::IDOK, ui::IDCANCEL, kName}));
  EXPECT_EQ(back, (std::vector<int>{ui::IDCANCEL, ui::IDOK, kHelp, kVerbose, kFirst, kName}));
}

// Alt and a control's mnemonic: a label's focuses the control after it, a
// radio's checks it, a check box's toggles it, a button's clicks it.
TEST_F(Win32KeysTest, AltMnemonicsActOnTheirControls) {
  int focusAfterName = 0, radio = -1, helpClicks = 0;
  bool verbose = false;
  ScriptedDialog dialog(KeysLayout(),
                        {
                            [](ScriptedDialog& d) {
                              // Focus starts away from the edit, so finding it on kName afterwards
                              // proves that Alt+N moved it.
                              d.SetFocusItem(ui::IDCANCEL);
                              PressKeys('N', {VK_MENU});
                            },
                            [&](ScriptedDialog& d) {
                              focusAfterName = d.FocusId();
                              // Letter keys have the codes of the capital letters. A small 's'
                              // would be 0x73, which is VK_F4, and so press Alt+F4.
                              PressKeys('S', {VK_MENU});
                              PressKeys('V', {VK_MENU});
                              PressKeys('H', {VK_MENU});
                            },
                            [&](ScriptedDialog& d) {
                              radio = d.GetRadioGroupValue(kFirst);
                              verbose = d.IsDlgButtonChecked(kVerbose) == 1;
                              d.EndDialog(ui::IDCANCEL);
                            },
                        });
  // The handler is registered while the dialog initialises, and it counts into a local that
  // outlives DoModal.
  dialog.onInit = [&](ScriptedDialog& d) { d.OnClicked(kHelp, [&] { ++helpClicks; }); };
  dialog.DoModal();
  EXPECT_EQ(focusAfterName, kName);
  EXPECT_EQ(radio, 1);
  EXPECT_TRUE(verbose);
  EXPECT_EQ(helpClicks, 1);
  // EndDialog called by the script does not pass through OnOK or OnCancel, so a count here could
  // come only from a mnemonic that reached the wrong button.
  EXPECT_EQ(dialog.oks + dialog.cancels, 0);
}

// Enter presses the default button; on a push button that has the focus it
// presses that one, and the dialog stays open.
TEST_F(Win32KeysTest, EnterPressesTheFocusedButtonElseTheDefaultOne) {
  int helpClicks = 0, oksAfterHelp = -1;
  ScriptedDialog dialog(KeysLayout(), {
                                          [](ScriptedDialog& d) {
                                            d.SetFocusItem(kHelp);
                                            PressKeys(VK_RETURN);
                                          },
                                          [&](ScriptedDialog& d) {
                                            // Read before the second Enter, so 0 shows that the
                                            // first one went to Help alone.
                                            oksAfterHelp = d.oks;
                                            d.SetFocusItem(kName);
                                            // The edit is no push button, so this Enter goes to
                                            // the default OK button. That ends the dialog, which
                                            // is why no step calls EndDialog.
                                            PressKeys(VK_RETURN);
                                          },
                                      });
  dialog.onInit = [&](ScriptedDialog& d) { d.OnClicked(kHelp, [&] { ++helpClicks; }); };
  EXPECT_EQ(dialog.DoModal(), ui::IDOK);
  EXPECT_EQ(helpClicks, 1);
  EXPECT_EQ(oksAfterHelp, 0);
  EXPECT_EQ(dialog.oks, 1);
}

// A dialog opened over another (by a button, as the discovery dialog opens
// its settings) gets the keys of its own controls first; the one below sees
// none of them, and its own again once the one above has closed.
TEST_F(Win32KeysTest, ADialogAboveGetsItsOwnKeysAndTheOneBelowNone) {
  std::vector<ui::KeyPress> aboveSaw;
  ScriptedDialog below(KeysLayout(), {
                                         [&](ScriptedDialog& d) {
                                           // The second dialog runs its whole modal loop inside
                                           // this step of the first; the lines after its DoModal
                                           // run only once it has closed.
                                           ScriptedDialog above(KeysLayout(), {
                                                                                  [](ScriptedDialog& a) {
                                                                                    a.SetFocusItem(kName);
                                                                                    PressKeys(VK_F1);
                                                                                  },
                                                                                  [](ScriptedDialog& a) {
                                                                                    a.EndDialog(ui::IDCANCEL);
                                                                                  },
                                                                              });
                                           above.keyHook = [](const ui::KeyPress&) { return true; };
                                           above.DoModal();
                                           // Copied out because the dialog above is destroyed when
                                           // this step returns.
                                           aboveSaw = above.keysSeen;
                                           // Both dialogs use the same control ids; this one is
                                           // looked up in the dialog below, which needs the focus
                                           // back before its own F1.
                                           d.SetFocusItem(kName);
                                           PressKeys(VK_F1);
                                         },
                                         [](ScriptedDialog& d) { d.EndDialog(ui::IDCANCEL); },
                                     });
  below.keyHook = [](const ui::KeyPress&) { return true; };
  below.DoModal();
  ASSERT_EQ(aboveSaw.size(), 1u);
  EXPECT_EQ(aboveSaw[0].key, Key::F1);
  // The hook below eats and records whatever it is given, so an F1 leaking down from the dialog
  // above would make this two.
  ASSERT_EQ(below.keysSeen.size(), 1u) << "only the F1 pressed after the dialog above closed";
  EXPECT_EQ(below.keysSeen[0].key, Key::F1);
}

}  // namespace
