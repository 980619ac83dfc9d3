// SPDX-License-Identifier: Apache-2.0
// The controls of a Win32 dialog are those of the common controls 6 (the
// library's own activation context), although this test program, like a
// host without a manifest, runs with the system's default ones.
#include <windows.h>

#include <gtest/gtest.h>

#include "tests/ui/win32/scripted_dialog.h"
#include "ui/application.h"

namespace {

using ui::ControlKind;
using win32_test::ScriptedDialog;

TEST(Win32CommonControlsTest, TheDialogsControlsAreVersionSixOnes) {
  ASSERT_TRUE(ui::EnsureApplication());
  ui::DialogTemplate layout;
  layout.id = 9400;
  layout.caption = "Controls";
  layout.width = 200;
  layout.height = 60;
  layout.controls = {
      {ControlKind::LinkStatic, 50, {8, 8, 100, 10}, 0, 0, "http://printer/"},
      {ControlKind::IpAddress, 51, {8, 22, 100, 14}, 0, 0, ""},
      {ControlKind::Edit, 52, {110, 22, 80, 14}, 0, 0, ""},
      {ControlKind::DefaultButton, ui::IDOK, {90, 42, 50, 14}, 0, 0, "OK"},
  };
  bool buttonAnswers = false, editAnswers = false, linkAnswers = false;
  ScriptedDialog dialog(layout, {[&](ScriptedDialog& d) {
                          // Messages that only the version 6 controls answer.
                          SIZE ideal{};
                          buttonAnswers = SendMessageW(d.Item(ui::IDOK), BCM_GETIDEALSIZE, 0,
                                                       reinterpret_cast<LPARAM>(&ideal)) == TRUE;
                          editAnswers = SendMessageW(d.Item(52), EM_SETCUEBANNER, FALSE,
                                                     reinterpret_cast<LPARAM>(L"address")) == TRUE;
                          linkAnswers = SendMessageW(d.Item(50), LM_GETIDEALHEIGHT, 0, 0) > 0;
                          d.EndDialog(ui::IDCANCEL);
                        }});
  dialog.DoModal();
  EXPECT_TRUE(buttonAnswers);
  EXPECT_TRUE(editAnswers);
  EXPECT_TRUE(linkAnswers);
}

}  // namespace
