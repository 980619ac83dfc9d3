// SPDX-License-Identifier: Apache-2.0
// The SNMP settings dialog, headless, driven by control ID: the real
// language, cipher and v3 support libraries, the real registry hive and
// settings file in a temporary home.
#include "dialogs/snmp_settings/snmp_settings_dialog.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include "dialogs/snmp_settings/snmp_settings_layout.h"
#include "module/module_model.h"
#include "platform/registry.h"
#include "resources/string_ids.h"
#include "store/id_file.h"
#include "store/snmp_registry.h"
#include "store/snmp_settings_store.h"
#include "tests/support/dialog_test_support.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_environment.h"
#include "ui/message_box.h"
#include "util/host_context.h"
#include "util/language_library.h"

namespace {

// Names parameterised cases after their row.
constexpr auto NameOf = [](const auto& param) { return std::string(param.param.name); };

namespace fs = std::filesystem;
namespace ids = snmp_settings::ids;
using testing_support::ReadFile;
using testing_support::TempEnvironment;
using testing_support::WriteFile;

// A language string that names no library: a cipher library that is missing.
constexpr int kNotALibraryString = strings::kSnmpSettingsTitle;

// Explicit application types and the store they keep their settings in.
constexpr std::int32_t kRegistryHost = 134;
constexpr std::int32_t kIniFileHost = 141;

using ui_test::Click;

// Sends one key press that produces `character` (QTest types Latin-1 only).
void TypeCharacter(QWidget* control, const QString& character) {
  ASSERT_NE(control, nullptr);
  QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, character);
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, character);
  QApplication::sendEvent(control, &press);
  QApplication::sendEvent(control, &release);
}

struct ModuleHost {
  std::string moduleKey = "NC";
  bool community = false;
  std::string snmpCheck = "v1:v2:v3";
  bool cipher = true;
  std::string languageLibrary = util::kDefaultLibrary;
};

class SnmpSettingsDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(ui_test::App(), nullptr);
    previousObserver_ = ui::SetMessageBoxObserver([this](const ui::MessageBoxCall& call) {
      messages_.push_back(call);
      return ui::IDOK;
    });
    language_ = std::make_unique<util::LanguageLibrary>(util::kDefaultLibrary);
    ASSERT_TRUE(language_->loaded());
    UseAppType(kRegistryHost);
  }
  void TearDown() override {
    ui::SetMessageBoxObserver(previousObserver_);
    g_nAppType = 0;
  }

  void UseAppType(std::int32_t appType) {
    g_nAppType = appType;
    appType_ = appType;
  }

  void UseModuleHost(const ModuleHost& host) {
    LDDM::CDiscoveryModule* module = LDDM::GetDiscoveryModule();
    ASSERT_NE(module, nullptr);
    module->ModuleKey = host.moduleKey;
    module->LangDLLPath32 = host.languageLibrary;
    module->GenericResIDs.SetResID("SNMPCOMMNAME", host.community ? 1 : 0);
    module->GenericResIDs.SetResID("BLOWFISH", host.cipher ? strings::kCipherLibrary : kNotALibraryString);
    module->GenericResIDs.SetResID("JOBWATCH_REG_PATH", strings::kDeviceSnmpV3);
    module->GenericResIDs.SetResID("RM3_REG_BASE", strings::kSnmpSettingsKey);
    module->Checks.SetCheckValue("SNMP", host.snmpCheck);
    g_nAppType = util::kModuleIdentified;
    appType_ = util::kModuleIdentified;
  }

  std::unique_ptr<CSNMPSettingsDlg> MakeDialog(bool bothAllowed = true) {
    auto dialog = std::make_unique<CSNMPSettingsDlg>();
    dialog->SetApplicationType(appType_);
    dialog->SetBothAllowed(bothAllowed);
    dialog->SetPlacementPoint(150, 150);
    dialog->SetIdFilePicker([this](const ui::CDialog&) { return pick_; });
    return dialog;
  }

  // Stores settings as an earlier OK would have.
  void StoreSettings(int versionIndex, int option, const std::string& idFile, const std::string& lastSelected) {
    store::SnmpSettingsRecord record;
    record.m_nSNMPVersion = versionIndex;
    record.m_nSNMPV3Option = option;
    record.m_strIDFilePath = idFile;
    record.m_strLastSelectedIDFilePath = lastSelected;
    store::ComputeLocations(record, util::CurrentHostContext(appType_), language_->handle());
    if (store::SettingsInIniFile(util::CurrentHostContext(appType_)))
      ASSERT_TRUE(store::WriteToIniFile(record, language_->handle()));
    else
      ASSERT_TRUE(store::WriteToRegistry(record, util::CurrentHostContext(appType_), language_->handle()));
  }

  // The stored version code and ID file path; nullopt when nothing is stored.
  std::optional<std::pair<int, std::string>> StoredSettings() const {
    CSNMPRegistry registry(util::CurrentHostContext());
    int code = 0;
    std::string path;
    const bool found = store::SettingsInIniFile(util::CurrentHostContext(appType_)) ? registry.ReadIniSettings(code, path)
                                                                   : registry.ReadRegistrySettings(code, path);
    if (!found) return std::nullopt;
    return std::make_pair(code, path);
  }

  std::string HostIdFile() const { return CSNMPRegistry(util::CurrentHostContext()).IdFilePath(); }
  std::string CheckpointFile() const { return CSNMPRegistry(util::CurrentHostContext()).CheckpointFilePath(); }

  // Writes an ID file through the cipher library.
  std::string MakeIdFile(const std::string& name, const std::string& user = "picked-user") const {
    store::CipherLibrary cipher(language_->text(strings::kCipherLibrary));
    EXPECT_TRUE(cipher.loaded());
    store::V3Credentials credentials;
    credentials.context = "MFP";
    credentials.userName = user;
    credentials.authPassword = "picked-auth";
    credentials.authProtocol = 2;
    credentials.privProtocol = 1;
    const std::string path = env_.home() + "/" + name;
    EXPECT_TRUE(cipher.EncryptIDFile(path, credentials));
    return path;
  }

  std::string MakeUnreadableIdFile(const std::string& name) const {
    const std::string path = env_.home() + "/" + name;
    EXPECT_TRUE(WriteFile(path, "not an ID file at all"));
    return path;
  }

  bool Checked(const ui::CDialog* dialog, int id) const {
    auto* button = ui_test::ControlAs<QAbstractButton>(dialog, id);
    return button && button->isChecked();
  }
  QString Text(const ui::CDialog* dialog, int id) const {
    auto* edit = ui_test::ControlAs<QLineEdit>(dialog, id);
    return edit ? edit->text() : QString();
  }
  void SetText(const ui::CDialog* dialog, int id, const QString& text) const {
    auto* edit = ui_test::ControlAs<QLineEdit>(dialog, id);
    ASSERT_NE(edit, nullptr) << id;
    edit->setText(text);
  }
  void Select(const ui::CDialog* dialog, int id, int index) const {
    auto* combo = ui_test::ControlAs<QComboBox>(dialog, id);
    ASSERT_NE(combo, nullptr) << id;
    combo->setCurrentIndex(index);
  }
  bool ShowedMessage(int textString, int captionString) const {
    for (const auto& message : messages_)
      if (message.text == language_->text(textString) && message.caption == language_->text(captionString) &&
          (message.flags & ui::MB_ICONERROR))
        return true;
    return false;
  }

  TempEnvironment env_;
  std::unique_ptr<util::LanguageLibrary> language_;
  std::vector<ui::MessageBoxCall> messages_;
  ui::MessageBoxObserver previousObserver_;
  std::int32_t appType_ = 0;
  std::optional<std::string> pick_;
};

