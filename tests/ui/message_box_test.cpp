// SPDX-License-Identifier: Apache-2.0
// Message boxes in a GUI: a modal QMessageBox on the application's thread,
// answered by the button pressed; other threads never open a window.
#include "ui/message_box.h"

#include <thread>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using namespace ui;

TEST(MessageBoxGui, ShowsAModalBoxAndReturnsTheButtonPressed) {
  int argc = 1;
  char name[] = "message_box_test";
  char* argv[] = {name, nullptr};
  QApplication app(argc, argv);

  struct Case {
    unsigned flags;
    QMessageBox::StandardButton press;
    int answer;
    QMessageBox::Icon icon;
  };
  const Case cases[] = {
      {MB_YESNO | MB_ICONQUESTION, QMessageBox::Yes, IDYES, QMessageBox::Question},
      {MB_YESNO | MB_ICONQUESTION, QMessageBox::No, IDNO, QMessageBox::Question},
      {MB_OKCANCEL | MB_ICONWARNING, QMessageBox::Cancel, IDCANCEL, QMessageBox::Warning},
      {MB_OK | MB_ICONERROR, QMessageBox::Ok, IDOK, QMessageBox::Critical},
  };
  for (const Case& c : cases) {
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      ASSERT_NE(box, nullptr);
      title = box->windowTitle();
      text = box->text();
      icon = box->icon();
      box->button(c.press)->click();
    });
    EXPECT_EQ(MessageBox(nullptr, "Stop the discovery?", "Discovery", c.flags), c.answer);
    EXPECT_EQ(title, "Discovery");
    EXPECT_EQ(text, "Stop the discovery?");
    EXPECT_EQ(icon, c.icon);
  }

  // From a worker thread: no window, the safe answer.
  int answer = 0;
  testing::internal::CaptureStderr();
  std::thread([&] { answer = MessageBox(nullptr, "from a worker", "Discovery", MB_OKCANCEL); }).join();
  EXPECT_EQ(answer, IDCANCEL);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Discovery: from a worker\n");
}

}  // namespace
