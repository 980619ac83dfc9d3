// SPDX-License-Identifier: Apache-2.0
// The trace hook and a trace file in a folder anyone may write.
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "platform/trace.h"
#include "tests/support/temp_environment.h"

namespace {

using platform::Trace;

// A trace file the rule refuses (here: in a folder anyone may write, not
// sticky) is never opened; the refusal is said once on stderr, then silence.
TEST(Trace, ARefusedFileIsSaidOnceOnStderr) {
  testing_support::TempEnvironment env;
  const std::string shared = env.root() + "/shared";
  ASSERT_EQ(mkdir(shared.c_str(), 0777), 0);
  ASSERT_EQ(chmod(shared.c_str(), 0777), 0);
  const std::string file = shared + "/trace.log";
  env.set("DISCOVERY_TRACE", file);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(platform::TraceEnabled());
  Trace("not written");
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(said.rfind("[NEW_DISCOVERY] trace file refused: " + file + ": ", 0), 0u) << said;
  EXPECT_EQ(said.find('\n'), said.size() - 1) << said;
  EXPECT_FALSE(std::filesystem::exists(file));
  env.set("DISCOVERY_TRACE", std::nullopt);
}

}  // namespace