// ---------------------------------------------------------------------------
// Controls and texts

TEST_F(SnmpSettingsDialogTest, ControlsCarryTheirIdsAndLanguageTexts) {
  auto dialog = MakeDialog();
  ui_test::RunModal<CSNMPSettingsDlg>(*dialog, [&](CSNMPSettingsDlg& d) {
    EXPECT_EQ(ui::WidgetOf(d)->windowTitle().toStdString(), language_->text(213));
    const std::pair<int, int> texts[] = {{ids::kVersionV1V2c, 192}, {ids::kVersionV3, 193}, {ids::kVersionBoth, 194},
                                         {ids::kOptionIdFile, 197}, {ids::kOptionUserName, 198}, {ids::kBrowse, 212},
                                         {ids::kRestoreDefault, 204}, {ids::kOk, 4}, {ids::kCancel, 3}};
    for (const auto& [id, string] : texts) {
      auto* button = ui_test::ControlAs<QAbstractButton>(&d, id);
      ASSERT_NE(button, nullptr) << id;
      EXPECT_EQ(button->text().toStdString(), language_->text(string)) << id;
    }
    EXPECT_EQ(d.GetItemText(ids::kUserNameLabel), language_->text(199));
    EXPECT_EQ(d.GetItemText(ids::kVersionGroup), language_->text(191));
    EXPECT_EQ(d.GetItemText(ids::kSnmpV3Group), language_->text(196));

    auto* privacy = ui_test::ControlAs<QComboBox>(&d, ids::kPrivProtocol);
    auto* auth = ui_test::ControlAs<QComboBox>(&d, ids::kAuthProtocol);
    ASSERT_TRUE(privacy && auth);
    ASSERT_EQ(auth->count(), 2);
    EXPECT_EQ(auth->itemText(1).toStdString(), language_->text(208));
    ASSERT_EQ(privacy->count(), 3);
    EXPECT_EQ(privacy->itemText(2).toStdString(), language_->text(310));

    for (int id : {ids::kAuthPassword, ids::kPrivPassword}) {
      auto* edit = ui_test::ControlAs<QLineEdit>(&d, id);
      ASSERT_NE(edit, nullptr);
      EXPECT_EQ(edit->echoMode(), QLineEdit::Password) << id;
    }
    for (int id : {ids::kUserName, ids::kAuthPassword, ids::kPrivPassword})
      EXPECT_EQ(ui_test::ControlAs<QLineEdit>(&d, id)->maxLength(), snmp_settings::kMaxFieldLength) << id;
    EXPECT_TRUE(ui_test::ControlAs<QLineEdit>(&d, ids::kIdFilePath)->isReadOnly());
    // No community field for a host that does not ask for one.
    EXPECT_EQ(ui_test::Control(&d, ids::kCommunityName), nullptr);
  });
}

TEST_F(SnmpSettingsDialogTest, MissingLanguageLibraryIsReportedAndTheTemplateStays) {
  UseModuleHost({.languageLibrary = "NoSuchLanguage.dll"});
  auto dialog = MakeDialog();
  ui_test::RunModal<CSNMPSettingsDlg>(*dialog, [&](CSNMPSettingsDlg& d) {
    EXPECT_EQ(ui::WidgetOf(d)->windowTitle(), QStringLiteral("SNMP Setting"));
    EXPECT_FALSE(ui_test::IsEnabled(&d, ids::kOk));
  });
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0].text, "Could not load language library");
  EXPECT_EQ(messages_[0].caption, "");
}

// ---------------------------------------------------------------------------
// Without the cipher library

struct StoreCase {
  const char* name;
  std::string moduleKey;
};

class CipherMissing : public SnmpSettingsDialogTest, public ::testing::WithParamInterface<StoreCase> {};

