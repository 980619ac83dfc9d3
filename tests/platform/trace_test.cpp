// SPDX-License-Identifier: Apache-2.0
// The trace hook: silent unless asked, one whole prefixed line per call
// (trace_linux_test.cpp: a file the rule refuses).
#include "platform/trace.h"

#include <sstream>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/temp_environment.h"

namespace {

using platform::Trace;

TEST(Trace, SilentByDefault) {
  testing_support::TempEnvironment env;
  // Clears a value the test run may have inherited, which would otherwise switch tracing on.
  env.set("DISCOVERY_TRACE", std::nullopt);
  testing::internal::CaptureStderr();
  Trace("nothing %d", 1);
  EXPECT_FALSE(platform::TraceEnabled());
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(Trace, GoesToStderrOrAFileWithThePrefix) {
  testing_support::TempEnvironment env;
  env.set("DISCOVERY_TRACE", "stderr");
  testing::internal::CaptureStderr();
  Trace("broadcast to %s:%d", "255.255.255.255", 161);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "[NEW_DISCOVERY] broadcast to 255.255.255.255:161\n");

  const std::string file = env.root() + "/trace.log";
  // A value other than "stderr" is taken as a file path. The change has to take effect in
  // mid-process, without a restart.
  env.set("DISCOVERY_TRACE", file);
  EXPECT_TRUE(platform::TraceEnabled());
  Trace("first");
  // This text brings its own newline and "first" has none, yet each must end up as exactly one
  // line.
  Trace("second\n");
  env.set("DISCOVERY_TRACE", std::nullopt);
  Trace("not written");
  EXPECT_EQ(testing_support::ReadFile(file), "[NEW_DISCOVERY] first\n[NEW_DISCOVERY] second\n");
}

TEST(Trace, LinesFromSeveralThreadsStayWhole) {
  testing_support::TempEnvironment env;
  const std::string file = env.root() + "/threads.log";
  env.set("DISCOVERY_TRACE", file);
  constexpr int kThreads = 4, kLines = 200;
  {
    // Each jthread joins when the vector is destroyed, so the block's end waits for the four
    // writers before the variable changes and the file is read.
    std::vector<std::jthread> threads;
    for (int t = 0; t < kThreads; ++t)
      threads.emplace_back([t] {
        for (int i = 0; i < kLines; ++i) Trace("thread %d line %d %s", t, i, std::string(100, 'x').c_str());
      });
  }
  env.set("DISCOVERY_TRACE", std::nullopt);
  // Runs with the variable already unset, so this text must not reach the file: the count below
  // stays at 4 * 200 = 800.
  Trace("closes the file");
  std::istringstream in(testing_support::ReadFile(file));
  std::string line;
  int count = 0;
  while (std::getline(in, line)) {
    ++count;
    // Searching back from position 0 matches only at the start, so a line begun inside another one
    // fails here or at the tail check.
    ASSERT_EQ(line.rfind("[NEW_DISCOVERY] thread ", 0), 0u) << line;
    ASSERT_EQ(line.substr(line.size() - 100), std::string(100, 'x')) << line;
  }
  EXPECT_EQ(count, kThreads * kLines);
}

}  // namespace
