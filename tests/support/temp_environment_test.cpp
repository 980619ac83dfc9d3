// SPDX-License-Identifier: Apache-2.0
// The private home of a test keeps the registry to itself: what one test
// writes below either root, another never reads, however the system keeps
// its hives (files in the home on Linux, the shared registry on Windows).
#include "tests/support/temp_environment.h"

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "platform/registry.h"

namespace {

using namespace platform;

const char* kKey = "Software\\Vendor\\Discovery\\Isolation";

std::optional<DWORD> Stored(HKEY root) {
  RegKeyHolder key;
  DWORD value = 0;
  if (RegOpenKeyEx(root, kKey, key.out()) != ERROR_SUCCESS || RegGetDword(key.get(), "Value", value) != ERROR_SUCCESS)
    return std::nullopt;
  return value;
}

void Store(HKEY root, DWORD value) {
  RegKeyHolder key;
  ASSERT_EQ(RegCreateKeyEx(root, kKey, key.out()), ERROR_SUCCESS);
  ASSERT_EQ(RegSetDword(key.get(), "Value", value), ERROR_SUCCESS);
}

TEST(TempEnvironment, EachHomeHasRegistryRootsOfItsOwn) {
  const std::optional<DWORD> outside = Stored(HKEY_CURRENT_USER);
  {
    testing_support::TempEnvironment first;
    EXPECT_EQ(Stored(HKEY_CURRENT_USER), std::nullopt) << "a new home starts empty";
    EXPECT_EQ(Stored(HKEY_LOCAL_MACHINE), std::nullopt);
    Store(HKEY_CURRENT_USER, 1);
    Store(HKEY_LOCAL_MACHINE, 2);
    EXPECT_EQ(Stored(HKEY_CURRENT_USER), 1u);
    EXPECT_EQ(Stored(HKEY_LOCAL_MACHINE), 2u) << "the two roots are apart";
  }
  testing_support::TempEnvironment second;
  EXPECT_EQ(Stored(HKEY_CURRENT_USER), std::nullopt) << "the first home's values went with it";
  EXPECT_EQ(Stored(HKEY_LOCAL_MACHINE), std::nullopt);
  EXPECT_NE(outside, std::optional<DWORD>(1u));
}

}  // namespace
