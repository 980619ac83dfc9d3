// SPDX-License-Identifier: Apache-2.0
// The process-wide context: initial values, and the application-type and
// module-key tables.
#include "util/host_context.h"

#include <tuple>

#include <gtest/gtest.h>

namespace {

// Taken while the program loads, before any test can change them.
const auto kAtLoad = std::make_tuple(g_nAppType, g_bSnmpV3Support, g_strCommunityName);

// Looks at the copy taken at load and not at the globals, because other tests assign g_nAppType
// and the order of tests must not matter.
TEST(HostContext, StartsWithNoHostTypeNoV3AndNoCommunity) {
  EXPECT_EQ(std::get<0>(kAtLoad), 0);
  EXPECT_EQ(std::get<1>(kAtLoad), 0);
  EXPECT_EQ(std::get<2>(kAtLoad), "");
}

TEST(HostContext, OnlyMinusOneIsModuleIdentified) {
  // The type is shared by the whole process, so it is put back at the end. The checks between are
  // EXPECTs, which carry on after a failure and so reach that line.
  const std::int32_t saved = g_nAppType;
  for (std::int32_t code : {0, 1, 141, -2}) {
    g_nAppType = code;
    EXPECT_FALSE(util::IsModuleIdentified()) << code;
  }
  g_nAppType = -1;
  EXPECT_TRUE(util::IsModuleIdentified());
  g_nAppType = saved;
}

// Several codes share one row, so each code is looked up by itself and then compared with the
// first code of its row.
TEST(HostContext, ApplicationTypeTable) {
  struct Row {
    std::vector<std::int32_t> codes;
    std::string settingsName;
    int settingsString;
  };
  const Row rows[] = {
      {{129, 143, 162}, "RV", 222},
      {{130, 144, 154}, "RM-JobWatch", 217},
      {{132, 146, 152}, "Contact Ledger", 214},
      {{133, 147, 153}, "ARC", 218},
      {{134, 148, 155, 166}, "", 216},
      {{141, 163}, "", 223},
  };
  for (const Row& row : rows)
    for (std::int32_t code : row.codes) {
      auto found = util::FindAppType(code);
      // Fatal, since the next lines dereference the result.
      ASSERT_TRUE(found) << code;
      EXPECT_EQ(found->settingsName, row.settingsName) << code;
      EXPECT_EQ(found->settingsString, row.settingsString) << code;
      // The codes of one row behave identically: the same row.
      EXPECT_STREQ(found->host, util::FindAppType(row.codes.front())->host) << code;
    }
  // Many of these sit right beside listed codes, such as 131 between 130 and 132. A lookup that
  // tested ranges instead of single codes would fail here.
  for (std::int32_t code : {0, -1, 131, 145, 161, 128, 140, 142, 164, 165, 167, 999})
    EXPECT_FALSE(util::FindAppType(code)) << code << " has no row";
  for (std::int32_t code : {141, 163}) EXPECT_TRUE(util::IsDiscoveryHost(code));
  for (std::int32_t code : {0, -1, 129, 142, 162}) EXPECT_FALSE(util::IsDiscoveryHost(code));
}

TEST(HostContext, ModuleKeysMapToSettingsNamesCaseSensitively) {
  const std::pair<const char*, const char*> keys[] = {
      {"FAX", ""},       {"WIA", ""},          {"PD", ""},          {"ARCV", "ARC"},
      {"TWAIN", "TW"},   {"NC", "NetCapture"}, {"JOBWATCH", "RM-JobWatch"},
      {"Retriever", "RV"}, {"CLG", "Contact Ledger"}, {"Installer", "Installer"},
  };
  for (const auto& [key, name] : keys) {
    auto found = util::SettingsNameOfModuleKey(key);
    // A known key with an empty name, such as "FAX", is still found; that differs from an unknown
    // key, which gives no value at all.
    ASSERT_TRUE(found) << key;
    EXPECT_EQ(*found, name) << key;
    // The credential-file keys are exactly the known keys whose settings name is empty, here FAX,
    // WIA and PD.
    EXPECT_EQ(util::IsCredentialFileModuleKey(key), *name == '\0') << key;
  }
  // Wrong case, an empty key and "RM" are all unknown. An unknown key must not pass as a
  // credential-file key merely because it has no name.
  for (const char* key : {"fax", "retriever", "INSTALLER", "", "RM"}) {
    EXPECT_FALSE(util::SettingsNameOfModuleKey(key)) << key;
    EXPECT_FALSE(util::IsCredentialFileModuleKey(key)) << key;
  }
}

}  // namespace
