// SPDX-License-Identifier: Apache-2.0
// The registry hives as hosts and installers use them: keys that must exist
// before they can be opened, names without case, byte-exact strings, values
// in insertion order, bad hive files, and writers in several processes.
#include "platform/registry.h"

#include <cstring>
#include <filesystem>
#include <set>

#include <unistd.h>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include "platform/locations.h"
#include "tests/support/temp_environment.h"

namespace {

using namespace platform;
namespace fs = std::filesystem;

// Runs the registry calls against hive files kept in a temporary environment and checks status
// codes, sizes and stored bytes. A test usually makes a key with Create, writes through one
// handle, then reads back through another handle or lists the key with Names, so that what it sees
// comes from the hive and not from one handle's state. Other tests replace the hive file itself
// with empty, damaged or misplaced contents. The last one forks two writers that share a hive, and
// counts what they leave behind.
class RegistryTest : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture object for each test, so this is constructed again before each
  // body. The first test depends on that: it expects that no hive file exists yet.
  testing_support::TempEnvironment env;

  // Uses EXPECT and not ASSERT because a fatal assertion expands to a plain return, which does not
  // compile in a function that returns a value. After a failure the caller still gets the holder,
  // so the test goes on with whatever it contains. Callers that drop the result only need the key
  // to exist in the hive.
  RegKeyHolder Create(const std::string& path, HKEY root = HKEY_CURRENT_USER) {
    RegKeyHolder key;
    EXPECT_EQ(RegCreateKeyEx(root, path, key.out()), ERROR_SUCCESS) << path;
    return key;
  }

  // Walks the indexes from 0 until ERROR_NO_MORE_ITEMS, so the result has the hive's enumeration
  // order. Any other error is recorded and ends the loop, which would otherwise have no end if the
  // error repeated at each index.
  static std::vector<std::string> Names(HKEY key) {
    std::vector<std::string> names;
    for (DWORD i = 0;; ++i) {
      char name[256];
      // Set again in each round because the call overwrites it: it goes in as the buffer's
      // capacity and comes back as the name's length. Left alone, a short name would shrink the
      // capacity offered to the next one.
      DWORD size = sizeof name;
      LONG status = RegEnumValue(key, i, name, &size, nullptr, nullptr, nullptr);
      if (status == ERROR_NO_MORE_ITEMS) break;
      EXPECT_EQ(status, ERROR_SUCCESS);
      if (status != ERROR_SUCCESS) break;
      // On success the reported length leaves out the terminating NUL.
      EXPECT_EQ(size, std::strlen(name));
      names.emplace_back(name);
    }
    return names;
  }
};

TEST_F(RegistryTest, OpeningAMissingKeyFailsAndCreatesNothing) {
  const std::string hive = UserHiveFile();
  RegKeyHolder key;
  EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Vendor\\LastDiscovered", key.out()), ERROR_FILE_NOT_FOUND);
  EXPECT_FALSE(key);
  EXPECT_FALSE(fs::exists(hive)) << "a failed open must not create the hive file";
  EXPECT_FALSE(fs::exists(fs::path(hive).parent_path()));

  // Reads on the root of a hive without a file find nothing and make nothing.
  std::string text;
  EXPECT_EQ(RegGetString(HKEY_CURRENT_USER, "Anything", text), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegDeleteValue(HKEY_CURRENT_USER, "Anything"), ERROR_FILE_NOT_FOUND);
  EXPECT_FALSE(fs::exists(hive));

  // In an existing hive, a missing key (and a missing child of an existing
  // key) stays missing after the failed open.
  Create("Software\\Vendor");
  ASSERT_TRUE(fs::exists(hive));
  // The second round is the real check: had a failed open created the key, the same open would now
  // succeed.
  for (int attempt = 0; attempt < 2; ++attempt) {
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Vendor\\LastDiscovered", key.out()), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Other", key.out()), ERROR_FILE_NOT_FOUND);
  }
  EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Vendor", key.out()), ERROR_SUCCESS);
}