TEST_P(CipherMissing, OpensOnV1V2cWhateverIsStoredAndOkStoresCode1) {
  UseModuleHost({.moduleKey = GetParam().moduleKey, .cipher = true});
  const std::string picked = MakeIdFile("stored.id");
  StoreSettings(store::kVersionIndexV3, store::kOptionIdFile, picked, picked);
  ASSERT_EQ(StoredSettings()->first, store::kCodeV3);

  UseModuleHost({.moduleKey = GetParam().moduleKey, .cipher = false});
  auto dialog = MakeDialog();
  const int result = ui_test::RunModal<CSNMPSettingsDlg>(*dialog, [&](CSNMPSettingsDlg& d) {
    EXPECT_FALSE(d.IsCipherLibraryLoaded());
    EXPECT_TRUE(Checked(&d, ids::kVersionV1V2c));
    EXPECT_FALSE(ui_test::IsEnabled(&d, ids::kVersionV3));
    EXPECT_FALSE(ui_test::IsEnabled(&d, ids::kVersionBoth));
    EXPECT_FALSE(ui_test::IsEnabled(&d, ids::kBrowse));
    Click(&d, ids::kOk);
  });
  EXPECT_EQ(result, ui::IDOK);
  ASSERT_TRUE(StoredSettings());
  EXPECT_EQ(StoredSettings()->first, store::kCodeV1V2c);
}

INSTANTIATE_TEST_SUITE_P(Stores, CipherMissing,
                         ::testing::Values(StoreCase{"Registry", "NC"}, StoreCase{"SettingsFile", "FAX"}),
                         NameOf);

// ---------------------------------------------------------------------------
// SNMPv3 with a picked ID file

TEST_F(SnmpSettingsDialogTest, IdFileOptionNeedsAPickedFileTheCipherLibraryReads) {
  const std::string good = MakeIdFile("good.id");
  const std::string bad = MakeUnreadableIdFile("bad.id");
  auto dialog = MakeDialog();
  const int result = ui_test::RunModal<CSNMPSettingsDlg>(*dialog, [&](CSNMPSettingsDlg& d) {
    Click(&d, ids::kVersionV3);
    EXPECT_TRUE(Checked(&d, ids::kOptionIdFile));
    EXPECT_TRUE(ui_test::IsEnabled(&d, ids::kBrowse));
    EXPECT_FALSE(ui_test::IsEnabled(&d, ids::kUserName));
    EXPECT_FALSE(ui_test::IsEnabled(&d, ids::kOk));

    // Cancelling the file dialog changes nothing.
    pick_.reset();
    Click(&d, ids::kBrowse);
    EXPECT_TRUE(Text(&d, ids::kIdFilePath).isEmpty());
    EXPECT_FALSE(ui_test::IsEnabled(&d, ids::kOk));

    // A rejected file: string 206, shown and remembered, OK as it was.
    pick_ = bad;
    Click(&d, ids::kBrowse);
    EXPECT_TRUE(ShowedMessage(206, strings::kErrorCaption));
    EXPECT_EQ(Text(&d, ids::kIdFilePath).toStdString(), bad);
    EXPECT_FALSE(ui_test::IsEnabled(&d, ids::kOk));
    // ... and not accepted later either.
    Click(&d, ids::kVersionV1V2c);
    Click(&d, ids::kVersionV3);
    EXPECT_FALSE(ui_test::IsEnabled(&d, ids::kOk));

    pick_ = good;
    Click(&d, ids::kBrowse);
    EXPECT_TRUE(ui_test::IsEnabled(&d, ids::kOk));

    // A rejected pick after a good one leaves OK enabled, but OK refuses it.
    messages_.clear();
    pick_ = bad;
    Click(&d, ids::kBrowse);
    EXPECT_TRUE(ShowedMessage(206, strings::kErrorCaption));
    EXPECT_TRUE(ui_test::IsEnabled(&d, ids::kOk));
    messages_.clear();
    Click(&d, ids::kOk);
    EXPECT_TRUE(ShowedMessage(206, strings::kErrorCaption));
    EXPECT_TRUE(ui::WidgetOf(d)->isVisible());
  });
  EXPECT_EQ(result, ui::IDCANCEL);
  EXPECT_FALSE(StoredSettings()) << "a refused OK stores nothing";
  EXPECT_FALSE(fs::exists(HostIdFile()));
}

TEST_F(SnmpSettingsDialogTest, BrowseShowsTheFileOpenDialogForIdFiles) {
  const std::string picked = MakeIdFile("chosen.id");
  auto dialog = MakeDialog();
  dialog->SetIdFilePicker(&CSNMPSettingsDlg::PickIdFileWithDialog);
  ui_test::RunModal<CSNMPSettingsDlg>(*dialog, [&](CSNMPSettingsDlg& d) {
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
    EXPECT_EQ(Text(&d, ids::kIdFilePath).toStdString(), picked);
    EXPECT_TRUE(ui_test::IsEnabled(&d, ids::kOk));
  });
  EXPECT_TRUE(messages_.empty());
}

TEST_F(SnmpSettingsDialogTest, OkCopiesThePickedFileIntoPlaceAndKeepsAnExistingCheckpoint) {
  const std::string picked = MakeIdFile("picked.id", "new-user");
  fs::create_directories(fs::path(CheckpointFile()).parent_path());
  ASSERT_TRUE(WriteFile(CheckpointFile(), "earlier checkpoint"));
  auto dialog = MakeDialog();
  const int result = ui_test::RunModal<CSNMPSettingsDlg>(*dialog, [&](CSNMPSettingsDlg& d) {
    Click(&d, ids::kVersionBoth);
    pick_ = picked;
    Click(&d, ids::kBrowse);
    Click(&d, ids::kOk);
  });
  EXPECT_EQ(result, ui::IDOK);
  EXPECT_EQ(ReadFile(HostIdFile()), ReadFile(picked));
  EXPECT_EQ(ReadFile(CheckpointFile()), "earlier checkpoint") << "the dialog that opened this one took it";
  ASSERT_TRUE(StoredSettings());
  EXPECT_EQ(StoredSettings()->first, store::kCodeBoth);
  EXPECT_EQ(StoredSettings()->second, HostIdFile());
  std::string lastSelected;
  ASSERT_TRUE(CSNMPRegistry(util::CurrentHostContext()).ReadLastSelectedIdFilePath(lastSelected));
  EXPECT_EQ(lastSelected, picked);
}

