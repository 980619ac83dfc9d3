// SPDX-License-Identifier: Apache-2.0
// A private cupsd for tests, run where the test runs (inside the device
// lab's workstation): its own server root, spool, logs and a unix socket,
// and a copy of CUPS's program folder whose backend folder holds only the
// socket backend (to print) and the backends a test adds. Nothing of the
// machine's own CUPS is touched; the folder goes when the object does.
#pragma once

#include <map>
#include <string>
#include <vector>

#include <sys/types.h>

namespace testing_support {

class CupsServer {
 public:
  // `environment`: SetEnv lines for the programs cupsd runs.
  explicit CupsServer(const std::map<std::string, std::string>& environment = {});
  ~CupsServer();
  CupsServer(const CupsServer&) = delete;
  CupsServer& operator=(const CupsServer&) = delete;

  static bool Installed();

  // The private folder (mode 0755, so cupsd's lp user can reach it).
  const std::string& folder() const { return folder_; }
  std::string serverRoot() const { return folder_ + "/etc"; }
  std::string socket() const { return folder_ + "/cupsd.sock"; }
  std::string errorLog() const;

  // Installs `program` as backend `name` as the package installs it: only
  // root may execute it (a mode 0744 script that execs it), so CUPS starts
  // it as root. Before Start.
  bool AddBackend(const std::string& name, const std::string& program);
  // Starts cupsd in the foreground; true once its socket accepts.
  bool Start();
  void Stop();

  // Runs a CUPS client command line (sh -c) against this server; returns the
  // exit code and stdout in `output`.
  int Client(const std::string& commandLine, std::string* output = nullptr) const;

 private:
  std::string folder_;
  pid_t pid_ = -1;
};

}  // namespace testing_support
