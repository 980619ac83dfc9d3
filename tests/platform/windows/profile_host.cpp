// SPDX-License-Identifier: Apache-2.0
// A small Windows host for the profile tests: it reads a settings file the
// way the hosts do, through the system's own profile functions, and writes
// one through ours from a process of its own.
//
//   profile_host read-a FILE SECTION KEY   the value by GetPrivateProfileStringA
//                                          (bytes in the ANSI code page)
//   profile_host read-w FILE SECTION KEY   the value by GetPrivateProfileStringW
//                                          (printed as UTF-8)
//   profile_host write FILE SECTION PREFIX COUNT
//                                          writes PREFIX0..PREFIX<COUNT-1>
//                                          through platform::WritePrivateProfileString
// Arguments are UTF-8. Exit status 0 on success.
#include "platform/windows/windows_api.h"

#include <cstdio>
#include <string>
#include <vector>

#include "platform/profile.h"
#include "platform/windows/wide_text.h"

int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.push_back(platform::FromWide(argv[i]));
  if (args.size() == 4 && args[0] == "read-a") {
    // The ANSI host: its arguments in its code page, as it has them.
    const auto ansi = [](const std::string& utf8) {
      const std::wstring wide = platform::ToWide(utf8);
      std::string text(wide.size() * 4 + 1, '\0');
      const int length = WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, text.data(),
                                             static_cast<int>(text.size()), nullptr, nullptr);
      text.resize(length > 0 ? static_cast<size_t>(length - 1) : 0);
      return text;
    };
    char value[260] = {};
    const ::DWORD length = GetPrivateProfileStringA(ansi(args[2]).c_str(), ansi(args[3]).c_str(), "", value,
                                                    sizeof value, ansi(args[1]).c_str());
    std::fwrite(value, 1, length, stdout);
    return 0;
  }
  if (args.size() == 4 && args[0] == "read-w") {
    wchar_t value[260] = {};
    const ::DWORD length = GetPrivateProfileStringW(argv[3], argv[4], L"", value, 260, argv[2]);
    const std::string text = platform::FromWide(std::wstring(value, length));
    std::fwrite(text.data(), 1, text.size(), stdout);
    return 0;
  }
  if (args.size() == 5 && args[0] == "write") {
    const int count = std::stoi(args[4]);
    for (int i = 0; i < count; ++i) {
      const std::string key = args[3] + std::to_string(i);
      if (!platform::WritePrivateProfileString(args[2].c_str(), key.c_str(), key.c_str(), args[1])) return 1;
    }
    return 0;
  }
  std::fputs("usage: profile_host read-a|read-w FILE SECTION KEY | write FILE SECTION PREFIX COUNT\n", stderr);
  return 2;
}
