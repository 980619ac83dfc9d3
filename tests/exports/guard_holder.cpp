// SPDX-License-Identifier: Apache-2.0
// Holds the discovery guard named by its argument, as a discovery in another
// process of the user does, until it is killed. Prints "held" once it has it,
// "busy" or "failed" (exit 1) when it cannot take it.
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>

#include "platform/named_guard.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  platform::NamedGuard::Outcome outcome = platform::NamedGuard::Outcome::Failed;
  std::unique_ptr<platform::NamedGuard> guard = platform::NamedGuard::Acquire(argv[1], &outcome);
  if (!guard) {
    std::puts(outcome == platform::NamedGuard::Outcome::HeldElsewhere ? "busy" : "failed");
    return 1;
  }
  std::puts("held");
  std::fflush(stdout);
  for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
}
