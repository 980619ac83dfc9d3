// SPDX-License-Identifier: Apache-2.0
// The discovery dialog driven headless by control ID over a fake network:
// the enable table in each state, the animation, the run's ends, the link
// of a selected row, help, Cancel, and the opening rules.
#include <sched.h>

#include <cstdio>
#include <filesystem>

#include <QHeaderView>

#include "dialogs/discovery/discovery_dialog.h"
#include "engine/local_network.h"
#include "platform/registry.h"
#include "resources/string_ids.h"
#include "store/snmp_registry.h"
#include "store/snmp_settings_store.h"
#include "tests/dialogs/discovery/discovery_dialog_support.h"

namespace {

using namespace discovery_test;

class DiscoveryDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(ui_test::App(), nullptr);
    g_nAppType = 141;
  }
  void TearDown() override { g_nAppType = 0; }

  // Opens the dialog as the discovery export does and runs `script` in it.
  int Run(CDiscoveryLocal& dialog, std::function<void(CDiscoveryLocal&)> script) {
    dialog.Session().families.controllerSearch = engine::ControllerSearch::kAtStart;
    return ui_test::RunModal<CDiscoveryLocal>(dialog, std::move(script));
  }

  testing_support::TempEnvironment env;
  MessageBoxRecorder boxes;
  BrowserRecorder browser;
};

const std::vector<FakeDevice> kTwoDevices = {
    {"Printer one", "127.0.0.1", "Room 1", "Model 1", 1},
    {"Printer two", "::1", "Room 2", "Model 2", 1},
};

TEST_F(DiscoveryDialog, ControlsFollowTheStatesOfARun) {
  CDiscoveryLocal dialog;
  dialog.m_workerBackend = FakeNetwork(dialog, kTwoDevices, /*holdUntilStopped=*/true);
  Run(dialog, [](CDiscoveryLocal& d) {
    SearchIpv4Only(d);
    ExpectStates(d, {true, true, true, false, true, false, true, strings::kStatusReady, strings::kStart}, "opened");
    EXPECT_EQ(ui_test::ItemQRect(d, ids::kIdDeviceLink).width(), 0);
    EXPECT_EQ(d.m_nAnimFrame, 1);

    // Frames are recorded from the start of the run, however long the rows
    // below take to arrive.
    std::vector<int> frames;
    auto record = QObject::connect(&d.Window(), &ui::DialogWindow::timerFired, [&](int timer) {
      if (timer == ids::kAnimationTimer) frames.push_back(d.m_nAnimFrame);
    });
    ui_test::Click(&d, ids::kIdStartStop);
    ExpectStates(d, {true, false, false, false, false, false, false, strings::kStatusSearching, strings::kStop},
                 "discovering");
    EXPECT_TRUE(d.Session().IsDiscovering());
    EXPECT_EQ(ui_test::ItemQRect(d, ids::kIdDeviceLink).size(), QSize(0, ids::kLinkHeight));

    // Rows arrive while the run goes on.
    ASSERT_TRUE(ui_test::WaitFor([&] { return d.m_listDevices->GetItemCount() == 2; }));
    EXPECT_TRUE(d.Session().IsDiscovering());
    EXPECT_EQ(d.m_listDevices->GetItemText(0, 0), "Printer one");
    EXPECT_EQ(d.m_listDevices->GetItemText(1, 1), "::1");
    EXPECT_EQ(d.m_listDevices->GetItemText(1, 2), "V1/V2");
    EXPECT_EQ(d.m_listDevices->GetItemImage(0), 2);

    // The animation: frames 2..6, then 2 again, one every 250 ms.
    ASSERT_NE(d.Window().Timer(ids::kAnimationTimer), nullptr);
    EXPECT_EQ(d.Window().Timer(ids::kAnimationTimer)->interval(), 250);
    ASSERT_TRUE(ui_test::WaitFor([&] { return frames.size() >= 6; }));
    QObject::disconnect(record);
    EXPECT_EQ(std::vector<int>(frames.begin(), frames.begin() + 6), (std::vector<int>{2, 3, 4, 5, 6, 2}));

    // The close box does nothing during a run.
    ui::WidgetOf(d)->close();
    EXPECT_TRUE(ui::WidgetOf(d)->isVisible());

    ui_test::Click(&d, ids::kIdStartStop);
    ExpectStates(d, {true, true, true, false, true, false, true, strings::kStatusComplete, strings::kStart}, "stopped");
    EXPECT_FALSE(d.Session().IsDiscovering());
    EXPECT_EQ(d.m_nAnimFrame, 1);
    EXPECT_FALSE(d.IsTimerRunning(ids::kAnimationTimer));
    EXPECT_EQ(d.m_listDevices->GetItemCount(), 2);

    // Selecting the IPv6 row asks the device (nobody answers on loopback)
    // and shows its link in brackets; then OK may be pressed.
    d.m_listDevices->SelectRow(1);
    EXPECT_EQ(d.m_nSelItem, 1);
    EXPECT_TRUE(d.IsItemEnabled(ids::kIdOk));
    EXPECT_TRUE(d.IsItemEnabled(ids::kIdDeviceLink));
    EXPECT_EQ(d.GetItemText(ids::kIdDeviceLink), "http://[::1]:8080");
    EXPECT_GT(ui_test::ItemQRect(d, ids::kIdDeviceLink).width(), 0);
    EXPECT_EQ(ui_test::ItemQRect(d, ids::kIdDeviceLink).height(), ids::kLinkHeight);
    ui_test::SaveScreenshot(&d, "discovery_dialog_selected");

    // A change that is not a selection takes OK away again.
    d.m_listDevices->SetItemText(0, 3, "Moved");
    EXPECT_FALSE(d.IsItemEnabled(ids::kIdOk));

    // The link opens the device page.
    QTest::mouseClick(ui_test::Control(&d, ids::kIdDeviceLink), Qt::LeftButton, {}, QPoint(2, 2));
  });
  ASSERT_EQ(browser.opened.size(), 1u);
  EXPECT_EQ(browser.opened[0], "http://[::1]:8080");
}

