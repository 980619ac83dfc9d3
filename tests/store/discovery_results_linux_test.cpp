// SPDX-License-Identifier: Apache-2.0
// What OK leaves for the host, written as Linux writes it: the user's section
// of the settings file in one atomic rewrite, and the "LastDiscovered" list
// in one transaction, whole after a writer is killed at any moment.
#include <signal.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <thread>

#include <gtest/gtest.h>

#include "platform/registry.h"
#include "store/discovery_results.h"
#include "tests/support/settings_file_reader.h"
#include "tests/support/temp_environment.h"

namespace {

using testing_support::IniSections;
using testing_support::KeysOf;
using testing_support::ParseSettingsFile;
using testing_support::ValueOf;

// `count` rows of long texts, told apart by `tag`.
std::vector<store::ResultRow> ManyRows(int count, const std::string& tag) {
  std::vector<store::ResultRow> rows;
  for (int i = 0; i < count; ++i) {
    const std::string n = std::to_string(i);
    rows.push_back({tag + " device number " + n + " with a long descriptive name", "127.0.0." + std::to_string(i + 1),
                    "V1/V2", tag + " location of device " + n, tag + " model " + n});
  }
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

  const auto rows = ManyRows(250, "x");
  ASSERT_TRUE(store::WriteResultsSection(file, "tester", "private", rows, 249));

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
  const auto oldRows = ManyRows(250, "old"), newRows = ManyRows(250, "new");
  const auto oldEntries = store::ResultEntries("private", oldRows, 3);
  const auto newEntries = store::ResultEntries("private", newRows, 7);
  for (int delayMs : {1, 2, 3, 5, 8, 13, 21}) {
    SCOPED_TRACE(delayMs);
    ASSERT_TRUE(store::WriteResultsSection(file, "tester", "private", oldRows, 3));
    const pid_t writer = fork();
    if (writer == 0) {
      for (;;) store::WriteResultsSection(file, "tester", "private", newRows, 7);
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
    ASSERT_TRUE(store::WriteResultsSection(file, "tester", "private", oldRows, 3));
    EXPECT_EQ(names(), (std::set<std::string>{"discovery.ini", "discovery.ini.lock"})) << "no temporary copy left";
  }
}

// A writer killed at any moment leaves the old list or the new one whole;
// the writer of one value at a time (a delete and an insert each) left part
// of a list.
TEST(LastDiscovered, KilledWriterLeavesTheOldListOrTheNewWhole) {
  testing_support::TempEnvironment env;
  const std::string path = "Software\\Discovery\\LastDiscovered";
  platform::RegKeyHolder key;
  ASSERT_EQ(platform::RegCreateKeyEx(platform::HKEY_CURRENT_USER, path, key.out()), platform::ERROR_SUCCESS);
  key.reset();
  const auto listOf = [](const std::string& prefix) {
    std::vector<std::string> list;
    for (int i = 0; i < 40; ++i) list.push_back(prefix + std::to_string(i));
    return list;
  };
  const auto oldList = listOf("10.0.0."), newList = listOf("10.9.9.");
  for (int delayMs : {2, 5, 9, 14, 20, 30, 45}) {
    SCOPED_TRACE(delayMs);
    ASSERT_TRUE(store::StoreLastDiscovered(path, oldList));
    const pid_t writer = fork();
    if (writer == 0) {
      for (;;) store::StoreLastDiscovered(path, newList);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
    kill(writer, SIGKILL);
    waitpid(writer, nullptr, 0);

    ASSERT_EQ(platform::RegOpenKeyEx(platform::HKEY_CURRENT_USER, path, key.out()), platform::ERROR_SUCCESS);
    std::vector<platform::RegValue> values;
    ASSERT_EQ(platform::RegListValues(key.get(), values), platform::ERROR_SUCCESS);
    key.reset();
    std::vector<std::string> stored;
    for (const platform::RegValue& value : values) {
      EXPECT_EQ(value.name, std::to_string(stored.size()));
      stored.emplace_back(reinterpret_cast<const char*>(value.data.data()));
    }
    EXPECT_TRUE(stored == oldList || stored == newList) << stored.size() << " values, neither list whole";
  }
}

}  // namespace
