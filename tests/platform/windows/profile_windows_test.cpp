// SPDX-License-Identifier: Apache-2.0
// Profile files on Windows as the hosts read them: a host program reading
// our settings file with GetPrivateProfileStringW gets every character, one
// reading it with GetPrivateProfileStringA gets the text in its code page;
// files that the system's own profile functions wrote read back as the host
// meant; a replace waits out a reader and otherwise leaves the file whole;
// writers in several processes lose nothing.
#include "platform/windows/windows_api.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "platform/profile.h"
#include "platform/windows/wide_text.h"
#include "tests/support/temp_environment.h"

namespace {

namespace fs = std::filesystem;
using platform::ToWide;

std::string Bytes(const std::string& file) {
  std::ifstream in(fs::path(ToWide(file)), std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// What an ANSI host holds for `utf8`: the text in the ANSI code page.
std::string InAnsiCodePage(const std::string& utf8) {
  const std::wstring wide = ToWide(utf8);
  std::string text(wide.size() * 4 + 1, '\0');
  const int length =
      WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, text.data(), static_cast<int>(text.size()), nullptr, nullptr);
  text.resize(length > 0 ? static_cast<size_t>(length - 1) : 0);
  return text;
}

struct HostRun {
  ::DWORD exitCode = 1;
  std::string output;
};

// Runs the test host profile_host.exe (beside this program) and collects its output.
HostRun RunHost(const std::vector<std::string>& args) {
  std::wstring command = L"\"" + ToWide(testing_support::BinaryDir()) + L"\\profile_host.exe\"";
  for (const std::string& arg : args) command += L" \"" + ToWide(arg) + L"\"";
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE readEnd = nullptr;
  HANDLE writeEnd = nullptr;
  HostRun run;
  if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) return run;
  SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = writeEnd;
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION process{};
  const bool started =
      CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process);
  CloseHandle(writeEnd);
  if (started) {
    char chunk[512];
    ::DWORD got = 0;
    while (ReadFile(readEnd, chunk, sizeof chunk, &got, nullptr) && got > 0) run.output.append(chunk, got);
    WaitForSingleObject(process.hProcess, INFINITE);
    GetExitCodeProcess(process.hProcess, &run.exitCode);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
  CloseHandle(readEnd);
  return run;
}

class ProfileWindowsTest : public ::testing::Test {
 protected:
  testing_support::TempEnvironment env;
  const std::string file = env.home() + "\\Discovery\\Discovery.ini";

