// SPDX-License-Identifier: Apache-2.0
// What the discovery settings dialog tests share: the host dialog context
// (see host_dialog_support.h) with the module configuration put back
// afterwards, and values as a discovery dialog would hand them in.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dialogs/discovery_settings/discovery_settings_dialog.h"
#include "dialogs/discovery_settings/discovery_settings_layout.h"
#include "module/module_model.h"
#include "resources/string_ids.h"
#include "tests/support/host_dialog_support.h"
#include "ui/message_box.h"
#include "util/host_context.h"

namespace settings_test {

namespace ids = discovery_settings::ids;
using discovery_settings::DiscoverySettingsValues;

// The host context of one test: the discovery host 141 unless a test makes
// it a module host.
class SettingsContext : public ui_test::HostDialogContext {
 public:
  SettingsContext() : HostDialogContext(141) { ClearModule(); }
  ~SettingsContext() { ClearModule(); }

  // Makes the process a module-identified host with the built language and
  // cipher libraries and the given check values and resource entries.
  LDDM::CDiscoveryModule& UseModule(const std::vector<std::pair<std::string, std::string>>& checks = {},
                                    const std::vector<std::pair<std::string, std::int32_t>>& resIds = {}) {
    LDDM::CDiscoveryModule& module = *LDDM::GetDiscoveryModule();
    module.ModuleKey = "NC";
    module.LangDLLPath32 = util::kDefaultLibrary;
    module.GetResIDs()->SetResID("BLOWFISH", strings::kCipherLibrary);
    for (const auto& [key, value] : checks) module.GetChecks()->SetCheckValue(key, value);
    for (const auto& [key, id] : resIds) module.GetResIDs()->SetResID(key, id);
    g_nAppType = util::kModuleIdentified;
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
  const std::vector<ui::MessageBoxCall>& Messages() const { return messages_; }
  void ExpectLastMessage(int textString, int captionString, unsigned icon) const {
    ASSERT_FALSE(messages_.empty()) << "expected message " << textString;
    EXPECT_EQ(messages_.back().text, Text(textString));
    EXPECT_EQ(messages_.back().caption, Text(captionString));
    EXPECT_EQ(messages_.back().flags & 0xf0u, icon) << "message " << textString;
  }
  void ClearMessages() { messages_.clear(); }

  // The texts and checks of the product list's rows.
  static std::vector<std::pair<std::string, bool>> Rows(const CLocalDiscoveryCfgDlg& dialog) {
    std::vector<std::pair<std::string, bool>> rows;
    for (int i = 0; i < dialog.RowCount(ids::kProductList); ++i)
      rows.emplace_back(dialog.RowText(ids::kProductList, i), dialog.IsRowChecked(ids::kProductList, i));
    return rows;
  }
};

class SettingsDialogTest : public ::testing::Test, public SettingsContext {};

}  // namespace settings_test