TEST_F(RegistryTest, CreatingAKeyCreatesItsParentsAndOpensBelowAnOpenKey) {
  RegKeyHolder leaf = Create("Software\\Vendor\\Discovery\\Settings");
  RegKeyHolder middle;
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Vendor", middle.out()), ERROR_SUCCESS);
  RegKeyHolder below;
  // The path is relative to the open key. The value is written through this handle and read
  // through leaf, which shows that both lead to the same key.
  ASSERT_EQ(RegOpenKeyEx(middle.get(), "Discovery\\Settings", below.out()), ERROR_SUCCESS);
  ASSERT_EQ(RegSetDword(below.get(), "TimeOut", 5000), ERROR_SUCCESS);
  DWORD value = 0;
  EXPECT_EQ(RegGetDword(leaf.get(), "TimeOut", value), ERROR_SUCCESS);
  EXPECT_EQ(value, 5000u);
  // Doubled and trailing separators name the same key.
  RegKeyHolder same;
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\\\Vendor\\Discovery\\Settings\\", same.out()), ERROR_SUCCESS);
  EXPECT_EQ(RegGetDword(same.get(), "TimeOut", value), ERROR_SUCCESS);
}

TEST_F(RegistryTest, KeyAndValueNamesCompareWithoutCase) {
  RegKeyHolder written = Create("Software\\Vendor\\App");
  ASSERT_EQ(RegSetString(written.get(), "CommunityName", "public"), ERROR_SUCCESS);

  RegKeyHolder read;
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "SOFTWARE\\vendor\\aPP", read.out()), ERROR_SUCCESS);
  std::string text;
  EXPECT_EQ(RegGetString(read.get(), "COMMUNITYNAME", text), ERROR_SUCCESS);
  EXPECT_EQ(text, "public");

  // Writing under another spelling replaces the value; the first spelling stays.
  ASSERT_EQ(RegSetString(read.get(), "communityname", "private"), ERROR_SUCCESS);
  EXPECT_EQ(Names(written.get()), std::vector<std::string>{"CommunityName"});
  EXPECT_EQ(RegGetString(written.get(), "CommunityName", text), ERROR_SUCCESS);
  EXPECT_EQ(text, "private");

  RegKeyHolder again;
  // Creating a key that exists under another spelling opens it. A separate key would have no
  // values, so the name listed next tells the two apart.
  EXPECT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "software\\VENDOR\\app", again.out()), ERROR_SUCCESS);
  EXPECT_EQ(Names(again.get()), std::vector<std::string>{"CommunityName"});
}

TEST_F(RegistryTest, StringValuesReadBackByteExact) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  // Cases with a NUL give their length, since a string built from a plain literal stops at the
  // first NUL: "public" and its terminator make 7 bytes. The UTF-8 literal is split because the c
  // of "che" is a hex digit and would be read as part of the \xBC escape. The last name holds a
  // quote and SQL text, and must be found again as an ordinary name.
  const Case cases[] = {
      {"WithTerminator", std::string("public\0", 7)},
      {"WithoutTerminator", "public"},
      {"EmptyWithTerminator", std::string("\0", 1)},
      {"Empty", ""},
      {"Utf8AndNulInside", std::string("K\xC3\xBC" "che\0x\0", 8)},
      {"Quote'; DROP TABLE reg_values; --", "it's \"quoted\""},
  };
  RegKeyHolder key = Create("Software\\Strings");
  for (const Case& c : cases)
    ASSERT_EQ(RegSetValueEx(key.get(), c.name, REG_SZ, reinterpret_cast<const BYTE*>(c.bytes.data()),
                            static_cast<DWORD>(c.bytes.size())),
              ERROR_SUCCESS)
        << c.name;

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DWORD type = REG_NONE, size = 0;
    // With no data buffer the call succeeds and reports only type and size.
    ASSERT_EQ(RegQueryValueEx(key.get(), c.name, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_SZ);
    EXPECT_EQ(size, c.bytes.size());
    // Four spare bytes follow the value, filled with a marker. For the 6 bytes of "public" the
    // buffer has 10, and data[6] must still be 0xEE. The spare bytes also keep data[cb] in range
    // for the empty value, where cb is 0.
    std::vector<BYTE> data(size + 4, 0xEE);
    DWORD cb = static_cast<DWORD>(data.size());
    ASSERT_EQ(RegQueryValueEx(key.get(), c.name, nullptr, data.data(), &cb), ERROR_SUCCESS);
    EXPECT_EQ(cb, c.bytes.size());
    EXPECT_EQ(std::string(data.begin(), data.begin() + cb), c.bytes);
    EXPECT_EQ(data[cb], 0xEE) << "nothing is written past the stored bytes";
  }
  // The text form stops at the first NUL, as a C string in the buffer would.
  std::string text;
  ASSERT_EQ(RegGetString(key.get(), "Utf8AndNulInside", text), ERROR_SUCCESS);
  EXPECT_EQ(text, "K\xC3\xBC" "che");
}

