// What the discovery settings dialog tests share: a private home, the built
// language library, the message boxes a test saw, the host context put back
// afterwards, values as a discovery dialog would hand them in, and clicks
// where a user would make them.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTest>
#include <cstdint>
#include <string>
#include <vector>

#include "dialogs/settings/discovery_settings_layout.h"
#include "dialogs/settings/local_discovery_cfg_dlg.h"
#include "module/discovery_module.h"
#include "platform/message_box.h"
#include "snmpsettings/id_file.h"
#include "snmpsettings/snmp_registry.h"
#include "tests/dialogs/dialog_test_support.h"
#include "tests/support/temp_environment.h"
#include "util/host_context.h"
#include "util/language_library.h"

namespace settings_test {

namespace ids = settings_dialog::ids;
namespace strings = settings_dialog::strings;
using settings_dialog::DiscoverySettingsValues;

constexpr int kCipherLibraryString = 224;

// The host context of one test, set on construction and put back on
// destruction (a plain class, so lab test bodies can make one too).
class SettingsContext {
 public:
  SettingsContext() {
    if (!ui_test::App()) ADD_FAILURE() << "no QApplication";
    if (!language_.loaded()) ADD_FAILURE() << "the language library must be built beside the test";
    previousObserver_ = platform::SetMessageBoxObserver([this](const platform::MessageBoxCall& call) {
      messages_.push_back(call);
      return platform::IDOK;
    });
    ClearModule();
    g_nAppType = 141;
    g_bSnmpV3Support = 1;
  }
  ~SettingsContext() {
    platform::SetMessageBoxObserver(previousObserver_);
    ClearModule();
    g_nAppType = 0;
    g_bSnmpV3Support = 0;
  }
  SettingsContext(const SettingsContext&) = delete;
  SettingsContext& operator=(const SettingsContext&) = delete;

  // Makes the process a module-identified host with the built language and
  // cipher libraries and the given check values and resource entries.
  LDDM::CDiscoveryModule& UseModule(const std::vector<std::pair<std::string, std::string>>& checks = {},
                                    const std::vector<std::pair<std::string, std::int32_t>>& resIds = {}) {
    LDDM::CDiscoveryModule& module = *LDDM::GetDiscoveryModule();
    module.ModuleKey = "NC";
    module.LangDLLPath32 = lang::kDefaultLibrary;
    module.GetResIDs()->SetResID("BLOWFISH", kCipherLibraryString);
    for (const auto& [key, value] : checks) module.GetChecks()->SetCheckValue(key, value);
    for (const auto& [key, id] : resIds) module.GetResIDs()->SetResID(key, id);
    g_nAppType = host::kModuleIdentified;
    return module;
  }

  // Adds a product with the given row (Priority), FIND string and flags.
  LDDM::COID* AddProduct(const std::string& oid, std::int32_t priority, int findString, bool enabled, bool checked) {
    LDDM::CDiscoveryModule& module = *LDDM::GetDiscoveryModule();
    auto product = module.Products.CreateProduct();
    product->ID = oid;
    product->Key = "key-" + oid;
    product->Priority = priority;
    product->Enabled = enabled ? 1 : 0;
    product->Checked = checked ? 1 : 0;
    product->SetResID("FIND", findString);
    LDDM::COID* added = product.get();
    module.Products.AddProduct(std::move(product));
    return added;
  }

  static void ClearModule() {
    LDDM::CDiscoveryModule& module = *LDDM::GetDiscoveryModule();
    module.Products.RemoveAllProducts();
    module.ModuleKey.clear();
    module.LangDLLPath32.clear();
    for (const char* key : {"SNMPCOMMNAME", "BLOWFISH", "HELP"}) module.GetResIDs()->SetResID(key, -1);
    for (const char* key : {"SNMP_SUPPORT", "OSVERSION", "IPX"}) module.GetChecks()->SetCheckValue(key, "");
  }

  std::string Text(int number) const { return language_.text(number); }

  // The values of a machine with IPv4 and IPv6, searching both over the
  // local subnet, for host `appType`.
  static DiscoverySettingsValues Values(std::int32_t appType) {
    DiscoverySettingsValues v;
    v.bTcpIpSearch = v.bIpv4Search = v.bIpv6Search = true;
    v.bTcpIpAvailable = v.bIpv4Available = v.bIpv6Available = true;
    v.families.bSearch28 = v.families.bSearch29 = true;
    v.bUseLocalSubnet = true;
    v.ipSubnetMask = IpAddress("255.255.255.0");
    v.ipLocalAddress = IpAddress("10.1.2.3");
    v.ipRangeFrom = IpAddress("10.1.2.0");
    v.ipRangeTo = IpAddress("10.1.2.255");
    v.appType = appType;
    return v;
  }

  // The message boxes seen so far, and a check that the last one is
  // `textString` with `captionString` and the icon of `flags`.
  const std::vector<platform::MessageBoxCall>& Messages() const { return messages_; }
  void ExpectLastMessage(int textString, int captionString, unsigned icon) const {
    ASSERT_FALSE(messages_.empty()) << "expected message " << textString;
    EXPECT_EQ(messages_.back().text, Text(textString));
    EXPECT_EQ(messages_.back().caption, Text(captionString));
    EXPECT_EQ(messages_.back().flags & 0xf0u, icon) << "message " << textString;
  }
  void ClearMessages() { messages_.clear(); }

  // ID files of the current host.
  static std::string HostIdFile() { return CSNMPRegistry(g_nAppType).IdFilePath(); }
  static std::string CheckpointFile() { return CSNMPRegistry(g_nAppType).CheckpointFilePath(); }
  void WriteIdFile(const std::string& path, const snmpsettings::V3Credentials& credentials) const {
    ASSERT_TRUE(testing_support::WriteFile(path, ""));  // makes the folder
    const snmpsettings::CipherLibrary cipher(Text(kCipherLibraryString));
    ASSERT_TRUE(cipher.loaded());
    ASSERT_TRUE(cipher.EncryptIDFile(path, credentials));
  }

  // Clicks button `id` where a user would: a radio button or check box
  // takes the click on its indicator.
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

  // The texts and checks of the product list's rows.
  static std::vector<std::pair<std::string, bool>> Rows(const CLocalDiscoveryCfgDlg& dialog) {
    std::vector<std::pair<std::string, bool>> rows;
    QListWidget* list = dialog.ProductList();
    for (int i = 0; i < list->count(); ++i)
      rows.emplace_back(list->item(i)->text().toStdString(), list->item(i)->checkState() == Qt::Checked);
    return rows;
  }

  testing_support::TempEnvironment env_;
  lang::LanguageLibrary language_{lang::kDefaultLibrary};

 private:
  std::vector<platform::MessageBoxCall> messages_;
  platform::MessageBoxObserver previousObserver_;
};

class SettingsDialogTest : public ::testing::Test, public SettingsContext {};

}  // namespace settings_test
