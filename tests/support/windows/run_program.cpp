// SPDX-License-Identifier: Apache-2.0
// Programs run from a test on Windows (see run_program.h): CreateProcessW
// with a command line quoted by the rules the C runtime's argument parser
// (CommandLineToArgvW) undoes, standard output and error read by a thread
// each, standard input written by another, and the program in a job of its
// own, so that a timeout ends what it started too.
#include "tests/support/run_program.h"

#include <windows.h>

#include <filesystem>
#include <thread>

namespace testing_support {

namespace {

std::wstring Wide(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end())).wstring();
}

// One argument as the parser reads it back: bare when it has nothing to
// quote; else in quotes, with the backslashes before a quote (or before the
// closing quote) doubled and each quote escaped.
void AppendArgument(std::wstring& line, const std::wstring& arg) {
  if (!line.empty()) line += L' ';
  if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
    line += arg;
    return;
  }
  line += L'"';
  std::size_t backslashes = 0;
  for (const wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    if (c == L'"') backslashes = backslashes * 2 + 1;
    line.append(backslashes, L'\\');
    backslashes = 0;
    line += c;
  }
  line.append(backslashes * 2, L'\\');
  line += L'"';
}

// The program's name is read up to the next quote, without escapes: a path
// holds no quote, so quotes around it are all it needs.
std::wstring CommandLine(const std::vector<std::string>& argv) {
  std::wstring line = L"\"" + Wide(argv[0]) + L"\"";
  for (std::size_t i = 1; i < argv.size(); ++i) AppendArgument(line, Wide(argv[i]));
  return line;
}

struct Handle {
  HANDLE value = nullptr;
  Handle() = default;
  explicit Handle(HANDLE h) : value(h == INVALID_HANDLE_VALUE ? nullptr : h) {}
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() { reset(); }
  void reset() {
    if (value) CloseHandle(value);
    value = nullptr;
  }
};

// A pipe whose end for the child is inheritable and whose end for us is not.
bool ChildPipe(Handle& ours, Handle& theirs, bool theyWrite) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE read = nullptr, write = nullptr;
  if (!CreatePipe(&read, &write, &inherit, 0)) return false;
  ours.value = theyWrite ? read : write;
  theirs.value = theyWrite ? write : read;
  return SetHandleInformation(ours.value, HANDLE_FLAG_INHERIT, 0) != 0;
}

void ReadToEnd(HANDLE pipe, std::string* sink) {
  char chunk[4096];
  DWORD got = 0;
  while (ReadFile(pipe, chunk, sizeof chunk, &got, nullptr) && got > 0) sink->append(chunk, got);
}

void WriteAll(HANDLE pipe, const std::string* input) {
  std::size_t done = 0;
  DWORD put = 0;
  while (done < input->size() &&
         WriteFile(pipe, input->data() + done, static_cast<DWORD>(input->size() - done), &put, nullptr) && put > 0)
    done += put;
}

}  // namespace

ProgramResult RunProgram(const std::vector<std::string>& argv, const std::string* input, int timeoutSeconds) {
  ProgramResult result;
  if (argv.empty()) return result;
  Handle outOurs, outTheirs, errOurs, errTheirs, inOurs, inTheirs;
  if (!ChildPipe(outOurs, outTheirs, true) || !ChildPipe(errOurs, errTheirs, true)) return result;
  if (input) {
    if (!ChildPipe(inOurs, inTheirs, false)) return result;
  } else {
    // Our own standard input, as an inheritable handle of the child's.
    HANDLE self = GetCurrentProcess();
    HANDLE own = GetStdHandle(STD_INPUT_HANDLE);
    HANDLE copy = nullptr;
    if (own && own != INVALID_HANDLE_VALUE && DuplicateHandle(self, own, self, &copy, 0, TRUE, DUPLICATE_SAME_ACCESS))
      inTheirs.value = copy;
  }

  // Only the child's three ends are inherited, whatever else this process
  // has open for inheritance.
  HANDLE inherited[3] = {outTheirs.value, errTheirs.value, inTheirs.value};
  const DWORD inheritedCount = inTheirs.value ? 3 : 2;
  SIZE_T attributeSize = 0;
  InitializeProcThreadAttributeList(nullptr, 1, 0, &attributeSize);
  std::vector<char> attributeBytes(attributeSize);
  auto* attributes = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(attributeBytes.data());
  if (!InitializeProcThreadAttributeList(attributes, 1, 0, &attributeSize)) return result;
  const bool listed = UpdateProcThreadAttribute(attributes, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, inherited,
                                                inheritedCount * sizeof(HANDLE), nullptr, nullptr) != 0;

  STARTUPINFOEXW startup{};
  startup.StartupInfo.cb = sizeof startup;
  startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
  startup.StartupInfo.hStdOutput = outTheirs.value;
  startup.StartupInfo.hStdError = errTheirs.value;
  startup.StartupInfo.hStdInput = inTheirs.value;
  startup.lpAttributeList = listed ? attributes : nullptr;
  std::wstring line = CommandLine(argv);
  PROCESS_INFORMATION process{};
  const DWORD flags = CREATE_SUSPENDED | (listed ? EXTENDED_STARTUPINFO_PRESENT : 0);
  const bool started = CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, flags, nullptr, nullptr,
                                      &startup.StartupInfo, &process) != 0;
  DeleteProcThreadAttributeList(attributes);
  if (!started) return result;
  Handle processHandle(process.hProcess), thread(process.hThread);
  // Whatever the program starts stays in its job, which a timeout ends whole.
  Handle job(CreateJobObjectW(nullptr, nullptr));
  if (job.value) AssignProcessToJobObject(job.value, processHandle.value);
  ResumeThread(thread.value);
  // Our copies of the child's ends go, so the pipes end when the child's do.
  outTheirs.reset();
  errTheirs.reset();
  inTheirs.reset();

  std::thread outReader(ReadToEnd, outOurs.value, &result.out);
  std::thread errReader(ReadToEnd, errOurs.value, &result.err);
  std::thread inWriter;
  if (input) {
    inWriter = std::thread([&] {
      WriteAll(inOurs.value, input);
      inOurs.reset();  // the end of its input
    });
  }
  const DWORD waited = WaitForSingleObject(processHandle.value, static_cast<DWORD>(timeoutSeconds) * 1000);
  if (waited != WAIT_OBJECT_0) {
    result.timedOut = true;
    if (!job.value || !TerminateJobObject(job.value, 1)) TerminateProcess(processHandle.value, 1);
    WaitForSingleObject(processHandle.value, INFINITE);
  }
  // A program that ended without reading all its input closed the pipe's
  // other end, which ends the write.
  if (inWriter.joinable()) inWriter.join();
  outReader.join();
  errReader.join();
  DWORD code = 0;
  if (!result.timedOut && GetExitCodeProcess(processHandle.value, &code)) result.exitCode = static_cast<int>(code);
  return result;
}

}  // namespace testing_support