// ---------------------------------------------------------------------------
// SNMPv3 with typed credentials

struct CredentialCase {
  const char* name;
  int privacyIndex;
  const char* user;
  const char* auth;
  const char* priv;
  bool ok;
  bool privEnabled;
};

class CredentialRules : public SnmpSettingsDialogTest, public ::testing::WithParamInterface<CredentialCase> {};

TEST_P(CredentialRules, FollowThePrivacyProtocol) {
  const CredentialCase& c = GetParam();
  auto dialog = MakeDialog();
  ui_test::RunModal<CSNMPSettingsDlg>(*dialog, [&](CSNMPSettingsDlg& d) {
    Click(&d, ids::kVersionV3);
    Click(&d, ids::kOptionUserName);
    EXPECT_FALSE(ui_test::IsEnabled(&d, ids::kBrowse));
    EXPECT_TRUE(ui_test::IsEnabled(&d, ids::kUserNameLabel));
    // Texts go in while a privacy protocol is chosen, then the case's one.
    Select(&d, ids::kPrivProtocol, 1);
    ui_test::Type(&d, ids::kUserName, QString::fromUtf8(c.user));
    ui_test::Type(&d, ids::kAuthPassword, QString::fromUtf8(c.auth));
    ui_test::Type(&d, ids::kPrivPassword, QString::fromUtf8(c.priv));
    Select(&d, ids::kPrivProtocol, c.privacyIndex);
    EXPECT_EQ(ui_test::IsEnabled(&d, ids::kOk), c.ok);
    EXPECT_EQ(ui_test::IsEnabled(&d, ids::kPrivPassword), c.privEnabled);
    if (!c.privEnabled) {
      EXPECT_TRUE(Text(&d, ids::kPrivPassword).isEmpty()) << "no privacy empties the password";
    }
  });
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CredentialRules,
    ::testing::Values(CredentialCase{"NoPrivacyUserAndAuth", 0, "user", "authpass", "privpass", true, false},
                      CredentialCase{"NoPrivacyWithoutAuth", 0, "user", "", "privpass", false, false},
                      CredentialCase{"FirstPrivacyWithoutPriv", 1, "user", "authpass", "", false, true},
                      CredentialCase{"FirstPrivacyAllThree", 1, "user", "authpass", "privpass", true, true},
                      CredentialCase{"SecondPrivacyWithoutUser", 2, "", "authpass", "privpass", false, true},
                      CredentialCase{"SecondPrivacyAllThree", 2, "user", "authpass", "privpass", true, true}),
    NameOf);

struct GenerationCase {
  const char* name;
  std::int32_t appType;
  int version;  // radio ID
  int authIndex;
  int privacyIndex;
  int authCode;
  int privCode;
  int storedCode;
};

class IdFileGeneration : public SnmpSettingsDialogTest, public ::testing::WithParamInterface<GenerationCase> {};

TEST_P(IdFileGeneration, OkWritesAnIdFileThatReadsBackWithTheTypedValues) {
  const GenerationCase& c = GetParam();
  UseAppType(c.appType);
  auto dialog = MakeDialog();
  const int result = ui_test::RunModal<CSNMPSettingsDlg>(*dialog, [&](CSNMPSettingsDlg& d) {
    Click(&d, c.version);
    Click(&d, ids::kOptionUserName);
    Select(&d, ids::kAuthProtocol, c.authIndex);
    Select(&d, ids::kPrivProtocol, c.privacyIndex);
    ui_test::Type(&d, ids::kUserName, QStringLiteral("operator"));
    ui_test::Type(&d, ids::kAuthPassword, QStringLiteral("auth secret"));
    if (c.privacyIndex != 0) ui_test::Type(&d, ids::kPrivPassword, QStringLiteral("priv secret"));
    Click(&d, ids::kOk);
  });
  ASSERT_EQ(result, ui::IDOK);

  const std::string idFile = HostIdFile();
  store::CipherLibrary cipher(language_->text(strings::kCipherLibrary));
  store::V3Credentials read;
  ASSERT_TRUE(cipher.DecryptIDFile(idFile, read)) << idFile;
  EXPECT_EQ(read.context, "MFP");
  EXPECT_EQ(read.userName, "operator");
  EXPECT_EQ(read.authPassword, "auth secret");
  EXPECT_EQ(read.privPassword, c.privacyIndex == 0 ? "" : "priv secret");
  EXPECT_EQ(read.authProtocol, c.authCode);
  EXPECT_EQ(read.privProtocol, c.privCode);
  EXPECT_EQ(ReadFile(idFile).find("secret"), std::string::npos);

  ASSERT_TRUE(StoredSettings());
  EXPECT_EQ(StoredSettings()->first, c.storedCode);
  EXPECT_EQ(StoredSettings()->second, idFile);
  EXPECT_EQ(ReadFile(CheckpointFile()), ReadFile(idFile));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IdFileGeneration,
    ::testing::Values(GenerationCase{"Md5NoPrivacy", kRegistryHost, ids::kVersionV3, 0, 0, 1, 1, 3},
                      GenerationCase{"ShaFirstPrivacy", kRegistryHost, ids::kVersionV3, 1, 1, 2, 2, 3},
                      GenerationCase{"Md5SecondPrivacyBoth", kRegistryHost, ids::kVersionBoth, 0, 2, 1, 4, 13},
                      GenerationCase{"SettingsFileHost", kIniFileHost, ids::kVersionV3, 1, 2, 2, 4, 3}),
    NameOf);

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
  EXPECT_EQ(ui_test::RunModal<CSNMPSettingsDlg>(*picking, [&](CSNMPSettingsDlg& d) {
              Click(&d, ids::kVersionV3);
              pick_ = made;
              Click(&d, ids::kBrowse);
              EXPECT_TRUE(messages_.empty()) << "the picked file was refused";
              EXPECT_TRUE(ui_test::IsEnabled(&d, ids::kOk));
              Click(&d, ids::kOk);
            }),
            ui::IDOK);
  store::V3Credentials read;
  ASSERT_TRUE(store::CipherLibrary(language_->text(strings::kCipherLibrary)).DecryptIDFile(HostIdFile(), read));
  EXPECT_EQ(read.userName, "cli-user");
  EXPECT_EQ(read.privPassword, "tool-priv-pass");
  EXPECT_EQ(read.privProtocol, 2);

  auto typing = MakeDialog();
  EXPECT_EQ(ui_test::RunModal<CSNMPSettingsDlg>(*typing, [&](CSNMPSettingsDlg& d) {
              Click(&d, ids::kVersionV3);
              Click(&d, ids::kOptionUserName);
              Select(&d, ids::kAuthProtocol, 1);
              Select(&d, ids::kPrivProtocol, 2);
              ui_test::Type(&d, ids::kUserName, QStringLiteral("typed-user"));
              ui_test::Type(&d, ids::kAuthPassword, QStringLiteral("typed auth"));
              ui_test::Type(&d, ids::kPrivPassword, QStringLiteral("typed priv"));
              Click(&d, ids::kOk);
            }),
            ui::IDOK);
  const testing_support::ProgramResult shown = testing_support::RunProgram({tool, "idfile", "show", HostIdFile()});
  EXPECT_EQ(shown.exitCode, 0) << shown.err;
  EXPECT_EQ(shown.out, "user: typed-user\nauthentication: SHA\nprivacy: AES\ncontext: MFP\n");
}

