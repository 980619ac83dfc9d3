// SPDX-License-Identifier: Apache-2.0
// `discovery reg` as an installer runs it: create a key, set and read back
// values, list them, and clear messages with exit code 1 when a key or a
// value is not there.
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/registry.h"
#include "tests/tools/reg_command_fixture.h"

namespace {

using reg_command_test::RegCommandTest;
using testing_support::ProgramResult;
using ::testing::UnorderedElementsAre;

// The lines of a listing, each without its end.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
    lines.push_back(text.substr(at, end - at));
  return lines;
}

TEST_F(RegCommandTest, CreatesAKeySetsAndReadsBackValues) {
  const std::string key = "HKCU\\" + base + "\\Vendor\\LastDiscovered";
  ASSERT_EQ(Reg({"add", key}).exitCode, 0);
  EXPECT_EQ(Reg({"set", key, "TimeOut", "--dword", "5000"}).exitCode, 0);
  EXPECT_EQ(Reg({"set", key, "Device0", "--sz", "198.18.0.10\tPrinter A"}).exitCode, 0);
  EXPECT_EQ(Reg({"set", key, "Mask", "--dword", "0xFFFFFFFF"}).exitCode, 0);

  ProgramResult number = Reg({"get", key, "timeout"});
  EXPECT_EQ(number.exitCode, 0) << number.err;
  EXPECT_EQ(number.out, "5000\n");
  EXPECT_EQ(Reg({"get", key, "DEVICE0"}).out, "198.18.0.10\tPrinter A\n");

  // One line per value, in the order the system enumerates them (the
  // order they were written on Linux, by name on Wine).
  ProgramResult list = Reg({"list", "hkcu\\" + base + "\\vendor\\lastdiscovered"});
  EXPECT_EQ(list.exitCode, 0) << list.err;
  EXPECT_THAT(Lines(list.out),
              UnorderedElementsAre("TimeOut\tREG_DWORD\t5000", "Device0\tREG_SZ\t198.18.0.10\\tPrinter A",
                                   "Mask\tREG_DWORD\t4294967295"));

  // What the tool wrote is what the library reads: a REG_SZ with its NUL.
  platform::RegKeyHolder opened;
  ASSERT_EQ(platform::RegOpenKeyEx(platform::HKEY_CURRENT_USER, base + "\\Vendor\\LastDiscovered", opened.out()),
            platform::ERROR_SUCCESS);
  platform::DWORD size = 0;
  ASSERT_EQ(platform::RegQueryValueEx(opened.get(), "Device0", nullptr, nullptr, &size), platform::ERROR_SUCCESS);
  EXPECT_EQ(size, std::string("198.18.0.10\tPrinter A").size() + 1);

  EXPECT_EQ(Reg({"del", key, "Device0"}).exitCode, 0);
  EXPECT_THAT(Lines(Reg({"list", key}).out),
              UnorderedElementsAre("TimeOut\tREG_DWORD\t5000", "Mask\tREG_DWORD\t4294967295"));

  // The machine's root is another.
  EXPECT_EQ(Reg({"add", "HKLM\\" + base + "\\Vendor"}).exitCode, 0);
  EXPECT_EQ(Reg({"list", "HKLM\\" + base + "\\Vendor"}).out, "");
  EXPECT_EQ(Reg({"list", "HKLM\\" + base + "\\Vendor\\LastDiscovered"}).exitCode, 1);
}

TEST_F(RegCommandTest, MissingKeysAndValuesAreClearFailures) {
  const std::string present = "HKCU\\" + base + "\\Vendor", missing = present + "\\Missing";
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  ASSERT_EQ(Reg({"add", present}).exitCode, 0);
  const Case cases[] = {
      {{"get", missing, "TimeOut"}, "key '" + missing + "' not found"},
      {{"list", missing}, "key '" + missing + "' not found"},
      {{"set", missing, "TimeOut", "--dword", "1"}, "key '" + missing + "' not found"},
      {{"del", missing, "TimeOut"}, "key '" + missing + "' not found"},
      {{"get", present, "NoValue"}, "value 'NoValue' not found in key '" + present + "'"},
      {{"del", present, "NoValue"}, "value 'NoValue' not found in key '" + present + "'"},
  };
  for (const Case& c : cases) {
    ProgramResult result = Reg(c.args);
    EXPECT_EQ(result.exitCode, 1) << c.args[0];
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    EXPECT_EQ(result.out, "");
  }
  // Reading never made the missing key.
  EXPECT_EQ(Reg({"list", missing}).exitCode, 1);
}

TEST_F(RegCommandTest, ArgumentsThatAreNotUnderstoodAreUsageErrors) {
  const std::string key = "HKCU\\" + base;
  ASSERT_EQ(Reg({"add", key}).exitCode, 0);
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"add"},
      {"add", "HKXX\\" + base},
      {"add", key + "\\New", "--sz", "x"},
      {"frobnicate", key},
      {"set", key, "X", "--dword", "-1"},
      {"set", key, "X", "--dword", "4294967296"},
      {"set", key, "X", "--dword", "12abc"},
      {"set", key, "X", "--binary", "00"},
      {"get", key},
  };
  for (const auto& args : cases) {
    ProgramResult result = Reg(args);
    EXPECT_EQ(result.exitCode, 2) << (args.empty() ? "(none)" : args[0]);
    EXPECT_NE(result.err.find("usage: discovery reg"), std::string::npos) << result.err;
  }
  EXPECT_EQ(Reg({"list", key}).out, "") << "a refused command writes nothing";
  EXPECT_EQ(Reg({"list", key + "\\New"}).exitCode, 1);
  ProgramResult help = Reg({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("discovery reg list"), std::string::npos);
}

}  // namespace
