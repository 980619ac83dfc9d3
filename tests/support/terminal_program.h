// SPDX-License-Identifier: Apache-2.0
// A program run on a pseudo-terminal of its own, as a person at a terminal
// runs it: the test reads what the terminal shows and types lines. Header
// only; link libutil (forkpty).
#pragma once

#include <poll.h>
#include <pty.h>

#include <string>

#include <unistd.h>

#include <vector>

#include <sys/wait.h>

namespace testing_support {

class TerminalProgram {
 public:
  // Starts argv[0] (a path) with the test's environment.
  explicit TerminalProgram(const std::vector<std::string>& argv) {
    pid_ = forkpty(&terminal_, nullptr, nullptr, nullptr);
    if (pid_ == 0) {
      std::vector<char*> args;
      for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
      args.push_back(nullptr);
      execv(args[0], args.data());
      _exit(127);
    }
  }
  ~TerminalProgram() { exitCode(); }
  TerminalProgram(const TerminalProgram&) = delete;
  TerminalProgram& operator=(const TerminalProgram&) = delete;

  bool started() const { return pid_ > 0; }
  // Everything the terminal showed so far.
  const std::string& seen() const { return seen_; }

  // Reads what the terminal shows until `text` appears after what earlier
  // calls consumed; false when it closes or stays silent for 10 s first.
  bool readUntil(const std::string& text) {
    for (;;) {
      if (const std::size_t at = seen_.find(text, consumed_); at != std::string::npos) {
        consumed_ = at + text.size();
        return true;
      }
      pollfd fd{terminal_, POLLIN, 0};
      if (poll(&fd, 1, 10000) <= 0) return false;
      char chunk[512];
      const ssize_t got = read(terminal_, chunk, sizeof chunk);
      if (got <= 0) return false;
      seen_.append(chunk, static_cast<std::size_t>(got));
    }
  }

  // Types `line` and Enter.
  bool type(const std::string& line) {
    const std::string typed = line + "\n";
    return write(terminal_, typed.data(), typed.size()) == static_cast<ssize_t>(typed.size());
  }

  // Reads until the program closes the terminal and returns its exit code
  // (-1 when it did not exit normally).
  int exitCode() {
    if (pid_ <= 0) return exitCode_;
    readUntil(std::string(1, '\0'));  // never shown: reads to the end
    close(terminal_);
    int status = 0;
    exitCode_ = waitpid(pid_, &status, 0) == pid_ && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    pid_ = -1;
    return exitCode_;
  }

 private:
  int terminal_ = -1;
  pid_t pid_ = -1;
  int exitCode_ = -1;
  std::string seen_;
  std::size_t consumed_ = 0;
};

}  // namespace testing_support
