// SPDX-License-Identifier: Apache-2.0
// A private home for one settings test, the built language library, and the
// host context (g_nAppType and the module configuration) put back afterwards.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "module/module_model.h"
#include "store/id_file.h"
#include "tests/support/temp_environment.h"
#include "util/host_context.h"
#include "util/language_library.h"

namespace settings_test {

class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(language_.loaded()) << "the language library must be built beside the test";
    savedAppType_ = g_nAppType;
  }
  void TearDown() override {
    g_nAppType = savedAppType_;
    UseModule("", {});
  }

  std::string Text(int number) const { return language_.text(number); }
  util::HLANG Language() const { return language_.handle(); }
  std::string Home() const { return env_.home(); }
  std::string SettingsFile() const { return Home() + Text(226) + Text(227); }

  // The credentials a user types for a new ID file.
  static store::V3Credentials TypedCredentials() {
    store::V3Credentials typed;
    typed.context = store::kGeneratedContext;
    typed.userName = "operator";
    typed.authPassword = "auth-pass";
    typed.privPassword = "priv-pass";
    typed.authProtocol = store::AuthProtocolCode(1);
    typed.privProtocol = store::PrivProtocolCode(2);
    return typed;
  }

  // Makes the process a module-identified host with `moduleKey`, the built
  // language library and the given resource entries. An entry of -1 reads as
  // missing.
  void UseModule(const std::string& moduleKey, const std::vector<std::pair<std::string, std::int32_t>>& resIds) {
    LDDM::CDiscoveryModule* module = LDDM::GetDiscoveryModule();
    ASSERT_NE(module, nullptr);
    module->ModuleKey = moduleKey;
    module->LangDLLPath32 = moduleKey.empty() ? "" : util::kDefaultLibrary;
    for (const char* key : {"JOBWATCH_REG_PATH", "RM3_REG_BASE", "BLOWFISH", "SNMPCOMMNAME"})
      module->GetResIDs()->SetResID(key, -1);
    for (const auto& [key, id] : resIds) module->GetResIDs()->SetResID(key, id);
    if (!moduleKey.empty()) g_nAppType = util::kModuleIdentified;
  }

  testing_support::TempEnvironment env_;
  util::LanguageLibrary language_{util::kDefaultLibrary};
  std::int32_t savedAppType_ = 0;
};

}  // namespace settings_test
