// SPDX-License-Identifier: Apache-2.0
// What the manual selection tests share: the host dialog context (see
// host_dialog_support.h), with the module configuration put back afterwards.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dialogs/manual_selection/manual_selection_dialog.h"
#include "dialogs/manual_selection/manual_selection_layout.h"
#include "module/module_model.h"
#include "resources/string_ids.h"
#include "tests/support/host_dialog_support.h"
#include "ui/message_box.h"
#include "util/host_context.h"
#include "util/language_library.h"

namespace manual_test {

// The discovery host 141 keeps its SNMP settings in the settings file.
constexpr std::int32_t kDiscoveryHost = 141;

// The host context of one test: the discovery host 141 unless a test makes
// it a module host.
class ManualContext : public ui_test::HostDialogContext {
 public:
  ManualContext() : HostDialogContext(kDiscoveryHost) {}
  ~ManualContext() { UseModule("", {}, {}); }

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
    module->LangDLLPath32 = moduleKey.empty() ? "" : util::kDefaultLibrary;
    for (const char* key : {"SNMPCOMMNAME", "BLOWFISH"}) module->GetResIDs()->SetResID(key, -1);
    for (const char* key : {"SNMP_SUPPORT", "OSVERSION", "IPX"}) module->GetChecks()->SetCheckValue(key, "");
    if (moduleKey.empty()) return;
    module->GetResIDs()->SetResID("BLOWFISH", strings::kCipherLibrary);
    for (const auto& [key, id] : resIds) module->GetResIDs()->SetResID(key, id);
    for (const auto& [key, value] : checks) module->GetChecks()->SetCheckValue(key, value);
    g_nAppType = util::kModuleIdentified;
  }

  // Checks that the test saw exactly language string `textString` as an
  // error message with caption 46 (0: no message at all).
  void ExpectOnlyMessage(int textString) const {
    if (textString == 0) {
      EXPECT_TRUE(messages_.empty()) << "unexpected message: " << (messages_.empty() ? "" : messages_[0].text);
      return;
    }
    ASSERT_EQ(messages_.size(), 1u) << "expected message " << textString;
    EXPECT_EQ(messages_[0].text, Text(textString));
    EXPECT_EQ(messages_[0].caption, Text(strings::kErrorCaption));
    EXPECT_TRUE(messages_[0].flags & ui::MB_ICONERROR);
  }
};

class ManualTest : public ::testing::Test, public ManualContext {};
// The fixture of the tests of the dialog itself (on either backend).
class ManualSelectionDialog : public ManualTest {};

// The address kinds a host allows the dialog.
struct Allowed {
  bool tcpIp, ipv4, ipv6, ipx;
};
constexpr Allowed kIpv4Only{true, true, false, false};
constexpr Allowed kIpv6Only{true, false, true, false};
constexpr Allowed kIpv4AndIpx{true, true, false, true};
constexpr Allowed kIpxOnly{false, false, false, true};
constexpr Allowed kAll{true, true, true, true};

inline CManualSelection& Allow(CManualSelection& dialog, const Allowed& allowed) {
  dialog.m_bTcpIpAllowed = allowed.tcpIp;
  dialog.m_bIpv4Allowed = allowed.ipv4;
  dialog.m_bIpv6Allowed = allowed.ipv6;
  dialog.m_bIpxAllowed = allowed.ipx;
  return dialog;
}

inline bool Checked(const ui::CDialog* dialog, int id) { return dialog->IsDlgButtonChecked(id) == 1; }

}  // namespace manual_test
