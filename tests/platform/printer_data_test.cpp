// SPDX-License-Identifier: Apache-2.0
// Printer data of a printer handle: the handle names a CUPS destination whose
// options are the values; GetPrinterData's size and error rules.
#include "platform/printer_data.h"

#include <chrono>
#include <cstring>

#include <fcntl.h>

#include <filesystem>

#include <signal.h>

#include <thread>

#include <unistd.h>

#include <cups/cups.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>

#include "tests/support/temp_environment.h"

namespace {

using namespace platform;

class PrinterDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = SetPrinterDestinationLookup([](const std::string& name) -> std::optional<std::string> {
      if (name == "Office_Printer") return std::string("community=private location='Floor 2' printer-is-shared=false");
      return std::nullopt;
    });
  }
  void TearDown() override { SetPrinterDestinationLookup(previous_); }

 private:
  PrinterDestinationLookup previous_;
};

TEST_F(PrinterDataTest, ReadsAnOptionOfTheNamedDestination) {
  BYTE data[32];
  DWORD needed = 0;
  ASSERT_EQ(GetPrinterData("Office_Printer", "Community", data, sizeof data, &needed), ERROR_SUCCESS);
  EXPECT_STREQ(reinterpret_cast<char*>(data), "private");
  EXPECT_EQ(needed, 8u);
  ASSERT_EQ(GetPrinterData("Office_Printer", "location", data, sizeof data, &needed), ERROR_SUCCESS);
  EXPECT_STREQ(reinterpret_cast<char*>(data), "Floor 2");
}

TEST_F(PrinterDataTest, SizeAndErrorRules) {
  BYTE data[8];
  std::memset(data, 'x', sizeof data);
  DWORD needed = 0;
  EXPECT_EQ(GetPrinterData("Office_Printer", "community", data, 7, &needed), ERROR_MORE_DATA);
  EXPECT_EQ(needed, 8u);
  EXPECT_EQ(data[0], 'x') << "nothing is copied when it does not fit";
  EXPECT_EQ(GetPrinterData("Office_Printer", "community", nullptr, 0, &needed), ERROR_MORE_DATA);
  EXPECT_EQ(GetPrinterData("Office_Printer", "NoSuchValue", data, sizeof data, &needed), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(GetPrinterData("Unknown_Printer", "community", data, sizeof data, &needed), ERROR_INVALID_HANDLE);
  EXPECT_EQ(GetPrinterData("", "community", data, sizeof data, &needed), ERROR_INVALID_HANDLE);
  EXPECT_EQ(GetPrinterData(nullptr, "community", data, sizeof data, &needed), ERROR_INVALID_HANDLE);
}

// A real cupsd with a server root of its own, listening on a socket in the
// test's folder, with one raw queue "Office".
class CupsServer {
 public:
  explicit CupsServer(const std::string& folder) : folder_(folder) {
    std::filesystem::create_directories(folder_ + "/root");
    for (const char* sub : {"cache", "state", "spool", "log"}) std::filesystem::create_directories(folder_ + "/" + sub);
    testing_support::WriteFile(folder_ + "/root/cupsd.conf",
                               "Listen " + socket() + "\nLogLevel warn\nBrowsing No\nWebInterface No\n"
                               "DefaultAuthType None\n<Location />\nOrder allow,deny\nAllow all\n</Location>\n");
    testing_support::WriteFile(folder_ + "/root/cups-files.conf",
                               "ServerRoot " + folder_ + "/root\nCacheDir " + folder_ + "/cache\nStateDir " + folder_ +
                                   "/state\nRequestRoot " + folder_ + "/spool\nTempDir " + folder_ + "/spool\n"
                                   "ErrorLog " + folder_ + "/log/error_log\nAccessLog " + folder_ + "/log/access_log\n"
                                   "PageLog " + folder_ + "/log/page_log\nSandboxing Relaxed\n");
    testing_support::WriteFile(folder_ + "/root/printers.conf",
                               "<Printer Office>\nInfo Office printer\nLocation Floor 2\n"
                               "DeviceURI socket://127.0.0.1:9\nState Idle\nAccepting Yes\nShared No\n</Printer>\n");
  }
  ~CupsServer() { Stop(); }

  static bool Installed() { return access(kCupsd, X_OK) == 0; }
  std::string socket() const { return folder_ + "/cups.sock"; }

  // Starts cupsd in the foreground and waits until its socket accepts.
  bool Start() {
    pid_ = fork();
    if (pid_ == 0) {
      const std::string config = folder_ + "/root/cupsd.conf", files = folder_ + "/root/cups-files.conf";
      const int null = open("/dev/null", O_RDWR);
      dup2(null, 1);
      dup2(null, 2);
      execl(kCupsd, kCupsd, "-f", "-c", config.c_str(), "-s", files.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    for (int i = 0; i < 200; ++i) {
      const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      std::strncpy(address.sun_path, socket().c_str(), sizeof address.sun_path - 1);
      const bool up = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
      close(fd);
      if (up) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  // Stops cupsd and leaves its socket file behind, as a crashed server does.
  void Stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  static constexpr const char* kCupsd = "/usr/sbin/cupsd";
  std::string folder_;
  pid_t pid_ = -1;
};

// Points CUPS at `server` (a socket path); CUPS keeps its server per thread
// once asked, so it is told again.
void UseCupsServer(testing_support::TempEnvironment& env, const std::string& server) {
  env.set("CUPS_SERVER", server);
  cupsSetServer(nullptr);
}

// A print server that cannot be asked says nothing about the handle: it is
// "unreadable", never "invalid". Only a server that answers that it has no
// such destination makes a handle invalid.
TEST(PrinterDataCups, UnknownDestinationIsInvalidAndAnUnreachableServerIsUnreadable) {
  testing_support::TempEnvironment env;
  BYTE data[64];
  DWORD needed = 0;

  UseCupsServer(env, env.runtimeDir() + "/no-cupsd.sock");
  EXPECT_EQ(GetPrinterData("Office", "printer-location", data, sizeof data, &needed), RPC_S_SERVER_UNAVAILABLE)
      << "no server running";

  if (!CupsServer::Installed()) GTEST_SKIP() << "cupsd is not installed (Debian package cups)";
  CupsServer server(env.root() + "/cups");
  ASSERT_TRUE(server.Start());
  UseCupsServer(env, server.socket());
  ASSERT_EQ(GetPrinterData("Office", "printer-location", data, sizeof data, &needed), ERROR_SUCCESS);
  EXPECT_STREQ(reinterpret_cast<char*>(data), "Floor 2");
  EXPECT_EQ(GetPrinterData("Office", "community", data, sizeof data, &needed), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(GetPrinterData("No_Such_Queue", "community", data, sizeof data, &needed), ERROR_INVALID_HANDLE);

  server.Stop();
  EXPECT_EQ(GetPrinterData("Office", "printer-location", data, sizeof data, &needed), RPC_S_SERVER_UNAVAILABLE)
      << "stopped server";
  EXPECT_EQ(GetPrinterData("No_Such_Queue", "community", data, sizeof data, &needed), RPC_S_SERVER_UNAVAILABLE)
      << "stopped server";
}

}  // namespace
