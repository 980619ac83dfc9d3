// SPDX-License-Identifier: Apache-2.0
// Programs run from a test on Linux (see run_program.h): posix_spawn, with
// standard output and error drained together through poll.
#include "tests/support/run_program.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

extern char** environ;

namespace testing_support {

ProgramResult RunProgram(const std::vector<std::string>& argv, const std::string* input, int timeoutSeconds) {
  ProgramResult result;
  if (argv.empty()) return result;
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
    // The whole input waits in the pipe (at most its capacity, 64 KiB).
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
  const int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(outPipe[1]);
  close(errPipe[1]);
  if (inPipe[0] >= 0) close(inPipe[0]);
  // Both pipes are drained together, so a child that fills one never blocks.
  pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
  std::string* sinks[2] = {&result.out, &result.err};
  int open = rc == 0 ? 2 : 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
  while (open > 0) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    // Once it is killed, the pipes are read to their end.
    const int ready = result.timedOut ? poll(fds, 2, -1) : left > 0 ? poll(fds, 2, static_cast<int>(left)) : 0;
    if (ready == 0) {
      // Out of time: the program is killed, and what it wrote is still read.
      result.timedOut = true;
      kill(pid, SIGKILL);
      continue;
    }
    if (ready < 0) break;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      char chunk[4096];
      const ssize_t got = read(fds[i].fd, chunk, sizeof chunk);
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
  if (waitpid(pid, &status, 0) == pid && WIFEXITED(status) && !result.timedOut)
    result.exitCode = WEXITSTATUS(status);
  return result;
}

}  // namespace testing_support
