// SPDX-License-Identifier: Apache-2.0
// The discovery guard on Windows: a named mutex of the logon session
// ("Local\DiscoveryGuard.<name>"). The system hands a mutex whose holder
// died to the next taker as abandoned, which takes it all the same. A mutex
// is recursive within its owning thread, so the names held in this process
// are kept too: a second Acquire here is refused as on Linux. The guard is
// released by the thread that took it, as the exports do.
#include "platform/windows/windows_api.h"

#include "platform/named_guard.h"

#include <map>
#include <mutex>

#include "platform/trace.h"
#include "platform/windows/wide_text.h"

namespace platform {

namespace {

std::mutex& HeldMutex() {
  static std::mutex mutex;
  return mutex;
}

// The guards this process holds: handle -> mutex name.
std::map<std::intptr_t, std::wstring>& Held() {
  static std::map<std::intptr_t, std::wstring> held;
  return held;
}

// A kernel object name: no "\" below the namespace.
std::wstring MutexName(const std::string& name) {
  std::wstring safe = ToWide(name);
  for (wchar_t& c : safe)
    if (c == L'\\') c = L'_';
  return L"Local\\DiscoveryGuard." + safe;
}

}  // namespace

std::unique_ptr<NamedGuard> NamedGuard::Acquire(const std::string& name, Outcome* outcome) {
  const std::wstring mutexName = MutexName(name);
  std::lock_guard lock(HeldMutex());
  Outcome result = Outcome::Failed;
  std::unique_ptr<NamedGuard> guard;
  bool heldHere = false;
  for (const auto& [handle, held] : Held()) heldHere = heldHere || held == mutexName;
  if (heldHere) {
    result = Outcome::HeldElsewhere;
  } else if (HANDLE mutex = CreateMutexW(nullptr, FALSE, mutexName.c_str())) {
    switch (WaitForSingleObject(mutex, 0)) {
      case WAIT_ABANDONED:
        Trace("guard %s: the last holder ended without releasing it", name.c_str());
        [[fallthrough]];
      case WAIT_OBJECT_0:
        guard.reset(new NamedGuard(reinterpret_cast<std::intptr_t>(mutex)));
        Held()[reinterpret_cast<std::intptr_t>(mutex)] = mutexName;
        result = Outcome::Taken;
        break;
      case WAIT_TIMEOUT:
        result = Outcome::HeldElsewhere;
        CloseHandle(mutex);
        break;
      default:
        CloseHandle(mutex);
    }
  } else {
    // Another user's object of that name in this session cannot be opened.
    result = GetLastError() == ERROR_ACCESS_DENIED ? Outcome::HeldElsewhere : Outcome::Failed;
    Trace("guard %s: cannot create its mutex", name.c_str());
  }
  if (outcome) *outcome = result;
  return guard;
}

NamedGuard::~NamedGuard() {
  std::lock_guard lock(HeldMutex());
  HANDLE mutex = reinterpret_cast<HANDLE>(handle_);
  ReleaseMutex(mutex);
  CloseHandle(mutex);
  Held().erase(handle_);
}

}  // namespace platform