TEST_F(SnmpSettingsDialogTest, FailedGenerationKeepsTheDialogOpenAfterTheFirstSave) {
  // A file where the ID file's folder should be: the folder cannot be made.
  const fs::path folder = fs::path(HostIdFile()).parent_path();
  ASSERT_TRUE(WriteFile(folder.string(), "in the way"));
  auto dialog = MakeDialog();
  ui_test::RunModal<CSNMPSettingsDlg>(*dialog, [&](CSNMPSettingsDlg& d) {
    Click(&d, ids::kVersionV3);
    Click(&d, ids::kOptionUserName);
    ui_test::Type(&d, ids::kUserName, QStringLiteral("operator"));
    ui_test::Type(&d, ids::kAuthPassword, QStringLiteral("authpass"));
    Click(&d, ids::kOk);
    EXPECT_TRUE(ui::WidgetOf(d)->isVisible());
  });
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0].text, "Unable to Generate IDFIle");
  EXPECT_EQ(messages_[0].caption, "Error");
  EXPECT_TRUE(messages_[0].flags & ui::MB_ICONERROR);
  ASSERT_TRUE(StoredSettings());
  EXPECT_EQ(StoredSettings()->first, store::kCodeV3);
}

// ---------------------------------------------------------------------------
// Community variant

class CommunityStore : public SnmpSettingsDialogTest, public ::testing::WithParamInterface<StoreCase> {
 protected:
  std::string RegistryCommunity() const {
    platform::RegKeyHolder key;
    if (platform::RegOpenKeyEx(platform::HKEY_CURRENT_USER, store::CommunityKeyPath(LDDM::GetDiscoveryModule()), key.out()) != 0)
      return "";
    std::string name;
    platform::RegGetString(key.get(), "SNMPCommunityName", name);
    return name;
  }
};

TEST_P(CommunityStore, RefusesALeadingSpaceAndStoresTheCommunity) {
  UseModuleHost({.moduleKey = GetParam().moduleKey, .community = true});
  auto dialog = MakeDialog();
  const int result = ui_test::RunModal<CSNMPSettingsDlg>(*dialog, [&](CSNMPSettingsDlg& d) {
    ASSERT_TRUE(d.HasCommunityField());
    EXPECT_EQ(Text(&d, ids::kCommunityName), QStringLiteral("public"));
    EXPECT_EQ(d.GetItemText(ids::kCommunityGroup), language_->text(244));
    EXPECT_EQ(d.GetItemText(ids::kCommunityLabel), language_->text(245));
    EXPECT_EQ(ui_test::ControlAs<QLineEdit>(&d, ids::kCommunityName)->maxLength(), snmp_settings::kMaxFieldLength);

    SetText(&d, ids::kCommunityName, QString());
    EXPECT_FALSE(ui_test::IsEnabled(&d, ids::kOk)) << "empty community, v1/v2c";
    Click(&d, ids::kVersionV3);
    EXPECT_FALSE(ui_test::IsEnabled(&d, ids::kCommunityName));
    Click(&d, ids::kVersionBoth);
    EXPECT_TRUE(ui_test::IsEnabled(&d, ids::kCommunityName));
    Click(&d, ids::kVersionV1V2c);

    ui_test::Type(&d, ids::kCommunityName, QStringLiteral(" lead"));
    ASSERT_TRUE(ui_test::IsEnabled(&d, ids::kOk));
    Click(&d, ids::kOk);
    EXPECT_TRUE(ShowedMessage(264, 263));
    EXPECT_TRUE(ui::WidgetOf(d)->isVisible());
    EXPECT_FALSE(StoredSettings()) << "a refused OK stores nothing";

    SetText(&d, ids::kCommunityName, QStringLiteral("my community"));
    Click(&d, ids::kOk);
  });
  EXPECT_EQ(result, ui::IDOK);
  ASSERT_TRUE(StoredSettings());
  EXPECT_EQ(StoredSettings()->first, store::kCodeV1V2c);
  // Every host reads its community from the settings file; a host whose
  // settings live in the registry finds it under its community key too.
  EXPECT_EQ(store::ReadCommNameFromIniFile(), "my community");
  EXPECT_EQ(RegistryCommunity(), store::CommunityInRegistry(util::CurrentHostContext()) ? "my community" : "");

  auto reopened = MakeDialog();
  ui_test::RunModal<CSNMPSettingsDlg>(*reopened, [&](CSNMPSettingsDlg& d) {
    EXPECT_EQ(Text(&d, ids::kCommunityName), QStringLiteral("my community")) << "the typed community comes back";
    Click(&d, ids::kCancel);
  });
}

