// SPDX-License-Identifier: Apache-2.0
// Runs a program to its end and collects what it printed, for tests that
// check a command-line tool the way a user or an installer script sees it.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>

#include <string>

#include <unistd.h>

#include <vector>

#include <sys/wait.h>

extern char** environ;

namespace testing_support {

struct ProgramResult {
  int exitCode = -1;  // -1 when it could not be started or did not exit normally
  std::string out;
  std::string err;
};

// Runs argv[0] (a path) with the test's environment. With `input` (at most
// a pipe's capacity, 64 KiB), standard input reads it and then its end;
// without, the test's own standard input is inherited.
inline ProgramResult RunProgram(const std::vector<std::string>& argv, const std::string* input = nullptr) {
  ProgramResult result;
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  int outPipe[2], errPipe[2], inPipe[2] = {-1, -1};
  if (pipe2(outPipe, O_CLOEXEC) != 0) return result;
  if (pipe2(errPipe, O_CLOEXEC) != 0) {
    close(outPipe[0]);
    close(outPipe[1]);
    return result;
  }
  if (input) {
    const bool written = pipe2(inPipe, O_CLOEXEC) == 0 &&
                         write(inPipe[1], input->data(), input->size()) == static_cast<ssize_t>(input->size());
    if (inPipe[1] >= 0) close(inPipe[1]);
    if (!written) {
      for (int fd : {inPipe[0], outPipe[0], outPipe[1], errPipe[0], errPipe[1]})
        if (fd >= 0) close(fd);
      return result;
    }
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
  posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
  if (inPipe[0] >= 0) posix_spawn_file_actions_adddup2(&actions, inPipe[0], 0);
  pid_t pid = -1;
  int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(outPipe[1]);
  close(errPipe[1]);
  if (inPipe[0] >= 0) close(inPipe[0]);
  // Both pipes are drained together, so a child that fills one never blocks.
  pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
  std::string* sinks[2] = {&result.out, &result.err};
  int open = rc == 0 ? 2 : 0;
  while (open > 0) {
    if (poll(fds, 2, -1) < 0) break;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      char chunk[4096];
      ssize_t got = read(fds[i].fd, chunk, sizeof chunk);
      if (got > 0) {
        sinks[i]->append(chunk, static_cast<size_t>(got));
      } else {
        fds[i].fd = -1;
        --open;
      }
    }
  }
  close(outPipe[0]);
  close(errPipe[0]);
  if (rc != 0) return result;
  int status = 0;
  if (waitpid(pid, &status, 0) == pid && WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  return result;
}

}  // namespace testing_support
