// SPDX-License-Identifier: Apache-2.0
// What OK leaves in the per-user settings file, and the "LastDiscovered"
// list's rules, on real settings files and registry hives.
#include <signal.h>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <map>
#include <set>
#include <sstream>

#include "dialogs/discovery/result_delivery.h"
#include "platform/profile.h"
#include "platform/registry.h"
#include "store/snmp_settings_store.h"
#include "util/language_library.h"
#include "tests/dialogs/discovery/discovery_dialog_support.h"

namespace {

using namespace discovery_test;

// The settings file as written: section -> keys in order -> values. Every
// line must be a section header or a key=value line.
using IniSections = std::map<std::string, std::vector<std::pair<std::string, std::string>>>;
IniSections ParseSettingsFile(const std::string& path, std::vector<std::string>* sectionOrder = nullptr) {
  IniSections sections;
  std::ifstream in(path, std::ios::binary);
  std::string line, current;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    if (line.front() == '[') {
      EXPECT_EQ(line.back(), ']') << line;
      current = line.substr(1, line.size() - 2);
      sections[current];
      if (sectionOrder) sectionOrder->push_back(current);
      continue;
    }
    const auto equals = line.find('=');
    EXPECT_NE(equals, std::string::npos) << "not a key line: " << line;
    if (equals == std::string::npos) continue;
    sections[current].emplace_back(line.substr(0, equals), line.substr(equals + 1));
  }
  return sections;
}

std::vector<std::string> KeysOf(const IniSections& sections, const std::string& section) {
  std::vector<std::string> keys;
  if (auto found = sections.find(section); found != sections.end())
    for (const auto& [key, value] : found->second) keys.push_back(key);
  return keys;
}

std::string ValueOf(const IniSections& sections, const std::string& section, const std::string& key) {
  if (auto found = sections.find(section); found != sections.end())
    for (const auto& [k, v] : found->second)
      if (k == key) return v;
  return "<missing>";
}

std::vector<std::string> NumberedKeys(int rows) {
  std::vector<std::string> keys;
  for (int i = 0; i < rows; ++i)
    for (const char* key : {"Address", "Name", "Location", "Model", "SNMP Version"}) keys.push_back(key + std::to_string(i));
  return keys;
}

const std::vector<std::string> kLastSelectedKeys = {"Last Selected IP", "Last Selected Name", "Last Selected Location",
                                                    "Last Selected Model", "Last Selected SNMP Version"};

class DiscoveryResults : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(ui_test::App(), nullptr);
    env.set("USER", "tester");
    g_nAppType = 141;
  }
  void TearDown() override { g_nAppType = 0; }

  std::string SettingsFile() const { return env.home() + "/.config/discovery/discovery.ini"; }

  // Runs the dialog: a run over `devices`, then `afterRun`.
  int RunDialog(const std::vector<FakeDevice>& devices, std::int32_t appType,
                const std::function<void(CDiscoveryLocal&)>& afterRun) {
    g_nAppType = appType;
    CDiscoveryLocal dialog;
    dialog.m_nAppType = appType;
    dialog.families.controllerSearch = engine::ControllerSearch::kAtStart;
    dialog.m_workerBackend = FakeNetwork(dialog, devices, false);
    return ui_test::RunModal<CDiscoveryLocal>(dialog, [&](CDiscoveryLocal& d) {
      SearchIpv4Only(d);
      ui_test::Click(&d, ids::kIdStartStop);
      ASSERT_TRUE(ui_test::WaitFor([&] { return !d.m_bDiscovering; }));
      ASSERT_EQ(d.m_listDevices->GetItemCount(), static_cast<int>(devices.size()));
      EXPECT_FALSE(d.IsItemEnabled(ids::kIdOk)) << "OK waits for a selected row";
      afterRun(d);
    });
  }

  testing_support::TempEnvironment env;
  MessageBoxRecorder boxes;
};