TEST_F(RegistryTest, QueryReportsSizesAndRefusesShortBuffers) {
  RegKeyHolder key = Create("Software\\Sizes");
  ASSERT_EQ(RegSetString(key.get(), "Name", "0123456789"), ERROR_SUCCESS);  // 11 bytes with NUL
  BYTE data[8];
  DWORD cb = sizeof data;
  // The 8 byte buffer is too short, so cb changes from the capacity, 8, to the size needed, 11.
  EXPECT_EQ(RegQueryValueEx(key.get(), "Name", nullptr, data, &cb), ERROR_MORE_DATA);
  EXPECT_EQ(cb, 11u);
  // A buffer without a size pointer is refused, as the call has no way to learn its capacity.
  EXPECT_EQ(RegQueryValueEx(key.get(), "Name", nullptr, data, nullptr), ERROR_INVALID_PARAMETER);
  std::string text;
  // The limit counts the terminator: ten characters and the NUL need 11, so 10 is refused and 11
  // is enough.
  EXPECT_EQ(RegGetString(key.get(), "Name", text, 10), ERROR_MORE_DATA);
  EXPECT_EQ(RegGetString(key.get(), "Name", text, 11), ERROR_SUCCESS);
  EXPECT_EQ(text, "0123456789");

  DWORD number = 0;
  // A value of the wrong type is not converted, and its error differs from that of a missing
  // value.
  EXPECT_EQ(RegGetDword(key.get(), "Name", number), ERROR_UNSUPPORTED_TYPE);
  EXPECT_EQ(RegGetDword(key.get(), "Missing", number), ERROR_FILE_NOT_FOUND);
  ASSERT_EQ(RegSetDword(key.get(), "Count", 0xFFFFFFFFu), ERROR_SUCCESS);
  EXPECT_EQ(RegGetString(key.get(), "Count", text), ERROR_UNSUPPORTED_TYPE);
  EXPECT_EQ(RegGetDword(key.get(), "Count", number), ERROR_SUCCESS);
  EXPECT_EQ(number, 0xFFFFFFFFu);
}

