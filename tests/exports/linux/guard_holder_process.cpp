// SPDX-License-Identifier: Apache-2.0
// The guard holder process on Linux: posix_spawn with its output on a pipe.
#include "tests/exports/guard_holder_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <vector>

#include "tests/support/temp_environment.h"

// Runs the holder program as a child whose standard output is a pipe; the constructor blocks until
// the child writes or exits, and Kill ends and reaps it.
extern char** environ;

namespace exports_test {

GuardHolder::GuardHolder(const std::string& name) {
  int pipeFds[2];
  if (pipe2(pipeFds, O_CLOEXEC) != 0) return;
  const std::string program = testing_support::BinaryDir() + "/guard_holder";
  std::vector<char*> args = {const_cast<char*>(program.c_str()), const_cast<char*>(name.c_str()), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The copy on descriptor 1 survives the exec, while O_CLOEXEC closes both original pipe ends in
  // the child.
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
  pid_t pid = -1;
  if (posix_spawn(&pid, program.c_str(), &actions, nullptr, args.data(), environ) == 0) process_ = pid;
  posix_spawn_file_actions_destroy(&actions);
  // Must come before the read: with a write end still open here, a child that exits silently would
  // never give end of file.
  close(pipeFds[1]);
  // The holder writes "held" once it has the guard.
  char answer[16] = {};
  const ssize_t got = process_ > 0 ? read(pipeFds[0], answer, sizeof answer - 1) : -1;
  close(pipeFds[0]);
  // A prefix match, so "held\n" counts; end of file (0) and a failed spawn (-1) do not.
  held_ = got > 0 && std::string(answer, static_cast<size_t>(got)).rfind("held", 0) == 0;
}

void GuardHolder::Kill() {
  if (process_ <= 0) return;
  // SIGKILL cannot be caught, so the holder gets no chance to release anything itself.
  kill(static_cast<pid_t>(process_), SIGKILL);
  int status = 0;
  waitpid(static_cast<pid_t>(process_), &status, 0);
  // The pid may be reused once reaped; zero makes a second Kill return early.
  process_ = 0;
}

}  // namespace exports_test