TEST_F(DiscoveryDialog, OpensWithTheLayoutTextsAndColumns) {
  CDiscoveryLocal dialog;
  Run(dialog, [](CDiscoveryLocal& d) {
    EXPECT_EQ(ui::WidgetOf(d)->windowTitle().toStdString(), d.LoadString(strings::kDiscoveryTitle));
    EXPECT_EQ(d.GetItemText(ids::kIdLinkCaption), d.LoadString(strings::kDeviceWebPageLabel));
    EXPECT_EQ(d.GetItemText(ids::kIdManualSelection), d.LoadString(strings::kManualSelection));
    EXPECT_FALSE(d.IsItemVisible(ids::kIdAnimationMark));
    EXPECT_EQ(d.m_ptAnim, d.ItemRect(ids::kIdAnimationMark).topLeft());
    EXPECT_EQ(d.m_imlDevices.count(), 4);
    EXPECT_EQ(d.m_imlAnim.count(), 7);
    ASSERT_EQ(d.m_listDevices->GetColumnCount(), 5);
    const int widths[] = {158, 106, 105, 106, 104};
    const int headers[] = {14, 15, 205, 18, 59};
    for (int c = 0; c < 5; ++c) {
      EXPECT_EQ(DeviceList(d)->columnWidth(c), widths[c]);
      EXPECT_EQ(DeviceList(d)->headerItem()->text(c).toStdString(), d.LoadString(headers[c]));
    }
    ui_test::SaveScreenshot(&d, "discovery_dialog_opened");
  });
}

