// SPDX-License-Identifier: Apache-2.0
// Secrets live in pages left out of core dumps, while the process's own dump
// settings stay as they were (what the kernel says in /proc).
#include <string>

#include <gtest/gtest.h>

#include "platform/secret_text.h"
#include "tests/support/memory_maps.h"

namespace {

using platform::SecretText;

TEST(SecretText, LivesInMemoryLeftOutOfCoreDumpsWithoutChangingTheProcess) {
  const std::string before = testing_support::DumpSettings();
  const std::string onHeap = "not a secret";
  EXPECT_FALSE(testing_support::ExcludedFromCoreDumps(onHeap.data())) << "the check tells ordinary memory apart";
  SecretText secret("auth-secret-123");
  EXPECT_TRUE(testing_support::ExcludedFromCoreDumps(secret.c_str()));
  SecretText copy = secret;
  EXPECT_TRUE(testing_support::ExcludedFromCoreDumps(copy.c_str()));
  EXPECT_EQ(testing_support::DumpSettings(), before);
}

}  // namespace
