// SPDX-License-Identifier: Apache-2.0
// The discovery dialog driven by control ID as a user drives it over a fake
// network, on either toolkit backend: the enable table in each state, the
// animation, the run's ends, the link of a selected row, help, Cancel, and
// the opening rules.
#include <cstdio>

#include "dialogs/discovery/discovery_dialog.h"
#include "engine/local_network.h"
#include "platform/registry.h"
#include "resources/string_ids.h"
#include "store/snmp_registry.h"
#include "store/snmp_settings_store.h"
#include "tests/dialogs/discovery/discovery_dialog_support.h"

namespace {

using namespace discovery_test;

// One IPv4 and one IPv6 address, because only the second needs brackets in its link. Both are
// loopback addresses, so asking a selected device stays on this machine. Version 1 makes both rows
// read V1/V2.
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
    EXPECT_EQ(d.ItemRect(ids::kIdDeviceLink).width, 0);
    EXPECT_EQ(d.m_nAnimFrame, 1);

    // Frames are recorded from the start of the run, however long the rows
    // below take to arrive.
    std::vector<int> frames;
    const dialog_driver::TimerWatch record(d, ids::kAnimationTimer, [&] { frames.push_back(d.m_nAnimFrame); });
    dialog_driver::Click(d, ids::kIdStartStop);
    ExpectStates(d, {true, false, false, false, false, false, false, strings::kStatusSearching, strings::kStop},
                 "discovering");
    EXPECT_TRUE(d.Session().IsDiscovering());
    EXPECT_EQ(d.ItemRect(ids::kIdDeviceLink).width, 0);
    EXPECT_EQ(d.ItemRect(ids::kIdDeviceLink).height, ids::kLinkHeight);

    // Rows arrive while the run goes on.
    ASSERT_TRUE(dialog_driver::WaitFor([&] { return ShownRows(d) == 2; }));
    EXPECT_TRUE(d.Session().IsDiscovering());
    EXPECT_EQ(ShownText(d, 0, 0), "Printer one");
    EXPECT_EQ(ShownText(d, 1, 1), "::1");
    EXPECT_EQ(ShownText(d, 1, 2), "V1/V2");
    EXPECT_EQ(dialog_driver::ListRowImage(d, ids::kIdDeviceList, 0), 2);

    // The animation: frames 2..6, then 2 again, one every 250 ms.
    EXPECT_EQ(dialog_driver::TimerInterval(d, ids::kAnimationTimer), 250);
    ASSERT_TRUE(dialog_driver::WaitFor([&] { return frames.size() >= 6; }));
    EXPECT_EQ(std::vector<int>(frames.begin(), frames.begin() + 6), (std::vector<int>{2, 3, 4, 5, 6, 2}));

    // The close box does nothing during a run.
    dialog_driver::ClickCloseBox(d);
    EXPECT_TRUE(dialog_driver::IsOpen(d));

    dialog_driver::Click(d, ids::kIdStartStop);
    ExpectStates(d, {true, true, true, false, true, false, true, strings::kStatusComplete, strings::kStart}, "stopped");
    EXPECT_FALSE(d.Session().IsDiscovering());
    EXPECT_EQ(d.m_nAnimFrame, 1);
    EXPECT_FALSE(d.IsTimerRunning(ids::kAnimationTimer));
    EXPECT_EQ(ShownRows(d), 2);

    // Selecting the IPv6 row asks the device (nobody answers on loopback)
    // and shows its link in brackets; then OK may be pressed.
    ClickRow(d, 1);
    EXPECT_EQ(dialog_driver::SelectedListRows(d, ids::kIdDeviceList), std::vector<int>{1});
    EXPECT_EQ(d.m_nSelItem, 1);
    EXPECT_TRUE(d.IsItemEnabled(ids::kIdOk));
    EXPECT_TRUE(d.IsItemEnabled(ids::kIdDeviceLink));
    EXPECT_EQ(d.GetItemText(ids::kIdDeviceLink), "http://[::1]:8080");
    EXPECT_GT(d.ItemRect(ids::kIdDeviceLink).width, 0);
    EXPECT_EQ(d.ItemRect(ids::kIdDeviceLink).height, ids::kLinkHeight);
    dialog_driver::SaveScreenshot(d, "discovery_dialog_selected");

    // A change that is not a selection takes OK away again.
    d.m_listDevices->SetItemText(0, 3, "Moved");
    EXPECT_FALSE(d.IsItemEnabled(ids::kIdOk));

    // The link opens the device page.
    dialog_driver::Click(d, ids::kIdDeviceLink);
  });
  ASSERT_EQ(browser.opened.size(), 1u);
  EXPECT_EQ(browser.opened[0], "http://[::1]:8080");
}