// A host that opens the dialog again and again must not grow by the images
// of each dialog: every dialog shows the images cut once for the process,
// down to the pixmaps Qt caches.
TEST_F(DiscoveryDialog, DialogsOpenedOneAfterAnotherShareTheirImages) {
  struct Seen {
    ui::ImageList devices, frames;
    qint64 deviceKey = 0, frameKey = 0;
  };
  std::vector<Seen> seen;
  for (int i = 0; i < 2; ++i) {
    CDiscoveryLocal dialog;
    Run(dialog, [&](CDiscoveryLocal& d) {
      seen.push_back({d.m_imlDevices, d.m_imlAnim, ui::PixmapOf(d.m_imlDevices, 2).cacheKey(),
                      ui::PixmapOf(d.m_imlAnim, 3).cacheKey()});
    });
  }
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_TRUE(seen[0].devices.SameImages(seen[1].devices));
  EXPECT_TRUE(seen[0].frames.SameImages(seen[1].frames));
  EXPECT_FALSE(seen[0].devices.SameImages(seen[0].frames));
  EXPECT_EQ(seen[0].deviceKey, seen[1].deviceKey);
  EXPECT_EQ(seen[0].frameKey, seen[1].frameKey);
}

TEST_F(DiscoveryDialog, ARunThatEndsByItselfStoresItsAddressesOnce) {
  platform::RegKeyHolder key;
  ASSERT_EQ(platform::RegCreateKeyEx(platform::HKEY_CURRENT_USER, "Software\\Discovery\\LastDiscovered", key.out()),
            platform::ERROR_SUCCESS);
  platform::RegSetString(key.get(), "0", "10.9.9.9");  // left from an earlier run
  platform::RegSetString(key.get(), "7", "10.9.9.8");
  key.reset();

  CDiscoveryLocal dialog;
  dialog.m_workerBackend = FakeNetwork(
      dialog,
      {{"A", "127.0.0.1", "", "", 1}, {"B", "127.0.0.2", "", "", 1}, {"A again", "127.0.0.1", "", "", 3}, {"IPX", "0000000A", "", "", 1}},
      /*holdUntilStopped=*/false);
  Run(dialog, [](CDiscoveryLocal& d) {
    SearchIpv4Only(d);
    ui_test::Click(&d, ids::kIdStartStop);
    ASSERT_TRUE(ui_test::WaitFor([&] { return !d.Session().IsDiscovering(); }));
    ExpectStates(d, {true, true, true, false, true, false, true, strings::kStatusComplete, strings::kStart}, "finished");
    EXPECT_EQ(d.m_listDevices->GetItemCount(), 4);
    EXPECT_EQ(d.m_listDevices->GetItemText(2, 2), d.LoadString(strings::kV3Label));
  });

  ASSERT_EQ(platform::RegOpenKeyEx(platform::HKEY_CURRENT_USER, "Software\\Discovery\\LastDiscovered", key.out()),
            platform::ERROR_SUCCESS);
  std::vector<platform::RegValue> values;
  platform::RegListValues(key.get(), values);
  std::vector<std::pair<std::string, std::string>> stored;
  for (const auto& v : values) {
    std::string text;
    platform::RegGetString(key.get(), v.name, text);
    stored.emplace_back(v.name, text);
  }
  // An address without a dot or colon (IPX form) is not a found address.
  EXPECT_EQ(stored, (std::vector<std::pair<std::string, std::string>>{{"0", "127.0.0.1"}, {"1", "127.0.0.2"}}));
}

