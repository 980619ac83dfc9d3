// SPDX-License-Identifier: Apache-2.0
// Secrets in guarded memory: they keep their bytes through copies (which
// share one block) and moves, and compare by content
// (secret_text_linux_test.cpp: their pages are left out of core dumps).
#include "platform/secret_text.h"

#include <string>
#include <utility>

#include <gtest/gtest.h>

namespace {

using platform::SecretText;

TEST(SecretText, KeepsItsBytesThroughCopiesMovesAndReassignment) {
  const std::string cases[] = {"", "x", "auth-secret-123", std::string(255, 'p'), std::string("nul\0inside", 10)};
  for (const std::string& text : cases) {
    SCOPED_TRACE(text.size());
    SecretText secret(text);
    EXPECT_EQ(secret.view(), text);
    EXPECT_EQ(secret.c_str()[secret.size()], '\0');
    SecretText copy = secret;
    EXPECT_TRUE(copy == secret);
    EXPECT_EQ(copy.c_str(), secret.c_str()) << "a copy shares the guarded block";
    {
      // Reassigned or cleared, a copy leaves the others' bytes as they were.
      SecretText other = secret;
      other = "replaced";
      EXPECT_EQ(other.view(), "replaced");
      other = secret;
      other.clear();
      EXPECT_EQ(secret.view(), text);
    }
    SecretText moved = std::move(copy);
    EXPECT_EQ(moved.view(), text);
    EXPECT_TRUE(copy.empty());  // NOLINT: a moved-from secret is empty
    moved = moved.view().substr(moved.size() / 2);  // from its own bytes
    EXPECT_EQ(moved.view(), text.substr(text.size() / 2));
    moved.clear();
    EXPECT_TRUE(moved.empty());
    EXPECT_STREQ(moved.c_str(), "");
  }
  EXPECT_FALSE(SecretText("abc") == "abd");
  EXPECT_FALSE(SecretText("abc") == "abcd");
  EXPECT_TRUE(SecretText() == "");
}

}  // namespace