TEST_F(DiscoveryDialog, OpensWithTheLayoutTextsAndColumns) {
  CDiscoveryLocal dialog;
  Run(dialog, [](CDiscoveryLocal& d) {
    EXPECT_EQ(d.WindowTitle(), d.LoadString(strings::kDiscoveryTitle));
    EXPECT_EQ(d.GetItemText(ids::kIdLinkCaption), d.LoadString(strings::kDeviceWebPageLabel));
    EXPECT_EQ(d.GetItemText(ids::kIdManualSelection), d.LoadString(strings::kManualSelection));
    EXPECT_FALSE(d.IsItemVisible(ids::kIdAnimationMark));
    EXPECT_EQ(d.m_ptAnim, d.ItemRect(ids::kIdAnimationMark).topLeft());
    EXPECT_EQ(d.m_imlDevices.count(), 4);
    EXPECT_EQ(d.m_imlAnim.count(), 7);
    const int widths[] = {158, 106, 105, 106, 104};
    const int headers[] = {14, 15, 205, 18, 59};
    std::vector<dialog_driver::ListColumn> expected;
    for (int c = 0; c < 5; ++c) expected.push_back({d.LoadString(headers[c]), widths[c]});
    EXPECT_EQ(dialog_driver::ListColumns(d, ids::kIdDeviceList), expected);
    dialog_driver::SaveScreenshot(d, "discovery_dialog_opened");
  });
}

// A host that opens the dialog again and again must not grow by the images
// of each dialog: every dialog shows the images cut once for the process.
TEST_F(DiscoveryDialog, DialogsOpenedOneAfterAnotherShareTheirImages) {
  std::vector<std::pair<ui::ImageList, ui::ImageList>> seen;
  for (int i = 0; i < 2; ++i) {
    CDiscoveryLocal dialog;
    Run(dialog, [&](CDiscoveryLocal& d) { seen.emplace_back(d.m_imlDevices, d.m_imlAnim); });
  }
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_TRUE(seen[0].first.SameImages(seen[1].first));
  EXPECT_TRUE(seen[0].second.SameImages(seen[1].second));
  EXPECT_FALSE(seen[0].first.SameImages(seen[0].second));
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
    dialog_driver::Click(d, ids::kIdStartStop);
    ASSERT_TRUE(dialog_driver::WaitFor([&] { return !d.Session().IsDiscovering(); }));
    ExpectStates(d, {true, true, true, false, true, false, true, strings::kStatusComplete, strings::kStart}, "finished");
    EXPECT_EQ(ShownRows(d), 4);
    EXPECT_EQ(ShownText(d, 2, 2), d.LoadString(strings::kV3Label));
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
    dialog_driver::Click(d, ids::kIdStartStop);
    EXPECT_TRUE(d.Session().IsDiscovering()) << "the click started a run";
    d.SetItemText(ids::kIdStartStop, d.LoadString(strings::kStart));
    dialog_driver::Click(d, ids::kIdStartStop);
    EXPECT_FALSE(d.Session().IsDiscovering()) << "the click stopped the run";
    EXPECT_EQ(d.GetItemText(ids::kIdStatus), d.LoadString(strings::kStatusComplete));
  });
}

TEST_F(DiscoveryDialog, WithoutLastDiscoveredKeyNothingIsCreated) {
  CDiscoveryLocal dialog;
  dialog.m_workerBackend = FakeNetwork(dialog, {{"A", "127.0.0.1", "", "", 1}}, false);
  Run(dialog, [](CDiscoveryLocal& d) {
    SearchIpv4Only(d);
    dialog_driver::Click(d, ids::kIdStartStop);
    ASSERT_TRUE(dialog_driver::WaitFor([&] { return !d.Session().IsDiscovering(); }));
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
    dialog_driver::Click(d, ids::kIdStartStop);
    ASSERT_TRUE(dialog_driver::WaitFor([&] { return sending.load(); }));
    EXPECT_EQ(g_strCommunityName, "first");
    store::WriteCommNameToIniFile("second");
    dialog_driver::Click(d, ids::kIdStartStop);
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
    ASSERT_EQ(ShownRows(d), 1);
    dialog_driver::Click(d, ids::kIdStartStop);
    EXPECT_FALSE(d.Session().IsDiscovering());
    EXPECT_EQ(ShownRows(d), 0);
    EXPECT_EQ(d.GetItemText(ids::kIdStatus), d.LoadString(strings::kStatusReady));
  });
}

TEST_F(DiscoveryDialog, HelpButtonAndF1OpenTheDialogsHelpTopic) {
  HelpRecorder help;
  CDiscoveryLocal dialog;
  Run(dialog, [](CDiscoveryLocal& d) {
    // F1 where the focus is as the dialog opens (in the device list), then the button.
    EXPECT_EQ(dialog_driver::FocusedId(d), ids::kIdDeviceList);
    dialog_driver::Press(d, dialog_driver::Key::F1);
    dialog_driver::Click(d, ids::kIdHelp);
  });
  const std::string page = testing_support::BinaryDir() + "/DiscoveryHelp/1002.html";
  EXPECT_EQ(help.pages, (std::vector<std::string>{page, page}));
}

TEST_F(DiscoveryDialog, CancelPutsBackTheCommunityOfTheOpening) {
  store::WriteCommNameToIniFile("atopening");
  CDiscoveryLocal dialog;
  const int result = Run(dialog, [](CDiscoveryLocal& d) {
    store::WriteCommNameToIniFile("changed");
    dialog_driver::ClickCloseBox(d);  // the close box ends the dialog as Cancel does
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
      dialog_driver::Click(d, ids::kIdCancel);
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

}  // namespace
