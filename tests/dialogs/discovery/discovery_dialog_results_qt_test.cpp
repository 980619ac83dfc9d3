// SPDX-License-Identifier: Apache-2.0
// OK without a selected row, which only the Qt backend lets through: its
// window's accept() runs the dialog's OK whatever button 1 shows (a Win32
// dialog takes IDOK only from an enabled button 1). The rows are written,
// the selection an earlier OK left goes.
#include "tests/dialogs/discovery/discovery_dialog_support.h"
#include "tests/support/dialog_test_support.h"
#include "tests/support/settings_file_reader.h"

namespace {

using namespace discovery_test;
namespace ts = testing_support;

TEST_F(DiscoveryResults, OkWithoutASelectedRowDropsTheEarlierSelection) {
  ASSERT_TRUE(ts::WriteFile(SettingsFile(), kEarlierResults));
  RunDialog({{"Only", "127.0.0.9", "", "", 1}}, 141, [](CDiscoveryLocal& d) { ui::WidgetOf(d)->accept(); });
  const ts::IniSections sections = ts::ParseSettingsFile(SettingsFile());
  EXPECT_EQ(ts::KeysOf(sections, "tester"), NumberedKeys(1));
  EXPECT_EQ(ts::ValueOf(sections, "tester", "Address0"), "127.0.0.9");
  EXPECT_EQ(ts::KeysOf(sections, "other"), std::vector<std::string>{"keep"});
}

}  // namespace