TEST_F(RegistryTest, ValuesEnumerateInInsertionOrder) {
  RegKeyHolder key = Create("Software\\Vendor\\LastDiscovered");
  for (const char* name : {"Zeta", "alpha", "Mid", "beta"}) ASSERT_EQ(RegSetString(key.get(), name, name), ERROR_SUCCESS);
  // An overwrite keeps the place; a deleted and re-added value goes last.
  ASSERT_EQ(RegSetDword(key.get(), "ALPHA", 7), ERROR_SUCCESS);
  ASSERT_EQ(RegDeleteValue(key.get(), "zeta"), ERROR_SUCCESS);
  ASSERT_EQ(RegSetString(key.get(), "Zeta", "again"), ERROR_SUCCESS);
  // The list goes from Zeta, alpha, Mid, beta to alpha, Mid, beta when zeta is deleted, and the
  // new Zeta joins at the end. ALPHA changed the data of alpha but neither its place nor its
  // spelling.
  EXPECT_EQ(Names(key.get()), (std::vector<std::string>{"alpha", "Mid", "beta", "Zeta"}));

  // Type and data come with the name; short buffers say how much is needed.
  char name[4];
  DWORD nameSize = sizeof name;
  // "Mid" and its NUL fill the 4 bytes exactly.
  EXPECT_EQ(RegEnumValue(key.get(), 1, name, &nameSize, nullptr, nullptr, nullptr), ERROR_SUCCESS);
  EXPECT_STREQ(name, "Mid");
  nameSize = sizeof name;
  EXPECT_EQ(RegEnumValue(key.get(), 0, name, &nameSize, nullptr, nullptr, nullptr), ERROR_MORE_DATA);
  // When the buffer is too short the size does count the NUL: 5 letters of "alpha" and 1 make 6.
  EXPECT_EQ(nameSize, 6u);
  DWORD type = 0, value = 0, cb = sizeof value;
  // Index 0 is alpha, which the overwrite turned from a string into the number 7.
  EXPECT_EQ(RegEnumValue(key.get(), 0, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(&value), &cb), ERROR_SUCCESS);
  EXPECT_EQ(type, REG_DWORD);
  EXPECT_EQ(value, 7u);
  BYTE small[2];
  cb = sizeof small;
  EXPECT_EQ(RegEnumValue(key.get(), 3, nullptr, nullptr, &type, small, &cb), ERROR_MORE_DATA);
  // Index 3 is Zeta, whose "again" takes 5 bytes and a NUL.
  EXPECT_EQ(cb, 6u);
  EXPECT_EQ(RegEnumValue(key.get(), 4, nullptr, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);

  std::vector<RegValue> values;
  ASSERT_EQ(RegListValues(key.get(), values), ERROR_SUCCESS);
  ASSERT_EQ(values.size(), 4u);
  EXPECT_EQ(values[3].name, "Zeta");
  EXPECT_EQ(std::string(values[3].data.begin(), values[3].data.end()), std::string("again\0", 6));

  EXPECT_EQ(RegDeleteValue(key.get(), "zeta"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteValue(key.get(), "zeta"), ERROR_FILE_NOT_FOUND);
}

// Replacing a key's values: the new list in its order, by the rules of
// single writes (a name given twice keeps its first place and its last
// data); a bad value or a key that went refuses the whole list and leaves
// the old values.
TEST_F(RegistryTest, ReplacingAllValuesFollowsTheSingleWriteRulesOrWritesNothing) {
  RegKeyHolder key = Create("Software\\Vendor\\LastDiscovered");
  // Stores the bytes as given, without a terminator.
  const auto text = [](const std::string& name, const std::string& data) {
    return RegValue{name, REG_SZ, std::vector<BYTE>(data.begin(), data.end())};
  };
  ASSERT_EQ(RegSetString(key.get(), "old", "x"), ERROR_SUCCESS);
  // "B" matches "b", so the third entry replaces the data of the first and adds no value: b holds
  // "3", then comes A. The earlier "old" is gone.
  ASSERT_EQ(RegReplaceValues(key.get(), {text("b", "1"), text("A", "2"), text("B", "3")}), ERROR_SUCCESS);
  EXPECT_EQ(Names(key.get()), (std::vector<std::string>{"b", "A"}));
  std::string data;
  ASSERT_EQ(RegGetString(key.get(), "b", data), ERROR_SUCCESS);
  EXPECT_EQ(data, "3");

  // Two bytes, where a REG_DWORD takes four.
  const RegValue shortDword{"n", REG_DWORD, {1, 2}};
  // The valid "c" stands before the bad entry, so the unchanged names show that nothing was
  // written ahead of the refusal.
  EXPECT_EQ(RegReplaceValues(key.get(), {text("c", "4"), shortDword}), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(Names(key.get()), (std::vector<std::string>{"b", "A"}));

  EXPECT_EQ(RegReplaceValues(key.get(), {}), ERROR_SUCCESS);
  EXPECT_TRUE(Names(key.get()).empty());
}

TEST_F(RegistryTest, UserAndMachineHivesAreSeparateFilesThatFollowTheEnvironment) {
  RegKeyHolder user = Create("Software\\Vendor");
  RegKeyHolder machine = Create("Software\\Vendor", HKEY_LOCAL_MACHINE);
  ASSERT_EQ(RegSetDword(user.get(), "TimeOut", 1), ERROR_SUCCESS);
  ASSERT_EQ(RegSetDword(machine.get(), "TimeOut", 2), ERROR_SUCCESS);
  DWORD value = 0;
  EXPECT_EQ(RegGetDword(user.get(), "TimeOut", value), ERROR_SUCCESS);
  EXPECT_EQ(value, 1u);
  EXPECT_EQ(RegGetDword(machine.get(), "TimeOut", value), ERROR_SUCCESS);
  EXPECT_EQ(value, 2u);
  EXPECT_EQ(RegHiveFile(HKEY_CURRENT_USER), env.configHome() + "/discovery/registry.db");
  EXPECT_EQ(RegHiveFile(HKEY_LOCAL_MACHINE), env.machineDir() + "/registry.db");
  // A key below the root reports the file of the hive it was opened in.
  EXPECT_EQ(RegHiveFile(machine.get()), env.machineDir() + "/registry.db");
  EXPECT_TRUE(fs::exists(env.machineDir() + "/registry.db"));

  // An explicit hive file wins over the folder.
  env.set("DISCOVERY_USER_HIVE", env.root() + "/elsewhere.db");
  RegKeyHolder moved;
  // The predefined root looks up its file again at this call and now finds the new path, where no
  // hive exists.
  EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Vendor", moved.out()), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegGetDword(user.get(), "TimeOut", value), ERROR_SUCCESS) << "an open key stays in its hive";
}

// An empty file is a database without tables: its root exists, with no values.
TEST_F(RegistryTest, TheRootOfAnEmptyHiveFileHasNoValues) {
  ASSERT_TRUE(testing_support::WriteFile(UserHiveFile(), ""));
  std::string text;
  EXPECT_EQ(RegGetString(HKEY_CURRENT_USER, "Anything", text), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegEnumValue(HKEY_CURRENT_USER, 0, nullptr, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);
  // Starts with one element, so the empty result shows that the call clears old contents.
  std::vector<RegValue> values{RegValue{}};
  EXPECT_EQ(RegListValues(HKEY_CURRENT_USER, values), ERROR_SUCCESS);
  EXPECT_TRUE(values.empty());
  RegKeyHolder key;
  EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software", key.out()), ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryTest, AHiveFileThatIsNotADatabaseIsAnErrorNotACrash) {
  RegKeyHolder good = Create("Software\\Vendor");
  ASSERT_EQ(RegSetString(good.get(), "Name", "value"), ERROR_SUCCESS);
  // Lets go of the key before the file is read and overwritten.
  good.reset();
  const std::string hive = UserHiveFile();
  const std::string valid = testing_support::ReadFile(hive);

  struct Case {
    const char* what;
    std::string contents;
  };
  // The last two cases are cut from the real hive saved above. The final one keeps its first 100
  // bytes and its full length, so only the contents after the header are wrong.
  const Case cases[] = {
      {"text", "[Settings]\nthis is an INI file, not a hive\n"},
      {"binary garbage", std::string(4096, '\xA5')},
      {"truncated database", valid.substr(0, 200)},
      {"database header and garbage", valid.substr(0, 100) + std::string(valid.size() - 100, '\x5A')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(testing_support::WriteFile(hive, c.contents));
    RegKeyHolder key;
    // The loop does not fix which error a damaged file gives, but the later calls must all return
    // this same one.
    LONG open = RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Vendor", key.out());
    EXPECT_NE(open, ERROR_SUCCESS);
    EXPECT_NE(open, ERROR_FILE_NOT_FOUND) << "a broken hive is not an empty one";
    EXPECT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\New", key.out()), open);
    EXPECT_EQ(RegSetDword(HKEY_CURRENT_USER, "Value", 1), open);
    std::string text;
    EXPECT_EQ(RegGetString(HKEY_CURRENT_USER, "Value", text), open);
    EXPECT_EQ(testing_support::ReadFile(hive), c.contents) << "the file is left as it was";
  }
  ASSERT_TRUE(testing_support::WriteFile(hive, "not a database"));
  RegKeyHolder key;
  EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software", key.out()), ERROR_BADDB);

  // A folder where the file should be.
  fs::remove(hive);
  fs::create_directories(hive);
  EXPECT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software", key.out()), ERROR_BADDB);
}

TEST_F(RegistryTest, TwoProcessesWritingAtOnceLoseNothing) {
  constexpr int kValuesPerProcess = 500;
  // Both writers start on a hive that already exists, as they would in use.
  Create("Software\\Shared");
  // Serves as a starting gate: the children block in read until the last write end is closed, then
  // both get end of file.
  int start[2];
  ASSERT_EQ(pipe(start), 0);
  std::vector<pid_t> children;
  for (int writer = 0; writer < 2; ++writer) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // Without this the child would hold a write end itself, and its own read would never see end
      // of file.
      close(start[1]);
      char go;
      if (read(start[0], &go, 1) != 0) _exit(3);  // released together when the pipe closes
      RegKeyHolder key;
      // Each child opens its own key after the fork, so no handle is shared between the processes.
      if (RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Shared", key.out()) != ERROR_SUCCESS) _exit(2);
      for (int i = 0; i < kValuesPerProcess; ++i) {
        const std::string name = "w" + std::to_string(writer) + "_" + std::to_string(i);
        // The number encodes writer and index, so a mixed-up value shows: writer 1 at index 7
        // stores 100007.
        if (RegSetDword(key.get(), name, static_cast<DWORD>(writer * 100000 + i)) != ERROR_SUCCESS) _exit(1);
      }
      // Ends the child without returning into GoogleTest or running the destructors of objects
      // copied from the parent, such as env. The codes tell the parent what failed: 3 the gate, 2
      // the open, 1 a write.
      _exit(0);
    }
    children.push_back(pid);
  }
  close(start[0]);
  // Closes the last write end, which releases both children.
  close(start[1]);
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // The exit code means something only if the child ended by itself and not by a signal.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "a writer failed";
  }

  RegKeyHolder key;
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Shared", key.out()), ERROR_SUCCESS);
  std::vector<RegValue> values;
  ASSERT_EQ(RegListValues(key.get(), values), ERROR_SUCCESS);
  EXPECT_EQ(values.size(), 2u * kValuesPerProcess);
  std::set<std::string> names;
  // A set drops repeats, so 1000 names here as well as 1000 values rule out a value listed twice
  // in place of a lost one.
  for (const RegValue& value : values) names.insert(value.name);
  for (int writer = 0; writer < 2; ++writer)
    for (int i = 0; i < kValuesPerProcess; ++i) {
      const std::string name = "w" + std::to_string(writer) + "_" + std::to_string(i);
      DWORD number = 0;
      ASSERT_EQ(RegGetDword(key.get(), name, number), ERROR_SUCCESS) << name;
      EXPECT_EQ(number, static_cast<DWORD>(writer * 100000 + i));
    }
  EXPECT_EQ(names.size(), 2u * kValuesPerProcess);
}

}  // namespace