INSTANTIATE_TEST_SUITE_P(Stores, CommunityStore,
                         ::testing::Values(StoreCase{"Registry", "JOBWATCH"}, StoreCase{"SettingsFile", "WIA"}),
                         NameOf);

TEST_F(SnmpSettingsDialogTest, V3OnlyLeavesTheStoredCommunityAlone) {
  UseModuleHost({.moduleKey = "PD", .community = true});
  store::WriteCommNameToIniFile("kept");
  const std::string picked = MakeIdFile("picked.id");
  auto dialog = MakeDialog();
  const int result = ui_test::RunModal<CSNMPSettingsDlg>(*dialog, [&](CSNMPSettingsDlg& d) {
    EXPECT_EQ(Text(&d, ids::kCommunityName), QStringLiteral("kept"));
    Click(&d, ids::kVersionV3);
    SetText(&d, ids::kCommunityName, QStringLiteral(" ignored"));
    pick_ = picked;
    Click(&d, ids::kBrowse);
    Click(&d, ids::kOk);
  });
  EXPECT_EQ(result, ui::IDOK);
  EXPECT_TRUE(messages_.empty());
  EXPECT_EQ(store::ReadCommNameFromIniFile(), "kept");
}

// A community with a trailing space (a leading one is refused) or quotes
// comes back into the field as typed, and a second OK stores it unchanged.
// It used to come back in the quotes the profile writer put around it, and
// each OK wrapped it once more.
TEST_F(SnmpSettingsDialogTest, CommunityComesBackAsTypedAfterEachOk) {
  UseModuleHost({.moduleKey = "PD", .community = true, .snmpCheck = "v1:v2"});
  for (const QString& typed : {QStringLiteral("lab "), QStringLiteral("\"quoted\""), QStringLiteral("a \" b")}) {
    SCOPED_TRACE(typed.toStdString());
    store::WriteCommNameToIniFile("public");
    for (int round = 0; round < 2; ++round) {
      auto dialog = MakeDialog();
      ASSERT_EQ(ui_test::RunModal<CSNMPSettingsDlg>(*dialog,
                                                    [&](CSNMPSettingsDlg& d) {
                                                      if (round == 0)
                                                        SetText(&d, ids::kCommunityName, typed);
                                                      else
                                                        EXPECT_EQ(Text(&d, ids::kCommunityName), typed) << "reopened";
                                                      Click(&d, ids::kOk);
                                                    }),
                ui::IDOK);
      EXPECT_EQ(store::ReadCommNameFromIniFile(), typed.toStdString()) << "round " << round;
    }
  }
}

// ---------------------------------------------------------------------------
// Field filter on the real fields

TEST_F(SnmpSettingsDialogTest, TypedNonAsciiCharactersAreRemovedAtOnce) {
  UseModuleHost({.community = true});
  auto dialog = MakeDialog();
  ui_test::RunModal<CSNMPSettingsDlg>(*dialog, [&](CSNMPSettingsDlg& d) {
    Click(&d, ids::kVersionV3);
    Click(&d, ids::kOptionUserName);
    Select(&d, ids::kPrivProtocol, 1);
    // One key press per character, as a keyboard sends it.
    const QStringList typed = {QStringLiteral("a"), QStringLiteral("b"), QString::fromUtf8("\xC3\xA9"),
                               QStringLiteral("d"), QString::fromUtf8("\xE2\x82\xAC"), QStringLiteral("e"),
                               QString::fromUtf8("\xF0\x9F\x98\x80"), QStringLiteral("f")};
    for (int id : {ids::kUserName, ids::kAuthPassword, ids::kPrivPassword}) {
      auto* edit = ui_test::ControlAs<QLineEdit>(&d, id);
      ASSERT_NE(edit, nullptr);
      edit->setFocus();
      for (const QString& character : typed) {
        TypeCharacter(edit, character);
        for (const QChar kept : edit->text()) EXPECT_LT(kept.unicode(), 0x80) << id << " after " << character.toStdString();
      }
      EXPECT_EQ(edit->text(), QStringLiteral("abdef")) << id;
    }
    // A paste in the middle: the cursor stays where the paste ended.
    auto* user = ui_test::ControlAs<QLineEdit>(&d, ids::kUserName);
    user->setCursorPosition(2);
    user->insert(QString::fromUtf8("X\xC3\xA9\nY"));
    EXPECT_EQ(user->text(), QStringLiteral("abXYdef"));
    EXPECT_EQ(user->cursorPosition(), 4);

    Click(&d, ids::kVersionV1V2c);
    SetText(&d, ids::kCommunityName, QString());
    TypeCharacter(ui_test::ControlAs<QLineEdit>(&d, ids::kCommunityName), QString::fromUtf8("\xC3\xBC"));
    EXPECT_TRUE(Text(&d, ids::kCommunityName).isEmpty());
    EXPECT_FALSE(ui_test::IsEnabled(&d, ids::kOk)) << "the filtered community is empty";
  });
}

// ---------------------------------------------------------------------------
// Both versions not allowed

