// SPDX-License-Identifier: Apache-2.0
// A private cupsd for tests; see cups_server.h.
#include "tests/tools/cups_server.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include <signal.h>

#include <thread>

#include <unistd.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>

#include "tests/support/temp_environment.h"

namespace testing_support {

namespace {

// Runs a throwaway cupsd out of one temporary folder. The constructor builds the folder tree,
// copies the CUPS programs and writes both configuration files; backends are then added, Start
// forks the daemon, and Client runs commands against its socket. The folder path and the child's
// pid are the shared state: an empty path makes AddBackend and Start return false, and a pid of -1
// means there is no child to stop.
constexpr const char* kCupsd = "/usr/sbin/cupsd";
constexpr const char* kCupsPrograms = "/usr/lib/cups";

bool Accepts(const std::string& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
  // A socket file alone proves nothing, as connect is refused until a process listens on it.
  const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return ok;
}

}  // namespace

bool CupsServer::Installed() { return access(kCupsd, X_OK) == 0 && access("/usr/sbin/lpinfo", X_OK) == 0; }

CupsServer::CupsServer(const std::map<std::string, std::string>& environment) {
  namespace fs = std::filesystem;
  char pattern[] = "/tmp/cupsbackend-test-XXXXXX";
  // On failure folder_ stays empty, which the later calls and the destructor test for.
  if (!mkdtemp(pattern)) return;
  folder_ = pattern;
  chmod(folder_.c_str(), 0755);
  for (const char* sub : {"etc", "cache", "state", "log", "spool", "spool/tmp", "bin"}) fs::create_directories(folder_ + "/" + sub);
  // CUPS's programs without its backends, then the socket backend.
  std::error_code error;
  // The error_code overload makes a missing program folder an empty loop instead of an exception.
  for (const auto& entry : fs::directory_iterator(kCupsPrograms, error))
    if (entry.path().filename() != "backend")
      fs::copy(entry.path(), folder_ + "/bin/" + entry.path().filename().string(),
               fs::copy_options::recursive | fs::copy_options::copy_symlinks, error);
  fs::create_directories(folder_ + "/bin/backend");
  fs::copy_file(std::string(kCupsPrograms) + "/backend/socket", folder_ + "/bin/backend/socket", error);

  std::string setEnv;
  // An entry {"A", "1"} becomes the line "SetEnv A 1", appended to cups-files.conf below.
  for (const auto& [name, value] : environment) setEnv += "SetEnv " + name + " " + value + "\n";
  WriteFile(serverRoot() + "/cupsd.conf",
            "Listen " + socket() + "\nLogLevel debug\nBrowsing No\nWebInterface No\nDefaultAuthType None\n"
                "<Location />\nOrder allow,deny\nAllow all\n</Location>\n");
  WriteFile(serverRoot() + "/cups-files.conf",
            "ServerRoot " + serverRoot() + "\nServerBin " + folder_ + "/bin\nDataDir /usr/share/cups\nCacheDir " +
                folder_ + "/cache\nStateDir " + folder_ + "/state\nRequestRoot " + folder_ + "/spool\nTempDir " +
                folder_ + "/spool/tmp\nAccessLog " + folder_ + "/log/access_log\nErrorLog " + errorLog() +
                "\nPageLog " + folder_ + "/log/page_log\nUser lp\nGroup lp\nSystemGroup root\n" + setEnv);
}

CupsServer::~CupsServer() {
  // The daemon must be gone first, or it could still write into the folder while it is being
  // removed.
  Stop();
  if (!folder_.empty()) {
    std::error_code error;
    std::filesystem::remove_all(folder_, error);
  }
}

std::string CupsServer::errorLog() const { return folder_ + "/log/error_log"; }

bool CupsServer::AddBackend(const std::string& name, const std::string& program) {
  const std::string path = folder_ + "/bin/backend/" + name;
  return !folder_.empty() && WriteFile(path, "#!/bin/sh\nexec '" + program + "' \"$@\"\n") &&
         chmod(path.c_str(), 0744) == 0;
}

bool CupsServer::Start() {
  if (folder_.empty()) return false;
  const std::string config = serverRoot() + "/cupsd.conf", files = serverRoot() + "/cups-files.conf";
  pid_ = fork();
  if (pid_ < 0) return false;
  if (pid_ == 0) {
    // With -f cupsd stays the direct child, so pid_ is the process that waitpid and kill act on.
    execl(kCupsd, kCupsd, "-f", "-c", config.c_str(), "-s", files.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < deadline) {
    if (Accepts(socket())) return true;
    int status = 0;
    // A child that exits early, including a failed exec with 127, ends the wait before the 20
    // seconds are up. It is reaped here, so pid_ is cleared to keep Stop from signalling a stale
    // pid.
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  // After a timeout pid_ stays set, so Stop or the destructor still ends the child.
  return false;
}

void CupsServer::Stop() {
  // Also keeps -1 from reaching kill, where it would address every process the caller may signal.
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  int status = 0;
  waitpid(pid_, &status, 0);
  pid_ = -1;
}

int CupsServer::Client(const std::string& commandLine, std::string* output) const {
  const std::string command = "CUPS_SERVER=" + socket() + " " + commandLine;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return -1;
  char buffer[1024];
  std::size_t got = 0;
  // Reads to the end even without an output string, so the client never blocks on a full pipe.
  while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
    if (output) output->append(buffer, got);
  const int status = pclose(pipe);
  // A shell ended by a signal has no exit code and gives -1, as a failed popen does.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace testing_support
