// SPDX-License-Identifier: Apache-2.0
// The SNMP settings dialog's behaviours that only the Qt backend on Linux
// has to show: Qt's file dialog behind Browse, the names that Qt's
// accessibility interface gives screen readers, a line break in text put
// into a field (a Win32 edit keeps only the first line of a paste), and the
// command-line tool run beside the test.
#include <QFileDialog>
#include <QLineEdit>

#include "tests/dialogs/snmp_settings/snmp_settings_dialog_support.h"
#include "tests/support/dialog_test_support.h"
#include "tests/support/run_program.h"

namespace {

using namespace snmp_settings_test;

TEST_F(SnmpSettingsDialogTest, BrowseShowsTheFileOpenDialogForIdFiles) {
  const std::string picked = MakeIdFile("chosen.id");
  auto dialog = MakeDialog();
  dialog->SetIdFilePicker(&CSNMPSettingsDlg::PickIdFileWithDialog);
  dialog_driver::RunModal<CSNMPSettingsDlg>(*dialog, [&](CSNMPSettingsDlg& d) {
    Click(&d, ids::kVersionV3);
    ui_test::OnNextModal(
        [&](QDialog& shown) {
          auto* files = qobject_cast<QFileDialog*>(&shown);
          ASSERT_NE(files, nullptr);
          EXPECT_EQ(files->fileMode(), QFileDialog::ExistingFile);
          EXPECT_EQ(files->nameFilters(), QStringList{QStringLiteral("ID Files (*.id)")});
          EXPECT_EQ(files->defaultSuffix(), QStringLiteral("id"));
          EXPECT_EQ(files->parentWidget(), ui::WidgetOf(d));
          files->selectFile(QString::fromStdString(picked));
          static_cast<QDialog*>(files)->accept();
        },
        &d);
    Click(&d, ids::kBrowse);
    EXPECT_EQ(Text(&d, ids::kIdFilePath), picked);
    EXPECT_TRUE(IsEnabled(&d, ids::kOk));
  });
  EXPECT_TRUE(messages_.empty());
}

// An administrator without a display makes ID files with `discovery idfile`:
// the dialog accepts one as a picked file, and the tool opens the file the
// dialog generates from typed credentials.
TEST_F(SnmpSettingsDialogTest, IdFilesOfTheCommandLineToolAndOfTheDialogOpenEitherWay) {
  const std::string tool = testing_support::BinaryDir() + "/discovery";
  const std::string made = env_.home() + "/made-by-tool.id";
  const std::string passwords = "tool-auth-pass\ntool-priv-pass\n";
  const testing_support::ProgramResult created = testing_support::RunProgram(
      {tool, "idfile", "create", made, "--user", "cli-user", "--priv", "DES", "--password-stdin"}, &passwords);
  ASSERT_EQ(created.exitCode, 0) << created.err;

  auto picking = MakeDialog();
  EXPECT_EQ(dialog_driver::RunModal<CSNMPSettingsDlg>(*picking, [&](CSNMPSettingsDlg& d) {
              Click(&d, ids::kVersionV3);
              pick_ = made;
              Click(&d, ids::kBrowse);
              EXPECT_TRUE(messages_.empty()) << "the picked file was refused";
              EXPECT_TRUE(IsEnabled(&d, ids::kOk));
              Click(&d, ids::kOk);
            }),
            ui::IDOK);
  store::V3Credentials read;
  ASSERT_TRUE(store::CipherLibrary(language_->text(strings::kCipherLibrary)).DecryptIDFile(HostIdFile(), read));
  EXPECT_EQ(read.userName, "cli-user");
  EXPECT_EQ(read.privPassword, "tool-priv-pass");
  EXPECT_EQ(read.privProtocol, 2);

  auto typing = MakeDialog();
  EXPECT_EQ(dialog_driver::RunModal<CSNMPSettingsDlg>(*typing, [&](CSNMPSettingsDlg& d) {
              Click(&d, ids::kVersionV3);
              Click(&d, ids::kOptionUserName);
              Select(&d, ids::kAuthProtocol, 1);
              Select(&d, ids::kPrivProtocol, 2);
              dialog_driver::Type(d, ids::kUserName, "typed-user");
              dialog_driver::Type(d, ids::kAuthPassword, "typed auth");
              dialog_driver::Type(d, ids::kPrivPassword, "typed priv");
              Click(&d, ids::kOk);
            }),
            ui::IDOK);
  const testing_support::ProgramResult shown = testing_support::RunProgram({tool, "idfile", "show", HostIdFile()});
  EXPECT_EQ(shown.exitCode, 0) << shown.err;
  EXPECT_EQ(shown.out, "user: typed-user\nauthentication: SHA\nprivacy: AES\ncontext: MFP\n");
}

// Tab follows the layout, and each input control has its label's name,
// the community field included, which the dialog adds to the layout.
TEST_F(SnmpSettingsDialogTest, TabFollowsTheLayoutAndEveryFieldIsNamed) {
  UseModuleHost({.moduleKey = "PD", .community = true});
  auto dialog = MakeDialog();
  dialog_driver::RunModal<CSNMPSettingsDlg>(*dialog, [&](CSNMPSettingsDlg& d) {
    ASSERT_TRUE(d.IsFullCommunityLayout());
    Click(&d, ids::kVersionBoth);
    Click(&d, ids::kOptionUserName);
    // Without a privacy protocol its password is off; OK waits for the fields.
    using Stop = ui_test::FocusStop;
    EXPECT_EQ(ui_test::WalkWithTab(&d, ids::kVersionBoth),
              (std::vector<Stop>{{ids::kVersionBoth, ""},
                                 {ids::kCommunityName, "Community name"},
                                 {ids::kOptionUserName, ""},
                                 {ids::kUserName, "User name"},
                                 {ids::kAuthProtocol, "Authentication protocol"},
                                 {ids::kAuthPassword, "Authentication password"},
                                 {ids::kPrivProtocol, "Privacy protocol"},
                                 {ids::kRestoreDefault, ""},
                                 {ids::kCancel, ""}}));
    // Fields that are off have their names all the same; the ID file field
    // is named by the option that offers it.
    EXPECT_EQ(ui_test::AccessibleName(ui_test::Control(&d, ids::kPrivPassword)), "Privacy password");
    EXPECT_EQ(ui_test::AccessibleName(ui_test::Control(&d, ids::kIdFilePath)), "User ID file");
  });
}

TEST_F(SnmpSettingsDialogTest, TextWithALineBreakPutInTheMiddleKeepsTheCursorAfterIt) {
  auto dialog = MakeDialog();
  dialog_driver::RunModal<CSNMPSettingsDlg>(*dialog, [&](CSNMPSettingsDlg& d) {
    Click(&d, ids::kVersionV3);
    Click(&d, ids::kOptionUserName);
    dialog_driver::Type(d, ids::kUserName, "abdef");
    auto* user = ui_test::ControlAs<QLineEdit>(&d, ids::kUserName);
    ASSERT_NE(user, nullptr);
    user->setCursorPosition(2);
    user->insert(QString::fromUtf8("X\xC3\xA9\nY"));
    EXPECT_EQ(user->text(), QStringLiteral("abXYdef"));
    EXPECT_EQ(user->cursorPosition(), 4);
  });
}

}  // namespace