// Start and Stop go by whether a run is going, not by the words on the
// button: a host's language library may word both alike (here the button
// shows the Stop text while idle, and the Start text while a run goes on).
TEST_F(DiscoveryDialog, StartAndStopGoByTheRunNotByTheButtonsText) {
  CDiscoveryLocal dialog;
  dialog.m_workerBackend = FakeNetwork(dialog, kTwoDevices, /*holdUntilStopped=*/true);
  Run(dialog, [](CDiscoveryLocal& d) {
    SearchIpv4Only(d);
    d.SetItemText(ids::kIdStartStop, d.LoadString(strings::kStop));
    ui_test::Click(&d, ids::kIdStartStop);
    EXPECT_TRUE(d.Session().IsDiscovering()) << "the click started a run";
    d.SetItemText(ids::kIdStartStop, d.LoadString(strings::kStart));
    ui_test::Click(&d, ids::kIdStartStop);
    EXPECT_FALSE(d.Session().IsDiscovering()) << "the click stopped the run";
    EXPECT_EQ(d.GetItemText(ids::kIdStatus), d.LoadString(strings::kStatusComplete));
  });
}

TEST_F(DiscoveryDialog, WithoutLastDiscoveredKeyNothingIsCreated) {
  CDiscoveryLocal dialog;
  dialog.m_workerBackend = FakeNetwork(dialog, {{"A", "127.0.0.1", "", "", 1}}, false);
  Run(dialog, [](CDiscoveryLocal& d) {
    SearchIpv4Only(d);
    ui_test::Click(&d, ids::kIdStartStop);
    ASSERT_TRUE(ui_test::WaitFor([&] { return !d.Session().IsDiscovering(); }));
    EXPECT_TRUE(d.Session().FoundAddresses().empty()) << "the found-address list is emptied all the same";
  });
  platform::RegKeyHolder key;
  EXPECT_NE(platform::RegOpenKeyEx(platform::HKEY_CURRENT_USER, "Software\\Discovery\\LastDiscovered", key.out()),
            platform::ERROR_SUCCESS);
}

