// SPDX-License-Identifier: Apache-2.0
// OK whose results cannot be written (Linux, root): a full disk of its own,
// another user's rights, a profile folder that cannot be expanded, a
// settings folder that cannot be made.
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "platform/profile.h"
#include "platform/registry.h"
#include "store/discovery_settings_store.h"
#include "tests/dialogs/discovery/discovery_dialog_support.h"

namespace {

using namespace discovery_test;

// A tmpfs of its own, mounted for the test (needs root), filled up to
// leave `free` bytes (whole pages) for the files that follow.
class SmallFileSystem {
 public:
  explicit SmallFileSystem(std::string folder) : folder_(std::move(folder)) {
    std::filesystem::create_directories(folder_);
    mounted_ = mount("tmpfs", folder_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=256k,mode=0700") == 0;
  }
  ~SmallFileSystem() {
    if (mounted_) umount2(folder_.c_str(), MNT_DETACH);
  }
  bool mounted() const { return mounted_; }
  const std::string& folder() const { return folder_; }

  // Writes a filler file until the file system is full, then gives back
  // `free` bytes.
  void FillLeaving(std::size_t free) {
    const std::string filler = folder_ + "/filler";
    std::ofstream out(filler, std::ios::binary);
    const std::string page(4096, 'f');
    while (out.write(page.data(), page.size()) && out.flush()) {}
    out.close();
    std::filesystem::resize_file(filler, std::filesystem::file_size(filler) - free);
  }

 private:
  std::string folder_;
  bool mounted_ = false;
};

std::vector<FakeDevice> ManyDevices(int count, const std::string& tag) {
  std::vector<FakeDevice> devices;
  for (int i = 0; i < count; ++i)
    devices.push_back({tag + " device number " + std::to_string(i) + " with a long descriptive name",
                       "127.0.0." + std::to_string(i + 1), tag + " location of device " + std::to_string(i),
                       tag + " model " + std::to_string(i), 1});
  return devices;
}

// OK whose results cannot be written, pressed while a run goes on: the
// previous results stay whole, the user is told why (the system's reason,
// not a guess), the dialog comes to rest and stays open, and the discovery
// settings chosen in it are stored all the same. Each cause once: a full
// disk, a folder the user may not write, a profile folder that cannot be
// expanded, a settings folder that cannot be made. Before, every refused
// write said "the disk may be full", the other exits said nothing and left
// the dialog looking mid-run, and the settings were lost.
TEST_F(DiscoveryResults, RefusedResultsSayWhyLeaveTheDialogUsableAndKeepTheSettings) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root (a tmpfs of its own, another user's rights)";
  const std::string before =
      "[tester]\nAddress0=10.0.0.1\nName0=Old\nLocation0=Hall\nModel0=M0\nSNMP Version0=V1/V2\n";
  constexpr uid_t kNobody = 65534;
  struct Case {
    const char* name;
    const char* reason;  // what the message must name
    // Prepares the home; returns the settings file whose contents must stay.
    std::function<std::string(testing_support::TempEnvironment&, std::unique_ptr<SmallFileSystem>&)> prepare;
    bool asNobody = false;  // OK is pressed by a user who may not write the settings folder
  };
  const Case cases[] = {
      {"full disk", "No space left on device",
       [&](testing_support::TempEnvironment& env, std::unique_ptr<SmallFileSystem>& disk) {
         disk = std::make_unique<SmallFileSystem>(env.root() + "/small");
         if (!disk->mounted()) return std::string();
         env.set("HOME", disk->folder());
         const std::string file = disk->folder() + "/.config/discovery/discovery.ini";
         testing_support::WriteFile(file, before);
         platform::WritePrivateProfileString("tester", "Name0", "Old", file);  // the lock file, while there is room
         disk->FillLeaving(4096);  // room for a file of one page; the new results need two
         return file;
       }},
      {"permission denied", "Permission denied",
       [&](testing_support::TempEnvironment& env, std::unique_ptr<SmallFileSystem>&) {
         const std::string file = env.home() + "/.config/discovery/discovery.ini";
         testing_support::WriteFile(file, before);
         // The folders on the way may be passed, the settings folder only
         // read; the registry hive is the user's own.
         for (const std::string& folder : {env.root(), env.home(), env.configHome()}) chmod(folder.c_str(), 0755);
         chmod((env.configHome() + "/discovery").c_str(), 0755);
         chmod(file.c_str(), 0644);
         for (const std::string& own : {env.root() + "/hive", env.root() + "/hive/registry.db"})
           if (chown(own.c_str(), kNobody, kNobody) != 0) ADD_FAILURE() << own;
         return file;
       },
       true},
      {"profile folder unknown", "%USERPROFILE%",
       [&](testing_support::TempEnvironment& env, std::unique_ptr<SmallFileSystem>&) {
         env.set("HOME", "/" + std::string(300, 'h'));
         return std::string();
       }},
      {"settings folder not made", "Not a directory",
       [&](testing_support::TempEnvironment& env, std::unique_ptr<SmallFileSystem>&) {
         testing_support::WriteFile(env.root() + "/plain", "a file, not a folder");
         env.set("HOME", env.root() + "/plain");
         return std::string();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::TempEnvironment home;
    home.set("USER", "tester");
    home.set("DISCOVERY_USER_HIVE", home.root() + "/hive/registry.db");
    std::filesystem::create_directories(home.root() + "/hive");
    // The discovery settings' key, which the host's installer makes.
    const std::string settingsKey = Text(store::KeyStringOfKind(store::SettingsLocationKindOf(141, nullptr)));
    {
      platform::RegKeyHolder key;
      ASSERT_EQ(platform::RegCreateKeyEx(platform::HKEY_CURRENT_USER, settingsKey, key.out()), platform::ERROR_SUCCESS);
    }
    std::unique_ptr<SmallFileSystem> disk;
    const std::string file = c.prepare(home, disk);
    if (disk && !disk->mounted()) GTEST_SKIP() << "cannot mount a tmpfs here";
    boxes.calls.clear();

    g_nAppType = 141;
    CDiscoveryLocal dialog;
    dialog.Session().m_nAppType = 141;
    dialog.Session().families.controllerSearch = engine::ControllerSearch::kAtStart;
    dialog.m_workerBackend = FakeNetwork(dialog, ManyDevices(30, "new"), /*holdUntilStopped=*/true);
    bool stayedOpen = false;
    std::string fileAfterOk;
    const int result = dialog_driver::RunModal<CDiscoveryLocal>(dialog, [&](CDiscoveryLocal& d) {
      SearchIpv4Only(d);
      dialog_driver::Click(d, ids::kIdStartStop);
      ASSERT_TRUE(dialog_driver::WaitFor([&] { return ShownRows(d) == 30; }));
      ClickRow(d, 29);
      ASSERT_TRUE(d.Session().IsDiscovering());
      if (c.asNobody) {
        EXPECT_EQ(seteuid(kNobody), 0);
      }
      dialog_driver::Click(d, ids::kIdOk);
      if (c.asNobody) {
        EXPECT_EQ(seteuid(0), 0);
      }
      stayedOpen = dialog_driver::IsOpen(d);
      if (!file.empty()) fileAfterOk = testing_support::ReadFile(file);
      EXPECT_FALSE(d.Session().IsDiscovering());
      EXPECT_EQ(d.GetItemText(ids::kIdStartStop), d.LoadString(strings::kStart));
      EXPECT_EQ(d.GetItemText(ids::kIdStatus), d.LoadString(strings::kStatusComplete));
      for (int id : {ids::kIdStartStop, ids::kIdAdvanced, ids::kIdManualSelection, ids::kIdOk, ids::kIdCancel})
        EXPECT_TRUE(d.IsItemEnabled(id)) << id;
      EXPECT_TRUE(d.IsCloseBoxEnabled());
      dialog_driver::Click(d, ids::kIdCancel);
    });
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(result, ui::IDCANCEL);
    ASSERT_EQ(boxes.calls.size(), 1u);
    EXPECT_NE(boxes.calls[0].text.find(c.reason), std::string::npos) << boxes.calls[0].text;
    EXPECT_EQ(boxes.calls[0].text.find("disk may be full"), std::string::npos) << boxes.calls[0].text;
    EXPECT_EQ(boxes.calls[0].caption, Text(strings::kErrorCaption));
    if (!file.empty()) {
      EXPECT_EQ(fileAfterOk, before) << "the previous results, whole";
      for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(file).parent_path())) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == "discovery.ini" || name == "discovery.ini.lock") << "left behind: " << name;
      }
    }
    // Read back as the user whose hive it is: the library refuses another
    // user's hive, also to root.
    if (c.asNobody) {
      EXPECT_EQ(seteuid(kNobody), 0);
    }
    platform::RegKeyHolder key;
    const platform::LONG opened = platform::RegOpenKeyEx(platform::HKEY_CURRENT_USER, settingsKey, key.out());
    platform::DWORD ipv6 = 1;
    const platform::LONG read = platform::RegGetDword(key.get(), "DoIpDiscoveryIPV6", ipv6);
    if (c.asNobody) {
      EXPECT_EQ(seteuid(0), 0);
    }
    ASSERT_EQ(opened, platform::ERROR_SUCCESS);
    EXPECT_EQ(read, platform::ERROR_SUCCESS);
    EXPECT_EQ(ipv6, 0u) << "the discovery settings are stored";
  }
}

}  // namespace
