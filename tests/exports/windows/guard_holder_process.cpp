// SPDX-License-Identifier: Apache-2.0
// The guard holder process on Windows: CreateProcessW with its output on a
// pipe, TerminateProcess to end it as a crash would.
#include "tests/exports/guard_holder_process.h"

#include <windows.h>

#include <filesystem>

#include "tests/support/temp_environment.h"

namespace exports_test {

GuardHolder::GuardHolder(const std::string& name) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE readEnd = nullptr;
  HANDLE writeEnd = nullptr;
  if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) return;
  SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
  const std::filesystem::path program =
      std::filesystem::path(std::u8string(reinterpret_cast<const char8_t*>(testing_support::BinaryDir().c_str()))) /
      "guard_holder.exe";
  // The name is the test's own (letters only): no quoting beyond the quotes.
  std::wstring commandLine = L"\"" + program.wstring() + L"\" \"" +
                             std::filesystem::path(std::u8string(name.begin(), name.end())).wstring() + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = writeEnd;
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  PROCESS_INFORMATION info{};
  if (CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                     &info)) {
    CloseHandle(info.hThread);
    process_ = reinterpret_cast<std::intptr_t>(info.hProcess);
  }
  CloseHandle(writeEnd);
  // The holder writes "held" once it has the guard.
  char answer[16] = {};
  DWORD got = 0;
  if (process_) ReadFile(readEnd, answer, sizeof answer - 1, &got, nullptr);
  CloseHandle(readEnd);
  held_ = got > 0 && std::string(answer, got).rfind("held", 0) == 0;
}

void GuardHolder::Kill() {
  if (!process_) return;
  HANDLE process = reinterpret_cast<HANDLE>(process_);
  TerminateProcess(process, 9);
  WaitForSingleObject(process, INFINITE);
  CloseHandle(process);
  process_ = 0;
}

}  // namespace exports_test
