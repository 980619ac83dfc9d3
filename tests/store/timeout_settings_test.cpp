// SPDX-License-Identifier: Apache-2.0
// The broadcast time-out setting in the machine data folder: the values a
// run takes, and the trace line for a stored value it cannot use.
#include "store/timeout_settings.h"

#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/temp_environment.h"
#include "util/language_library.h"

namespace {

using testing_support::TempEnvironment;
using testing_support::TraceOf;

TEST(BroadcastTimeout, TakesThreeToThirtyElseFifteenAndSaysSo) {
  TempEnvironment env;
  util::LanguageLibrary language("DSCLANG.dll");
  ASSERT_TRUE(language.loaded());
  const std::string file = env.machineDir() + "/" + language.text(400);
  struct Case {
    const char* contents;
    int seconds;
    bool warned;
  };
  const Case cases[] = {
      {"[BroadcastTimeout]\nTimeoutValue=3\n", 3, false},
      {"[BroadcastTimeout]\nTimeoutValue=20\n", 20, false},
      {"[BroadcastTimeout]\nTimeoutValue=30\n", 30, false},
      {"[BroadcastTimeout]\nTimeoutValue=2\n", 15, true},
      {"[BroadcastTimeout]\nTimeoutValue=31\n", 15, true},
      {"[BroadcastTimeout]\nTimeoutValue=-5\n", 15, true},
      {"[BroadcastTimeout]\nTimeoutValue=\n", 15, true},
      {"[BroadcastTimeout]\nTimeoutValue=abc\n", 15, true},
      {"[BroadcastTimeout]\nTimeoutValue=4000000000\n", 15, true},
      {"[Other]\nTimeoutValue=20\n", 15, false},  // nothing stored
      {nullptr, 15, false},                        // no file
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.contents ? c.contents : "(no file)");
    if (c.contents) {
      ASSERT_TRUE(testing_support::WriteFile(file, c.contents));
    } else {
      std::remove(file.c_str());
    }
    int seconds = 0;
    const std::string trace = TraceOf(env, [&] { seconds = store::ReadBroadcastTimeout(language.handle()); });
    EXPECT_EQ(seconds, c.seconds);
    EXPECT_EQ(trace.find("TimeoutValue") != std::string::npos, c.warned) << trace;
    EXPECT_EQ(trace.find("using 15 s") != std::string::npos, c.warned) << trace;
  }
  // Without a language library the file has no name: the default, silently.
  EXPECT_EQ(store::ReadBroadcastTimeout(nullptr), store::kDefaultBroadcastTimeout);
}

}  // namespace