TEST_F(DiscoveryResults, OkWritesEveryRowAndTheSelectedOneAndDeviceTextsCannotBreakTheFile) {
  const std::string evilName = std::string("Evil\r\n[Other]\nAddress0=6.6.6.6\0tail", 35);
  const std::vector<FakeDevice> devices = {
      {"First", "127.0.0.1", "Hall", "M1", 1},
      {"Second", "127.0.0.2", "Lab\n[SNMP]", "M2", 3},
      {evilName, "127.0.0.3", "Roof", "M3", 1},
      {"Fourth", "127.0.0.4", "", "", 1},
      {" Fifth  ", "127.0.0.5", "  \"Cellar\" ", "M5 ", 1},
  };
  const int result = RunDialog(devices, 141, [](CDiscoveryLocal& d) {
    d.m_listDevices->SelectRow(2);
    ASSERT_TRUE(d.IsItemEnabled(ids::kIdOk));
    ui_test::Click(&d, ids::kIdOk);
  });
  EXPECT_EQ(result, ui::IDOK);

  std::vector<std::string> order;
  const IniSections sections = ParseSettingsFile(SettingsFile(), &order);
  EXPECT_EQ(order, std::vector<std::string>{"tester"});
  std::vector<std::string> expectedKeys = NumberedKeys(5);
  expectedKeys.insert(expectedKeys.end(), kLastSelectedKeys.begin(), kLastSelectedKeys.end());
  EXPECT_EQ(KeysOf(sections, "tester"), expectedKeys);

  EXPECT_EQ(ValueOf(sections, "tester", "Address0"), "127.0.0.1");
  EXPECT_EQ(ValueOf(sections, "tester", "Name2"), "Evil  [Other] Address0=6.6.6.6 tail");
  EXPECT_EQ(ValueOf(sections, "tester", "Location1"), "Lab [SNMP]");
  EXPECT_EQ(ValueOf(sections, "tester", "SNMP Version1"), "V3");
  EXPECT_EQ(ValueOf(sections, "tester", "SNMP Version0"), "V1/V2");
  EXPECT_EQ(ValueOf(sections, "tester", "Last Selected IP"), "127.0.0.3");
  EXPECT_EQ(ValueOf(sections, "tester", "Last Selected Name"), "Evil  [Other] Address0=6.6.6.6 tail");
  EXPECT_EQ(ValueOf(sections, "tester", "Last Selected Location"), "Roof");
  EXPECT_EQ(ValueOf(sections, "tester", "Last Selected Model"), "M3");
  EXPECT_EQ(ValueOf(sections, "tester", "Last Selected SNMP Version"), "V1/V2");
  // Surrounding spaces and quotes are cut: a plain INI reader and the
  // profile rules read the same value.
  EXPECT_EQ(ValueOf(sections, "tester", "Name4"), "Fifth");
  EXPECT_EQ(ValueOf(sections, "tester", "Location4"), "Cellar");
  EXPECT_EQ(ValueOf(sections, "tester", "Model4"), "M5");
  for (const auto& [key, value] : sections.at("tester"))
    EXPECT_EQ(platform::ReadProfileString(SettingsFile(), "tester", key), value) << key;
}

TEST_F(DiscoveryResults, OkRewritesTheUsersSectionAndKeepsTheCommunityOnlyForCommunityCheckingHosts) {
  LoadModule();
  struct Case {
    std::int32_t appType;
    bool keepsCommunity;
  };
  for (const Case& c : {Case{141, false}, Case{-1, true}}) {
    SCOPED_TRACE(c.appType);
    // An earlier OK left more rows and a selection; another section stays.
    ASSERT_TRUE(testing_support::WriteFile(SettingsFile(),
                                           "[other]\nkeep=1\n[tester]\nSNMPCommunityName=private\nAddress0=1.1.1.1\n"
                                           "Address7=7.7.7.7\nLast Selected IP=1.1.1.1\n"));
    RunDialog({{"Only", "127.0.0.9", "", "", 1}}, c.appType, [](CDiscoveryLocal& d) { d.accept(); });
    const IniSections sections = ParseSettingsFile(SettingsFile());
    std::vector<std::string> expected = NumberedKeys(1);
    if (c.keepsCommunity) expected.insert(expected.begin(), "SNMPCommunityName");
    EXPECT_EQ(KeysOf(sections, "tester"), expected);
    if (c.keepsCommunity) {
      EXPECT_EQ(ValueOf(sections, "tester", "SNMPCommunityName"), "private");
    }
    EXPECT_EQ(KeysOf(sections, "other"), std::vector<std::string>{"keep"});
  }
}

std::string Text(int number) { return util::LanguageLibrary(util::kDefaultLibrary).text(number); }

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

