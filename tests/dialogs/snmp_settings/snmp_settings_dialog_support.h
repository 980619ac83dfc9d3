// SPDX-License-Identifier: Apache-2.0
// What the SNMP settings dialog tests share: the real language, cipher and
// v3 support libraries, the real registry and settings file of a temporary
// home, hosts of each kind, ID files made through the cipher library, and
// the dialog driven through dialog_driver (either toolkit backend).
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "dialogs/snmp_settings/snmp_settings_dialog.h"
#include "dialogs/snmp_settings/snmp_settings_layout.h"
#include "module/module_model.h"
#include "platform/registry.h"
#include "resources/string_ids.h"
#include "store/id_file.h"
#include "store/snmp_registry.h"
#include "store/snmp_settings_store.h"
#include "tests/support/dialog_driver.h"
#include "tests/support/temp_environment.h"
#include "ui/message_box.h"
#include "util/host_context.h"
#include "util/language_library.h"

namespace snmp_settings_test {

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

inline void Click(const ui::CDialog* dialog, int id) { dialog_driver::Click(*dialog, id); }
inline bool IsEnabled(const ui::CDialog* dialog, int id) { return dialog->IsItemEnabled(id); }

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
    ASSERT_TRUE(dialog_driver::Prepare());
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

  bool Checked(const ui::CDialog* dialog, int id) const { return dialog->IsDlgButtonChecked(id) == 1; }
  std::string Text(const ui::CDialog* dialog, int id) const { return dialog->GetItemText(id); }
  // Puts `text` into field `id` as code does (the field's change handler runs).
  void SetText(ui::CDialog* dialog, int id, const std::string& text) const {
    ASSERT_TRUE(dialog_driver::HasControl(*dialog, id)) << id;
    dialog->SetItemText(id, text);
  }
  // Picks item `index` of combo box `id` with the keyboard.
  void Select(const ui::CDialog* dialog, int id, int index) const { dialog_driver::Choose(*dialog, id, index); }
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

struct StoreCase {
  const char* name;
  std::string moduleKey;
};

}  // namespace snmp_settings_test
