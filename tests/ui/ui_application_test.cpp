// SPDX-License-Identifier: Apache-2.0
// Whether a dialog can have a QApplication: the display check, and the
// failure path (not Qt's abort) in a process without a display.
#include <cstdlib>
#include <optional>

#include <gtest/gtest.h>

#include "tests/support/temp_environment.h"
#include "ui/application.h"

namespace {

TEST(DialogApplication, DisplayCheck) {
  struct Case {
    const char* platform;
    const char* display;
    const char* wayland;
    bool expected;
  };
  const Case cases[] = {
      {"offscreen", nullptr, nullptr, true},
      {"minimal", nullptr, nullptr, true},
      {"xcb", nullptr, nullptr, false},
      {"xcb", ":97", nullptr, false},            // no X server listens on display 97
      {nullptr, ":97.0", nullptr, false},
      {nullptr, "garbage:", nullptr, true},      // a remote display is taken on trust
      {nullptr, nullptr, "wayland-97", false},   // no compositor socket
      {"eglfs", nullptr, nullptr, false},        // a platform that cannot be checked
      {nullptr, nullptr, nullptr, false},
  };
  for (const Case& c : cases) {
    testing_support::TempEnvironment env;
    auto value = [](const char* text) { return text ? std::optional<std::string>(text) : std::nullopt; };
    env.set("QT_QPA_PLATFORM", value(c.platform));
    env.set("DISPLAY", value(c.display));
    env.set("WAYLAND_DISPLAY", value(c.wayland));
    EXPECT_EQ(ui::DisplayAvailable(), c.expected)
        << (c.platform ? c.platform : "-") << " " << (c.display ? c.display : "-") << " " << (c.wayland ? c.wayland : "-");
  }
}

TEST(DialogApplication, WithoutADisplayNoApplicationIsMadeAndNothingAborts) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        std::_Exit(ui::EnsureApplication() ? 1 : 0);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