// The run's threads read the process-wide community until they end: Stop
// ends them before it reads the user's community again.
TEST_F(DiscoveryDialog, StopEndsTheThreadsBeforeTheCommunityIsReadAgain) {
  LoadModule();  // a community-checking host
  g_nAppType = -1;
  store::WriteCommNameToIniFile("first");
  std::atomic<bool> sending{false};
  std::string seenAtStop;  // written by the broadcast thread, read once Stop has ended it
  CDiscoveryLocal dialog;
  dialog.Session().m_nAppType = -1;
  dialog.m_workerBackend = FakeNetwork(dialog, {}, false);
  dialog.m_workerBackend.ipv4 = [&](int, UdpAddressCollection&, const engine::PassInfo&, const std::string&, std::stop_token stop) {
    sending = true;
    while (!stop.stop_requested()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    seenAtStop = g_strCommunityName;
    return 0;
  };
  Run(dialog, [&](CDiscoveryLocal& d) {
    SearchIpv4Only(d);
    ui_test::Click(&d, ids::kIdStartStop);
    ASSERT_TRUE(ui_test::WaitFor([&] { return sending.load(); }));
    EXPECT_EQ(g_strCommunityName, "first");
    store::WriteCommNameToIniFile("second");
    ui_test::Click(&d, ids::kIdStartStop);
    EXPECT_FALSE(d.Session().IsDiscovering());
  });
  EXPECT_EQ(seenAtStop, "first") << "the community changed under a running thread";
  EXPECT_EQ(g_strCommunityName, "second");
  g_strCommunityName.clear();
}

TEST_F(DiscoveryDialog, NothingToSearchForEmptiesTheListWithoutARun) {
  CDiscoveryLocal dialog;
  Run(dialog, [](CDiscoveryLocal& d) {
    SearchIpv4Only(d);
    d.Session().families.controllerSearch = engine::ControllerSearch::kOff;
    d.Session().families = {};
    engine::DiscoveredDevice stale;
    stale.strName = "stale";
    d.AddDeviceRow(stale);
    ASSERT_EQ(d.m_listDevices->GetItemCount(), 1);
    ui_test::Click(&d, ids::kIdStartStop);
    EXPECT_FALSE(d.Session().IsDiscovering());
    EXPECT_EQ(d.m_listDevices->GetItemCount(), 0);
    EXPECT_EQ(d.GetItemText(ids::kIdStatus), d.LoadString(strings::kStatusReady));
  });
}

TEST_F(DiscoveryDialog, HelpButtonAndF1OpenTheDialogsHelpTopic) {
  CDiscoveryLocal dialog;
  Run(dialog, [](CDiscoveryLocal& d) {
    ui_test::Click(&d, ids::kIdHelp);
    DeviceList(d)->setFocus();
    QTest::keyClick(DeviceList(d), Qt::Key_F1);
  });
  const std::string page = "file://" + testing_support::BinaryDir() + "/DiscoveryHelp/1002.html";
  EXPECT_EQ(browser.opened, (std::vector<std::string>{page, page}));
}

TEST_F(DiscoveryDialog, CancelPutsBackTheCommunityOfTheOpening) {
  store::WriteCommNameToIniFile("atopening");
  CDiscoveryLocal dialog;
  const int result = Run(dialog, [](CDiscoveryLocal& d) {
    store::WriteCommNameToIniFile("changed");
    ui::WidgetOf(d)->close();  // the close box ends the dialog as Cancel does
  });
  EXPECT_EQ(result, ui::IDCANCEL);
  EXPECT_EQ(store::ReadCommNameFromIniFile(), "atopening");
}

// Cancel writes back the host ID file as it was read at opening and saves it
// as the checkpoint copy; a file that could not be read at opening is not
// replaced by an empty credential set.
TEST_F(DiscoveryDialog, CancelPutsBackTheHostIdFileReadAtOpening) {
  const util::LanguageLibrary language(util::kDefaultLibrary);
  const auto cipher = store::CipherLibrary::ForHost(util::CurrentHostContext(), language.handle());
  ASSERT_TRUE(cipher.loaded());
  const CSNMPRegistry registry(util::CurrentHostContext());
  const std::string hostFile = registry.IdFilePath(), checkpoint = registry.CheckpointFilePath();
  auto credentials = [](const char* user) {
    store::V3Credentials c;
    c.context = store::kGeneratedContext;
    c.userName = user;
    c.authPassword = "authpass1";
    c.privPassword = "privpass1";
    c.authProtocol = 2;
    c.privProtocol = 4;
    return c;
  };

  struct Case {
    const char* name;
    bool readableAtOpening;
  };
  for (const Case& c : {Case{"readable", true}, Case{"unreadable", false}}) {
    SCOPED_TRACE(c.name);
    std::remove(checkpoint.c_str());
    ASSERT_TRUE(testing_support::WriteFile(hostFile, "not an ID file"));
    if (c.readableAtOpening) {
      ASSERT_TRUE(cipher.EncryptIDFile(hostFile, credentials("atopening")));
    }

    CDiscoveryLocal dialog;
    Run(dialog, [&](CDiscoveryLocal& d) {
      // The settings dialogs replace the host ID file meanwhile.
      ASSERT_TRUE(cipher.EncryptIDFile(hostFile, credentials("changed")));
      ui_test::Click(&d, ids::kIdCancel);
    });
    EXPECT_TRUE(boxes.calls.empty());

    if (c.readableAtOpening) {
      store::V3Credentials back;
      ASSERT_TRUE(cipher.DecryptIDFile(hostFile, back));
      EXPECT_EQ(back.userName, "atopening");
      EXPECT_EQ(back.authPassword, "authpass1");
      EXPECT_EQ(back.privPassword, "privpass1");
      EXPECT_EQ(back.authProtocol, 2);
      EXPECT_EQ(back.privProtocol, 4);
      EXPECT_TRUE(testing_support::ReadFile(checkpoint) == testing_support::ReadFile(hostFile)) << "checkpoint saved";
    } else {
      store::V3Credentials back;
      ASSERT_TRUE(cipher.DecryptIDFile(hostFile, back));
      EXPECT_EQ(back.userName, "changed") << "nothing read at opening, nothing to put back";
      EXPECT_TRUE(testing_support::ReadFile(checkpoint).empty()) << "no checkpoint copy made";
    }
  }
}

TEST_F(DiscoveryDialog, WithoutLanguageLibraryTheDialogNeverOpens) {
  LoadModule();
  LDDM::GetDiscoveryModule()->LangDLLPath32 = "NoSuchLanguage.dll";
  g_nAppType = -1;
  {
    CDiscoveryLocal dialog;
    dialog.Session().m_nAppType = -1;
    EXPECT_EQ(dialog.DoModal(), -1);
  }
  LDDM::GetDiscoveryModule()->LangDLLPath32 = "DSCLANG.dll";
  ASSERT_EQ(boxes.calls.size(), 1u);
  EXPECT_EQ(boxes.calls[0].text, "Could not load language library");
  EXPECT_EQ(boxes.calls[0].caption, "");
}

TEST_F(DiscoveryDialog, NewerSystemTest) {
  const int major = engine::SystemMajorVersion();
  ASSERT_GT(major, 5) << "this test expects a kernel of version 6 or later";
  LoadModule();
  struct Case {
    std::int32_t appType;
    std::string osVersionCheck;
    bool expected;
  };
  const Case cases[] = {
      {141, "", true},  // an application host needs a major version above 5
      {-1, "", true},   // no threshold reads as 0
      {-1, "abc", true},
      {-1, std::to_string(major - 1), true},
      {-1, std::to_string(major), false},
      {-1, std::to_string(major + 1), false},
  };
  for (const Case& c : cases) {
    g_nAppType = c.appType;
    LDDM::GetDiscoveryModule()->Checks.SetCheckValue("OSVERSION", c.osVersionCheck);
    CDiscoveryLocal dialog;
    dialog.Session().m_nAppType = c.appType;
    EXPECT_EQ(dialog.NewerOsTest(), c.expected) << c.appType << " " << c.osVersionCheck;
  }
}

// In a network namespace of its own the process has no IPv4, IPv6 or IPX.
TEST(DiscoveryDialogNoNetwork, ManualSelectionIsDisabledWithoutAnyProtocol) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root for a network namespace of its own";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child writes the name of its temporary home into a file the parent
  // names (the child runs this body again from the top: it keeps the name).
  setenv("DISCOVERY_TEST_CHILD_HOME_NOTE", (testing::TempDir() + "child-home-" + std::to_string(getpid())).c_str(), 0);
  const std::string note = std::getenv("DISCOVERY_TEST_CHILD_HOME_NOTE");
  EXPECT_EXIT(
      {
        if (unshare(CLONE_NEWNET) != 0) std::_Exit(3);
        // _Exit runs no destructors: the home is removed before it.
        const int code = [&note] {
          testing_support::TempEnvironment env;
          if (!testing_support::WriteFile(note, env.root())) return 5;
          if (!ui_test::App()) return 4;
          g_nAppType = 141;
          CDiscoveryLocal dialog;
          dialog.Session().families.controllerSearch = engine::ControllerSearch::kAtStart;
          bool disabled = false;
          bool noProtocol = false;
          ui_test::RunModal<CDiscoveryLocal>(dialog, [&](CDiscoveryLocal& d) {
            noProtocol = !d.Session().bIpv4Available && !d.Session().bIpv6Available && !d.Session().bIpxAvailable;
            disabled = !d.IsItemEnabled(ids::kIdManualSelection);
          });
          return noProtocol && disabled ? 0 : 1;
        }();
        std::_Exit(code);
      },
      ::testing::ExitedWithCode(0), "");
  const std::string childHome = testing_support::ReadFile(note);
  std::filesystem::remove(note);
  unsetenv("DISCOVERY_TEST_CHILD_HOME_NOTE");
  EXPECT_FALSE(childHome.empty());
  EXPECT_FALSE(std::filesystem::exists(childHome)) << "the child left its temporary home behind: " << childHome;
}

}  // namespace