  void SetUp() override { fs::create_directories(fs::path(ToWide(env.home() + "\\Discovery"))); }
};

// Device names as the results writer stores them, read back by a host
// process with each profile function.
TEST_F(ProfileWindowsTest, HostsReadOurTextsWithTheWideAndTheAnsiFunctions) {
  struct Case {
    const char* label;
    std::string section;
    std::string value;
  };
  const Case cases[] = {
      {"ascii", "Devices", "Lobby printer, 2nd floor"},
      {"latin", "J\xC3\xBCrgen", "B\xC3\xBCro \xC3\x89tage 2"},
      {"cjk", "Devices", "\xE6\x9D\xB1\xE4\xBA\xAC\xE3\x82\xAA\xE3\x83\x95\xE3\x82\xA3\xE3\x82\xB9"},
      {"beyond the basic plane", "Devices", "Printer \xF0\x9F\x96\xA8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ASSERT_TRUE(platform::WritePrivateProfileString(c.section.c_str(), "Name", c.value.c_str(), file));
    EXPECT_EQ(Bytes(file).substr(0, 2), "\xFF\xFE") << "UTF-16LE with a byte order mark";
    EXPECT_EQ(platform::ReadProfileString(file, c.section, "Name"), c.value);

    const HostRun wide = RunHost({"read-w", file, c.section, "Name"});
    EXPECT_EQ(wide.exitCode, 0u);
    EXPECT_EQ(wide.output, c.value) << "GetPrivateProfileStringW gets every character";
    const HostRun ansi = RunHost({"read-a", file, c.section, "Name"});
    EXPECT_EQ(ansi.exitCode, 0u);
    EXPECT_EQ(ansi.output, InAnsiCodePage(c.value)) << "GetPrivateProfileStringA gets its code page's text";
  }
  EXPECT_EQ(RunHost({"read-a", file, "Devices", "Name"}).output.substr(0, 7), "Printer");
}

// Files that hosts wrote with the system's functions: an ANSI one (no byte
// order mark), then the same file after our write and a wide host's write.
TEST_F(ProfileWindowsTest, FilesWrittenByTheSystemReadAsTheHostMeantThem) {
  const std::string word = "B\xC3\xBCro";
  ASSERT_TRUE(WritePrivateProfileStringA("SNMP", "Place", InAnsiCodePage(word).c_str(), file.c_str()));
  ASSERT_NE(Bytes(file).substr(0, 2), "\xFF\xFE") << "the system wrote a new file in the ANSI code page";
  EXPECT_EQ(platform::ReadProfileString(file, "SNMP", "Place"), platform::FromAnsi(InAnsiCodePage(word)))
      << "read in the ANSI code page, as the system reads it";

  ASSERT_TRUE(platform::WritePrivateProfileString("SNMP", "SNMPVersion", "13", file));
  EXPECT_EQ(RunHost({"read-w", file, "SNMP", "Place"}).output, word) << "our rewrite keeps the host's text";
  ASSERT_TRUE(WritePrivateProfileStringW(L"SNMP", L"Owner", L"\u6771\u4EAC", ToWide(file).c_str()));
  EXPECT_EQ(Bytes(file).substr(0, 2), "\xFF\xFE") << "the system keeps writing a UTF-16 file in UTF-16";
  EXPECT_EQ(platform::ReadProfileString(file, "SNMP", "Owner"), "\xE6\x9D\xB1\xE4\xBA\xAC");
  EXPECT_EQ(platform::GetPrivateProfileInt("SNMP", "SNMPVersion", 0, file), 13u);

  // A UTF-8 file with its byte order mark reads as UTF-8.
  testing_support::WriteFile(file, "\xEF\xBB\xBF[SNMP]\r\nPlace=" + word + "\r\n");
  EXPECT_EQ(platform::ReadProfileString(file, "SNMP", "Place"), word);
}

// A host reading the file at the moment of a replace holds it without
// sharing it for deletion: the replace waits for it, and when the reader
// never lets go, fails and leaves the old file and no temporary behind.
TEST_F(ProfileWindowsTest, AReplaceWaitsForAReaderAndOtherwiseLeavesTheFileWhole) {
  ASSERT_TRUE(platform::WritePrivateProfileString("SNMP", "SNMPVersion", "1", file));
  const std::string before = Bytes(file);
  struct Case {
    const char* label;
    int holdMs;
    bool written;
  };
  for (const Case c : {Case{"brief reader", 200, true}, Case{"reader that never lets go", 5000, false}}) {
    SCOPED_TRACE(c.label);
    HANDLE reader = CreateFileW(ToWide(file).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    std::thread release([&] {
      Sleep(static_cast<::DWORD>(c.holdMs));
      CloseHandle(reader);
    });
    const bool written = platform::WritePrivateProfileString("SNMP", "SNMPVersion", c.label, file) != 0;
    release.join();
    EXPECT_EQ(written, c.written);
    EXPECT_EQ(platform::ReadProfileString(file, "SNMP", "SNMPVersion"), c.written ? c.label : "1");
    if (!c.written) {
      EXPECT_EQ(Bytes(file), before);
    }
    for (const auto& entry : fs::directory_iterator(fs::path(ToWide(env.home() + "\\Discovery")))) {
      EXPECT_EQ(entry.path().filename().wstring().find(L".tmp-"), std::wstring::npos) << entry.path().string();
    }
    ASSERT_TRUE(platform::WritePrivateProfileString("SNMP", "SNMPVersion", "1", file));
  }
}

TEST_F(ProfileWindowsTest, ATemporaryThatAKilledWriterLeftIsRemovedByTheNextWriter) {
  const std::string left = file + ".tmp-Ab12Cd";
  const std::string notOurs = file + ".tmp-short";
  testing_support::WriteFile(left, "half a file");
  testing_support::WriteFile(notOurs, "someone else's");
  ASSERT_TRUE(platform::WritePrivateProfileString("SNMP", "SNMPVersion", "3", file));
  EXPECT_FALSE(fs::exists(fs::path(ToWide(left))));
  EXPECT_TRUE(fs::exists(fs::path(ToWide(notOurs))));
}

TEST_F(ProfileWindowsTest, WritersInSeveralProcessesLoseNothing) {
  constexpr int kWriters = 4;
  constexpr int kKeys = 15;
  std::vector<std::thread> writers;
  std::vector<HostRun> runs(kWriters);
  for (int w = 0; w < kWriters; ++w)
    writers.emplace_back([&, w] { runs[w] = RunHost({"write", file, "Devices", "w" + std::to_string(w) + "k", std::to_string(kKeys)}); });
  for (std::thread& writer : writers) writer.join();
  for (const HostRun& run : runs) EXPECT_EQ(run.exitCode, 0u);
  for (int w = 0; w < kWriters; ++w) {
    for (int k = 0; k < kKeys; ++k) {
      const std::string key = "w" + std::to_string(w) + "k" + std::to_string(k);
      EXPECT_EQ(platform::ReadProfileString(file, "Devices", key), key);
    }
  }
}

}  // namespace
