// SPDX-License-Identifier: Apache-2.0
// Message boxes without a GUI: an observer answers, else the box goes to
// stderr and is answered with its safe choice.
#include <gtest/gtest.h>

#include "ui/message_box.h"

namespace {

using namespace ui;

TEST(MessageBoxHeadless, TheObserverSeesTheBoxAndAnswersIt) {
  std::vector<MessageBoxCall> seen;
  auto previous = SetMessageBoxObserver([&](const MessageBoxCall& call) {
    seen.push_back(call);
    return IDYES;
  });
  EXPECT_EQ(MessageBox(nullptr, "Could not load language library", "", MB_YESNO | MB_ICONERROR), IDYES);
  SetMessageBoxObserver(previous);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].text, "Could not load language library");
  EXPECT_EQ(seen[0].caption, "");
  EXPECT_EQ(seen[0].flags, MB_YESNO | MB_ICONERROR);
}

TEST(MessageBoxHeadless, WithoutAnApplicationItPrintsAndAnswersSafely) {
  struct Case {
    unsigned flags;
    int answer;
  };
  const Case cases[] = {{MB_OK | MB_ICONERROR, IDOK}, {MB_OKCANCEL, IDCANCEL}, {MB_YESNO | MB_ICONQUESTION, IDNO}};
  for (const Case& c : cases) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(MessageBox(nullptr, "The address is not valid.", "Discovery", c.flags), c.answer) << c.flags;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Discovery: The address is not valid.\n");
  }
}

}  // namespace
