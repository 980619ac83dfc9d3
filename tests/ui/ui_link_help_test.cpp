// SPDX-License-Identifier: Apache-2.0
// The hyperlink control and the help launcher.
#include <vector>

#include <QFileInfo>
#include <QPalette>
#include <gtest/gtest.h>

#include "tests/support/dialog_test_support.h"
#include "tests/support/open_recorder.h"
#include "tests/support/temp_environment.h"
#include "ui/help_launcher.h"
#include "ui/qt/hyperlink.h"

namespace {

using ui_test::OpenRecorder;

TEST(StaticLink, OpensItsTextOrItsOwnStringOnAClick) {
  ASSERT_NE(ui_test::App(), nullptr);
  OpenRecorder browser;
  CStaticLink link;
  link.setProperty("controlId", 600);
  link.resize(200, 24);

  // In label text "&&" stands for one literal ampersand, so "a&&b" must be opened and read back as
  // "a&b".
  link.SetWindowText("http://printer/a&&b");
  QTest::mouseClick(&link, Qt::LeftButton);
  ASSERT_EQ(browser.opened.size(), 1u);
  EXPECT_EQ(browser.opened[0], "http://printer/a&b");
  EXPECT_EQ(link.text(), QStringLiteral("http://printer/a&b"));

  // A string of this library whose number is the control's ID wins over the text.
  const auto previousLookup = ui::SetStringResourceLookup([](int number) -> std::optional<std::string> {
    // 600 is the controlId set above; the link still has its printer text, so only this string can
    // produce the second address.
    if (number == 600) return std::string("http://own-string/");
    return std::nullopt;
  });
  QTest::mouseClick(&link, Qt::LeftButton);
  // Put back before the ASSERT below, which would leave the test at once on failure.
  ui::SetStringResourceLookup(previousLookup);
  ASSERT_EQ(browser.opened.size(), 2u);
  EXPECT_EQ(browser.opened[1], "http://own-string/");

  link.SetWindowText("");
  EXPECT_EQ(link.Activate(), 0);
  EXPECT_EQ(browser.opened.size(), 2u) << "an empty link opens nothing";

  browser.answer = false;
  link.SetWindowText("http://unreachable/");
  EXPECT_LE(link.Activate(), 32) << "a link that cannot be opened reports failure";
}

TEST(StaticLink, TextStaticsAreBlueAndUnderlinedPicturesKeepTheirLook) {
  ASSERT_NE(ui_test::App(), nullptr);
  CStaticLink text;
  text.SetWindowText("http://printer/");
  // grab() paints the control without showing it, so a look applied while painting is in place
  // before it is read.
  text.grab();
  EXPECT_TRUE(text.font().underline());
  EXPECT_EQ(text.palette().color(QPalette::WindowText), QColor(0, 0, 255));

  CStaticLink picture;
  QPixmap icon(16, 16);
  icon.fill(Qt::red);
  picture.setPixmap(icon);
  const QColor before = picture.palette().color(QPalette::WindowText);
  picture.grab();
  EXPECT_FALSE(picture.font().underline());
  EXPECT_EQ(picture.palette().color(QPalette::WindowText), before);
}

class HelpLauncher : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(ui_test::App(), nullptr);
    helpFolder = env.root() + "/DiscoveryHelp";
    ASSERT_TRUE(testing_support::WriteFile(helpFolder + "/1002.html", "<html>topic</html>"));
  }
  // The lookups capture the fixture or a test's locals, so they must not outlive the test.
  void TearDown() override { ui::SetEngineLookupForTesting(nullptr); }

  testing_support::TempEnvironment env;
  std::string helpFolder;
  std::vector<std::string> shown;
};

TEST_F(HelpLauncher, OpensThePageOfTheContextNumber) {
  ui::SetEngineLookupForTesting([this]() -> ui::HelpEngine {
    return [this](const std::string& page) {
      shown.push_back(page);
      return true;
    };
  });
  EXPECT_NE(ui::HtmlHelp(nullptr, helpFolder, ui::HH_HELP_CONTEXT, 1002), 0);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], helpFolder + "/1002.html");
  // Only 1002.html exists; 1003 must give 0 without the engine being called, so `shown` stays at
  // one page.
  EXPECT_EQ(ui::HtmlHelp(nullptr, helpFolder, ui::HH_HELP_CONTEXT, 1003), 0) << "no such page";
  EXPECT_EQ(shown.size(), 1u);
}

TEST_F(HelpLauncher, AMissingEngineIsNeverLookedForAgain) {
  int lookups = 0;
  bool installed = false;
  ui::SetEngineLookupForTesting([&]() -> ui::HelpEngine {
    ++lookups;
    if (!installed) return {};
    return [this](const std::string& page) {
      shown.push_back(page);
      return true;
    };
  });
  EXPECT_EQ(ui::HtmlHelp(nullptr, helpFolder, ui::HH_HELP_CONTEXT, 1002), 0);
  // From here a second lookup would find an engine, so another 0 with `lookups` still 1 shows that
  // the first miss was remembered.
  installed = true;
  EXPECT_EQ(ui::HtmlHelp(nullptr, helpFolder, ui::HH_HELP_CONTEXT, 1002), 0);
  EXPECT_EQ(lookups, 1);
  EXPECT_TRUE(shown.empty());
}

TEST_F(HelpLauncher, TheDefaultEngineOpensThePageInTheBrowser) {
  ui::SetEngineLookupForTesting({});
  OpenRecorder browser;
  EXPECT_NE(ui::HtmlHelp(nullptr, helpFolder, ui::HH_HELP_CONTEXT, 1002), 0);
  ASSERT_EQ(browser.opened.size(), 1u);
  EXPECT_EQ(browser.opened[0], "file://" + helpFolder + "/1002.html");
}

}  // namespace