struct BothAllowedCase {
  const char* name;
  std::int32_t appType;
  bool bothAllowed;
};

class BothAllowed : public SnmpSettingsDialogTest, public ::testing::WithParamInterface<BothAllowedCase> {};

TEST_P(BothAllowed, DecidesRadio3022AndHowStoredBothOpens) {
  const BothAllowedCase& c = GetParam();
  UseAppType(c.appType);
  const std::string picked = MakeIdFile("picked.id");
  StoreSettings(store::kVersionIndexBoth, store::kOptionIdFile, picked, picked);
  auto dialog = MakeDialog(c.bothAllowed);
  ui_test::RunModal<CSNMPSettingsDlg>(*dialog, [&](CSNMPSettingsDlg& d) {
    EXPECT_EQ(ui_test::IsEnabled(&d, ids::kVersionBoth), c.bothAllowed);
    EXPECT_EQ(Checked(&d, ids::kVersionBoth), c.bothAllowed);
    EXPECT_EQ(Checked(&d, ids::kVersionV1V2c), !c.bothAllowed);
    EXPECT_EQ(d.SettingsRecord().m_strIDFilePath.empty(), !c.bothAllowed);
  });
}

INSTANTIATE_TEST_SUITE_P(Cases, BothAllowed,
                         ::testing::Values(BothAllowedCase{"RegistryNotAllowed", kRegistryHost, false},
                                           BothAllowedCase{"SettingsFileNotAllowed", kIniFileHost, false},
                                           BothAllowedCase{"RegistryAllowed", kRegistryHost, true}),
                         NameOf);

// ---------------------------------------------------------------------------
// Restore Default, Cancel, close box

TEST_F(SnmpSettingsDialogTest, RestoreDefaultResetsTheFieldsAndStoresNothing) {
  UseModuleHost({.moduleKey = "NC", .community = true});
  const std::string picked = MakeIdFile("picked.id");
  StoreSettings(store::kVersionIndexV3, store::kOptionIdFile, picked, picked);
  auto dialog = MakeDialog();
  ui_test::RunModal<CSNMPSettingsDlg>(*dialog, [&](CSNMPSettingsDlg& d) {
    // The registry reader reopens a v3 save on the user-name option.
    ASSERT_TRUE(Checked(&d, ids::kVersionV3));
    EXPECT_TRUE(Checked(&d, ids::kOptionUserName));
    EXPECT_EQ(Text(&d, ids::kIdFilePath).toStdString(), picked);
    ui_test::Type(&d, ids::kUserName, QStringLiteral("operator"));
    ui_test::Type(&d, ids::kAuthPassword, QStringLiteral("authpass"));
    Select(&d, ids::kAuthProtocol, 1);
    SetText(&d, ids::kCommunityName, QStringLiteral("private"));

    Click(&d, ids::kRestoreDefault);
    EXPECT_TRUE(Checked(&d, ids::kVersionV1V2c));
    EXPECT_TRUE(Checked(&d, ids::kOptionIdFile));
    for (int id : {ids::kUserName, ids::kAuthPassword, ids::kPrivPassword, ids::kIdFilePath})
      EXPECT_TRUE(Text(&d, id).isEmpty()) << id;
    EXPECT_EQ(ui_test::ControlAs<QComboBox>(&d, ids::kAuthProtocol)->currentIndex(), 0);
    EXPECT_EQ(Text(&d, ids::kCommunityName), QStringLiteral("public"));
    EXPECT_TRUE(ui_test::IsEnabled(&d, ids::kOk));
    // The picked file is gone too: v3 needs a new pick.
    Click(&d, ids::kVersionV3);
    EXPECT_FALSE(ui_test::IsEnabled(&d, ids::kOk));
    EXPECT_TRUE(Text(&d, ids::kIdFilePath).isEmpty());
    Click(&d, ids::kCancel);
  });
  ASSERT_TRUE(StoredSettings());
  EXPECT_EQ(StoredSettings()->first, store::kCodeV3);
  EXPECT_EQ(StoredSettings()->second, HostIdFile());
}

class Dismissal : public SnmpSettingsDialogTest, public ::testing::WithParamInterface<bool> {};

TEST_P(Dismissal, CancelAndTheCloseBoxStoreNothing) {
  const bool closeBox = GetParam();
  UseModuleHost({.moduleKey = "FAX", .community = true});
  auto dialog = MakeDialog();
  const int result = ui_test::RunModal<CSNMPSettingsDlg>(*dialog, [&](CSNMPSettingsDlg& d) {
    Click(&d, ids::kVersionV3);
    Click(&d, ids::kOptionUserName);
    ui_test::Type(&d, ids::kUserName, QStringLiteral("operator"));
    SetText(&d, ids::kCommunityName, QStringLiteral("private"));
    if (closeBox)
      ui::WidgetOf(d)->close();
    else
      Click(&d, ids::kCancel);
  });
  EXPECT_EQ(result, ui::IDCANCEL);
  EXPECT_FALSE(StoredSettings());
  EXPECT_EQ(store::ReadCommNameFromIniFile(), "public");
  EXPECT_FALSE(fs::exists(HostIdFile()));
  if (closeBox) {
    EXPECT_FALSE(dialog->IsCipherLibraryLoaded()) << "the close box releases the libraries";
  }
}

INSTANTIATE_TEST_SUITE_P(Buttons, Dismissal, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& param) { return std::string(param.param ? "CloseBox" : "Cancel"); });

// ---------------------------------------------------------------------------
// Checkpoint of the dialog's own host