// A full disk during OK: the previous results and the community stay whole,
// the user is told, and the dialog stays open. The writer of one key at a
// time left part of the rows, no "Last Selected" keys and no word of it.
TEST_F(DiscoveryResults, FullDiskKeepsThePreviousResultsWholeAndTellsTheUser) {
  SmallFileSystem disk(env.root() + "/small");
  if (!disk.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here (needs root)";
  env.set("HOME", disk.folder());
  LoadModule();
  const std::string before =
      "[tester]\nSNMPCommunityName=private\nAddress0=10.0.0.1\nName0=Old\nLocation0=Hall\nModel0=M0\n"
      "SNMP Version0=V1/V2\nLast Selected IP=10.0.0.1\n";
  ASSERT_TRUE(testing_support::WriteFile(SettingsFile(), before));
  // The lock file is made now, while there is room.
  ASSERT_TRUE(platform::WritePrivateProfileString("tester", "Name0", "Old", SettingsFile()));
  ASSERT_EQ(testing_support::ReadFile(SettingsFile()), before);
  disk.FillLeaving(4096);  // room for a file of one page; the new results need two

  bool stayedOpen = false;
  g_nAppType = -1;
  CDiscoveryLocal dialog;
  dialog.m_nAppType = -1;
  dialog.families.controllerSearch = engine::ControllerSearch::kAtStart;
  dialog.m_workerBackend = FakeNetwork(dialog, ManyDevices(30, "new"), false);
  const int result = ui_test::RunModal<CDiscoveryLocal>(dialog, [&](CDiscoveryLocal& d) {
    SearchIpv4Only(d);
    ui_test::Click(&d, ids::kIdStartStop);
    ASSERT_TRUE(ui_test::WaitFor([&] { return !d.m_bDiscovering; }));
    d.m_listDevices->SelectRow(29);
    ui_test::Click(&d, ids::kIdOk);
    stayedOpen = d.isVisible();
    ui_test::Click(&d, ids::kIdCancel);
  });
  EXPECT_TRUE(stayedOpen);
  EXPECT_EQ(result, ui::IDCANCEL);
  EXPECT_EQ(testing_support::ReadFile(SettingsFile()), before) << "the previous results, whole";
  ASSERT_EQ(boxes.calls.size(), 1u);
  EXPECT_EQ(boxes.calls[0].text, Text(strings::kResultsNotSaved));
  EXPECT_EQ(boxes.calls[0].caption, Text(strings::kErrorCaption));
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(SettingsFile()).parent_path()))
    left.push_back(entry.path().filename().string());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"discovery.ini", "discovery.ini.lock"})) << "no temporary file left";
}

std::vector<discovery_dialog::DeviceRow> RowsOf(const std::vector<FakeDevice>& devices) {
  std::vector<discovery_dialog::DeviceRow> rows;
  for (const FakeDevice& d : devices) rows.push_back({d.name, d.address, "V1/V2", d.location, d.model});
  return rows;
}

// 250 rows, the community and a selection are one rewrite and one rename of
// the file, not 1 + 5 per row + 5 (each of which rewrote the whole file).
TEST(ResultsFile, TwoHundredFiftyRowsTakeOneRewrite) {
  testing_support::TempEnvironment env;
  const std::string folder = env.home() + "/.config/discovery", file = folder + "/discovery.ini";
  ASSERT_TRUE(testing_support::WriteFile(file, "[other]\nkeep=1\n[tester]\nAddress0=1.1.1.1\n"));
  const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(inotify_add_watch(watch, folder.c_str(), IN_MOVED_TO | IN_CREATE), 0);

  const auto rows = RowsOf(ManyDevices(250, "x"));
  ASSERT_TRUE(discovery_dialog::WriteResults(file, "tester", "private", rows, 249));

  int renamedIntoPlace = 0, created = 0;
  alignas(inotify_event) char buffer[64 * 1024];
  for (ssize_t got; (got = read(watch, buffer, sizeof buffer)) > 0;) {
    for (char* p = buffer; p < buffer + got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(p);
      const std::string name = event->len ? event->name : "";
      if ((event->mask & IN_MOVED_TO) && name == "discovery.ini") ++renamedIntoPlace;
      if ((event->mask & IN_CREATE) && name != "discovery.ini.lock") ++created;
      p += sizeof(inotify_event) + event->len;
    }
  }
  close(watch);
  EXPECT_EQ(renamedIntoPlace, 1);
  EXPECT_LE(created, 1) << "one temporary file at most";
  const IniSections sections = ParseSettingsFile(file);
  EXPECT_EQ(KeysOf(sections, "tester").size(), 1u + 5 * 250 + 5);
  EXPECT_EQ(ValueOf(sections, "tester", "Name249"), rows[249].name);
  EXPECT_EQ(ValueOf(sections, "tester", "Last Selected IP"), rows[249].address);
  EXPECT_EQ(KeysOf(sections, "other"), std::vector<std::string>{"keep"});
}

