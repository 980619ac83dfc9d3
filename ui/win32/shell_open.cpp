// SPDX-License-Identifier: Apache-2.0
// The shell's "open" of the Win32 backend (ShellExecuteW), and the help
// engine over it. The shell runs a program for whatever it is handed, so it
// is handed only what this library opens: a web page (http or https) and
// its help pages (an .html or .htm file that exists), never a command line.
#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/text_case.h"
#include "platform/trace.h"
#include "ui/help_launcher.h"
#include "ui/hyperlink.h"
#include "ui/win32/wide_text.h"

namespace ui {

namespace {

bool IsWebAddress(const std::string& target) {
  const std::string_view text(target);
  return platform::EqualsIgnoringCase(text.substr(0, 7), "http://") ||
         platform::EqualsIgnoringCase(text.substr(0, 8), "https://");
}

bool IsPageFile(const std::wstring& path) {
  const std::filesystem::path file(path);
  const std::wstring extension = file.extension().wstring();
  std::error_code error;
  return (lstrcmpiW(extension.c_str(), L".html") == 0 || lstrcmpiW(extension.c_str(), L".htm") == 0) &&
         std::filesystem::is_regular_file(file, error);
}

}  // namespace

bool OpenWithShell(const std::string& target) {
  std::wstring wide = WideText(target);
  if (!IsWebAddress(target)) {
    std::replace(wide.begin(), wide.end(), L'/', L'\\');
    if (!IsPageFile(wide)) {
      platform::Trace("shell: not opened, neither a web address nor a page: %s", target.c_str());
      return false;
    }
  }
  HINSTANCE started = ShellExecuteW(nullptr, L"open", wide.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
  return reinterpret_cast<INT_PTR>(started) > 32;
}

HelpEngine LookUpHelpEngine() {
  return [](const std::string& page) { return OpenUrl(page); };
}

}  // namespace ui