TEST_F(SnmpSettingsDialogTest, CheckpointCopyBelongsToTheDialogsHost) {
  // The export that opens the dialog for an explicit host leaves the process
  // context as it was: g_nAppType names no host here.
  g_nAppType = 0;
  appType_ = kRegistryHost;
  auto dialog = MakeDialog();
  ui_test::RunModal<CSNMPSettingsDlg>(*dialog, [&](CSNMPSettingsDlg& d) {
    Click(&d, ids::kVersionV3);
    Click(&d, ids::kOptionUserName);
    ui_test::Type(&d, ids::kUserName, QStringLiteral("operator"));
    ui_test::Type(&d, ids::kAuthPassword, QStringLiteral("authpass"));
    Click(&d, ids::kOk);
  });
  const std::string idFile = dialog->SettingsRecord().m_strGeneratedIDFilePath;
  ASSERT_TRUE(fs::exists(idFile));
  const std::string checkpoint = idFile.substr(0, idFile.size() - 3) + store::kCheckpointSuffix;
  EXPECT_EQ(ReadFile(checkpoint), ReadFile(idFile));
  EXPECT_FALSE(fs::exists(CSNMPRegistry(util::CurrentHostContext(0)).CheckpointFilePath()));
}

// ---------------------------------------------------------------------------
// The two community layouts

struct LayoutCase {
  const char* name;
  std::string snmpCheck;
  bool full;
};

class CommunityLayouts : public SnmpSettingsDialogTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(CommunityLayouts, KeepTheirOrderAndAreSavedAsScreenshots) {
  const LayoutCase& c = GetParam();
  UseModuleHost({.moduleKey = "NC", .community = true, .snmpCheck = c.snmpCheck});
  auto dialog = MakeDialog();
  ui_test::RunModal<CSNMPSettingsDlg>(*dialog, [&](CSNMPSettingsDlg& d) {
    EXPECT_EQ(d.IsFullCommunityLayout(), c.full);
    const QRect community = ui_test::ItemQRect(d, ids::kCommunityGroup);
    const QRect ok = ui_test::ItemQRect(d, ids::kOk);
    EXPECT_TRUE(d.IsItemVisible(ids::kCommunityGroup));
    EXPECT_TRUE(community.contains(ui_test::ItemQRect(d, ids::kCommunityName)));
    EXPECT_TRUE(community.contains(ui_test::ItemQRect(d, ids::kCommunityLabel)));
    EXPECT_LT(community.bottom(), ok.top());
    EXPECT_LE(ok.bottom(), ui::WidgetOf(d)->height());
    EXPECT_EQ(ui_test::ItemQRect(d, ids::kCancel).top(), ok.top());
    EXPECT_EQ(ui_test::ItemQRect(d, ids::kRestoreDefault).top(), ok.top());
    EXPECT_LT(ui_test::ItemQRect(d, ids::kRestoreDefault).right(), ok.left());
    EXPECT_LT(ok.right(), ui_test::ItemQRect(d, ids::kCancel).left());
    for (int id : snmp_settings::VersionGroupControls()) EXPECT_EQ(d.IsItemVisible(id), c.full) << id;
    for (int id : snmp_settings::SnmpV3GroupControls()) EXPECT_EQ(d.IsItemVisible(id), c.full) << id;
    if (c.full) {
      const QRect version = ui_test::ItemQRect(d, ids::kVersionGroup);
      const QRect v3 = ui_test::ItemQRect(d, ids::kSnmpV3Group);
      EXPECT_LT(version.bottom(), community.top());
      EXPECT_LT(community.bottom(), v3.top());
      EXPECT_LT(v3.bottom(), ok.top());
      for (int id : snmp_settings::SnmpV3GroupControls())
        EXPECT_TRUE(v3.contains(ui_test::ItemQRect(d, id))) << id << " stays inside the SNMPv3 group";
      for (int id : {ids::kVersionV1V2c, ids::kVersionV3, ids::kVersionBoth})
        EXPECT_TRUE(version.contains(ui_test::ItemQRect(d, id))) << id;
      EXPECT_EQ(ui::WidgetOf(d)->pos(), QPoint(150, 150));
    } else {
      EXPECT_EQ(ui::WidgetOf(d)->pos(), QPoint(350, 350));
    }
    EXPECT_FALSE(ui_test::SaveScreenshot(&d, QStringLiteral("snmp_settings_community_%1").arg(c.full ? "full" : "small"))
                     .isEmpty());
  });
}

INSTANTIATE_TEST_SUITE_P(Layouts, CommunityLayouts,
                         ::testing::Values(LayoutCase{"Full", "v1:v2:v3", true}, LayoutCase{"Small", "v1:v2", false}),
                         NameOf);

TEST_F(SnmpSettingsDialogTest, PlainLayoutScreenshot) {
  auto dialog = MakeDialog();
  ui_test::RunModal<CSNMPSettingsDlg>(*dialog, [&](CSNMPSettingsDlg& d) {
    Click(&d, ids::kVersionV3);
    Click(&d, ids::kOptionUserName);
    for (int id : snmp_settings::SnmpV3GroupControls())
      EXPECT_TRUE(ui_test::ItemQRect(d, ids::kSnmpV3Group).contains(ui_test::ItemQRect(d, id))) << id;
    EXPECT_LT(ui_test::ItemQRect(d, ids::kSnmpV3Group).bottom(), ui_test::ItemQRect(d, ids::kOk).top());
    EXPECT_FALSE(ui_test::SaveScreenshot(&d, QStringLiteral("snmp_settings_plain")).isEmpty());
  });
}

// ---------------------------------------------------------------------------
// Keyboard and screen readers

// Tab follows the layout, and each input control has its label's name,
// the community field included, which the dialog adds to the layout.
TEST_F(SnmpSettingsDialogTest, TabFollowsTheLayoutAndEveryFieldIsNamed) {
  UseModuleHost({.moduleKey = "PD", .community = true});
  auto dialog = MakeDialog();
  ui_test::RunModal<CSNMPSettingsDlg>(*dialog, [&](CSNMPSettingsDlg& d) {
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

}  // namespace