// A writer killed at any moment leaves either the whole old section or the
// whole new one; the writer of one key at a time left half lists. A kill in
// the moment between naming the new file and renaming it may leave that one
// file, which the next write removes.
TEST(ResultsFile, KilledWriterLeavesTheOldOrTheNewSectionWhole) {
  testing_support::TempEnvironment env;
  const std::string file = env.home() + "/.config/discovery/discovery.ini";
  std::filesystem::create_directories(env.home() + "/.config/discovery");
  const auto oldRows = RowsOf(ManyDevices(250, "old")), newRows = RowsOf(ManyDevices(250, "new"));
  const auto oldEntries = discovery_dialog::ResultEntries("private", oldRows, 3);
  const auto newEntries = discovery_dialog::ResultEntries("private", newRows, 7);
  for (int delayMs : {1, 2, 3, 5, 8, 13, 21}) {
    SCOPED_TRACE(delayMs);
    ASSERT_TRUE(discovery_dialog::WriteResults(file, "tester", "private", oldRows, 3));
    const pid_t writer = fork();
    if (writer == 0) {
      for (;;) discovery_dialog::WriteResults(file, "tester", "private", newRows, 7);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
    kill(writer, SIGKILL);
    waitpid(writer, nullptr, 0);

    const IniSections sections = ParseSettingsFile(file);
    ASSERT_EQ(sections.count("tester"), 1u);
    const auto& found = sections.at("tester");
    std::vector<std::pair<std::string, std::string>> entries(found.begin(), found.end());
    EXPECT_TRUE(entries == oldEntries || entries == newEntries)
        << entries.size() << " keys, neither the old section nor the new one";
    const auto names = [&] {
      std::set<std::string> left;
      for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(file).parent_path()))
        left.insert(entry.path().filename().string());
      return left;
    };
    EXPECT_LE(names().size(), 3u) << "at most the one file being renamed";
    ASSERT_TRUE(discovery_dialog::WriteResults(file, "tester", "private", oldRows, 3));
    EXPECT_EQ(names(), (std::set<std::string>{"discovery.ini", "discovery.ini.lock"})) << "no temporary copy left";
  }
}

TEST(ProfileSafeText, LineBreaksAndNulsBecomeSpacesSurroundingsGoAndLongTextsAreCut) {
  const std::string euro = "\xE2\x82\xAC";  // three bytes
  const std::pair<std::string, std::string> cases[] = {
      {"plain", "plain"},
      {"a\r\nb", "a  b"},
      {std::string("x\0y", 3), "x y"},
      {"[Section]", "[Section]"},
      {std::string(300, 'n'), std::string(259, 'n')},
      {std::string(258, 'n') + euro, std::string(258, 'n')},  // no half character at the cut
      // What the profile rules would keep only in quotes, which a plain INI
      // reader returns with the quotes.
      {"  Printer 7 ", "Printer 7"},
      {"\tLab\r\n", "Lab"},
      {"\"Room 1\"", "Room 1"},
      {" \" \"x\" \" ", "x"},
      {"say \"hi\"", "say \"hi\""},
      {"\"", "\""},
      {"   ", ""},
      {std::string(258, 'n') + " x", std::string(258, 'n')},
  };
  for (const auto& [text, safe] : cases) EXPECT_EQ(discovery_dialog::ProfileSafeText(text), safe);
}

TEST(LastDiscovered, HoldsEachAddressOnceAndAtMost1028Names) {
  testing_support::TempEnvironment env;
  const std::string path = "Software\\Discovery\\LastDiscovered";
  platform::RegKeyHolder key;
  ASSERT_EQ(platform::RegCreateKeyEx(platform::HKEY_CURRENT_USER, path, key.out()), platform::ERROR_SUCCESS);
  platform::RegSetString(key.get(), "stale", "x");
  const std::string longName(300, 'n');  // longer than a usual name buffer
  platform::RegSetString(key.get(), longName, "y");
  platform::RegSetString(key.get(), "0", "10.0.0.1");
  key.reset();

  std::vector<engine::DiscoveredAddress> found;
  for (int i = 0; i < 1030; ++i) found.push_back({-1, "fe80::" + std::to_string(i)});
  found.insert(found.begin() + 1, {-1, "FE80::0"});  // the first address again, in capitals
  ASSERT_TRUE(discovery_dialog::StoreLastDiscovered(path, found));

  ASSERT_EQ(platform::RegOpenKeyEx(platform::HKEY_CURRENT_USER, path, key.out()), platform::ERROR_SUCCESS);
  std::vector<platform::RegValue> values;
  platform::RegListValues(key.get(), values);
  ASSERT_EQ(values.size(), 1028u);
  std::string text;
  platform::RegGetString(key.get(), "0", text);
  EXPECT_EQ(text, "fe80::0");
  platform::RegGetString(key.get(), "1", text);
  EXPECT_EQ(text, "fe80::1");
  platform::RegGetString(key.get(), "1026", text);
  EXPECT_EQ(text, "fe80::1026");
  platform::RegGetString(key.get(), "1027", text);
  EXPECT_EQ(text, "fe80::1029") << "the last new address overwrites name 1027";
  EXPECT_NE(platform::RegGetString(key.get(), "stale", text), platform::ERROR_SUCCESS);
  EXPECT_NE(platform::RegGetString(key.get(), longName, text), platform::ERROR_SUCCESS);

  EXPECT_FALSE(discovery_dialog::StoreLastDiscovered("Software\\Nobody\\LastDiscovered", found));
  EXPECT_NE(platform::RegOpenKeyEx(platform::HKEY_CURRENT_USER, "Software\\Nobody", key.out()), platform::ERROR_SUCCESS);
}

}  // namespace
