// SPDX-License-Identifier: Apache-2.0
// What only the Qt backend shows of the discovery dialog's images: the
// pixmaps Qt caches for them stay those of the first dialog.
#include <QPixmap>

#include "dialogs/discovery/discovery_dialog.h"
#include "tests/dialogs/discovery/discovery_dialog_support.h"
#include "ui/qt/image_list_qt.h"

namespace {

using namespace discovery_test;

TEST_F(DiscoveryDialog, DialogsOpenedOneAfterAnotherShareTheirCachedPixmaps) {
  std::vector<std::pair<qint64, qint64>> keys;
  for (int i = 0; i < 2; ++i) {
    CDiscoveryLocal dialog;
    Run(dialog, [&](CDiscoveryLocal& d) {
      keys.emplace_back(ui::PixmapOf(d.m_imlDevices, 2).cacheKey(), ui::PixmapOf(d.m_imlAnim, 3).cacheKey());
    });
  }
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(keys[0], keys[1]);
}

}  // namespace
