// What the manual selection tests share: a private home, the built language
// library, the message boxes a test saw, and the host context (application
// type, SNMPv3 flag, module configuration) put back afterwards.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <cstdint>
#include <string>
#include <vector>

#include "module/discovery_module.h"
#include "platform/message_box.h"
#include "snmpsettings/id_file.h"
#include "snmpsettings/snmp_registry.h"
#include "tests/dialogs/dialog_test_support.h"
#include "tests/support/temp_environment.h"
#include "util/host_context.h"
#include "util/language_library.h"

namespace manual_test {

// The discovery host 141 keeps its SNMP settings in the settings file.
constexpr std::int32_t kDiscoveryHost = 141;
constexpr int kErrorCaption = 46;
constexpr int kCipherLibraryString = 224;

// The host context of one test, set up on construction and put back on
// destruction (a plain class, so lab test bodies can make one too).
class ManualContext {
 public:
  ManualContext() {
    if (!ui_test::App()) ADD_FAILURE() << "no QApplication";
    if (!language_.loaded()) ADD_FAILURE() << "the language library must be built beside the test";
    previousObserver_ = platform::SetMessageBoxObserver([this](const platform::MessageBoxCall& call) {
      messages_.push_back(call);
      return platform::IDOK;
    });
    g_nAppType = kDiscoveryHost;
    g_bSnmpV3Support = 1;
  }
  ~ManualContext() {
    platform::SetMessageBoxObserver(previousObserver_);
    UseModule("", {}, {});
    g_nAppType = 0;
    g_bSnmpV3Support = 0;
  }
  ManualContext(const ManualContext&) = delete;
  ManualContext& operator=(const ManualContext&) = delete;

  // Makes the process a module-identified host with `moduleKey` (or, with an
  // empty key, empties the module), the built language and cipher libraries,
  // and the given resource entries and check values.
  void UseModule(const std::string& moduleKey, const std::vector<std::pair<std::string, std::int32_t>>& resIds,
                 const std::vector<std::pair<std::string, std::string>>& checks) {
    LDDM::CDiscoveryModule* module = LDDM::GetDiscoveryModule();
    if (!module) {
      ADD_FAILURE() << "no module configuration";
      return;
    }
    module->ModuleKey = moduleKey;
    module->LangDLLPath32 = moduleKey.empty() ? "" : lang::kDefaultLibrary;
    for (const char* key : {"SNMPCOMMNAME", "BLOWFISH"}) module->GetResIDs()->SetResID(key, -1);
    for (const char* key : {"SNMP_SUPPORT", "OSVERSION", "IPX"}) module->GetChecks()->SetCheckValue(key, "");
    if (moduleKey.empty()) return;
    module->GetResIDs()->SetResID("BLOWFISH", kCipherLibraryString);
    for (const auto& [key, id] : resIds) module->GetResIDs()->SetResID(key, id);
    for (const auto& [key, value] : checks) module->GetChecks()->SetCheckValue(key, value);
    g_nAppType = host::kModuleIdentified;
  }

  std::string Text(int number) const { return language_.text(number); }

  // Checks that the test saw exactly language string `textString` as an
  // error message with caption 46 (0: no message at all).
  void ExpectOnlyMessage(int textString) const {
    if (textString == 0) {
      EXPECT_TRUE(messages_.empty()) << "unexpected message: " << (messages_.empty() ? "" : messages_[0].text);
      return;
    }
    ASSERT_EQ(messages_.size(), 1u) << "expected message " << textString;
    EXPECT_EQ(messages_[0].text, Text(textString));
    EXPECT_EQ(messages_[0].caption, Text(kErrorCaption));
    EXPECT_TRUE(messages_[0].flags & platform::MB_ICONERROR);
  }

  // ID files of the current host.
  std::string HostIdFile() const { return CSNMPRegistry(g_nAppType).IdFilePath(); }
  std::string CheckpointFile() const { return CSNMPRegistry(g_nAppType).CheckpointFilePath(); }
  void WriteIdFile(const std::string& path, const snmpsettings::V3Credentials& credentials) const {
    ASSERT_TRUE(testing_support::WriteFile(path, ""));  // makes the folder
    const snmpsettings::CipherLibrary cipher(Text(kCipherLibraryString));
    ASSERT_TRUE(cipher.loaded());
    ASSERT_TRUE(cipher.EncryptIDFile(path, credentials));
  }

  // Clicks button `id` where a user would: a radio button only takes a
  // click on its indicator or text, so it is clicked at its indicator.
  static void Click(const QWidget* dialog, int id) {
    auto* button = ui_test::ControlAs<QAbstractButton>(dialog, id);
    ASSERT_NE(button, nullptr) << "no button " << id;
    ASSERT_TRUE(button->isEnabled()) << "button " << id << " is disabled";
    const bool indicator = qobject_cast<QRadioButton*>(button) || qobject_cast<QCheckBox*>(button);
    QTest::mouseClick(button, Qt::LeftButton, {}, indicator ? QPoint(6, button->height() / 2) : QPoint());
  }

  static void SetText(const QWidget* dialog, int id, const std::string& text) {
    auto* edit = ui_test::ControlAs<QLineEdit>(dialog, id);
    ASSERT_NE(edit, nullptr) << "no edit " << id;
    edit->setText(QString::fromStdString(text));
  }

  testing_support::TempEnvironment env_;
  lang::LanguageLibrary language_{lang::kDefaultLibrary};
  std::vector<platform::MessageBoxCall> messages_;
  platform::MessageBoxObserver previousObserver_;
};

class ManualTest : public ::testing::Test, public ManualContext {};

}  // namespace manual_test
