// SPDX-License-Identifier: Apache-2.0
// The shell's "open" of the Win32 backend (ShellExecuteW), and the help
// engine over it. The shell runs a program for whatever it is handed, so it
// is handed only what this library opens: a web page (http or https) and
// its help pages (an .html or .htm file that exists), never a command line.
#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/trace.h"
#include "ui/help_launcher.h"
#include "ui/hyperlink.h"
#include "ui/win32/wide_text.h"

namespace ui {

namespace {

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

bool IsWebAddress(const std::string& target) {
  const std::string lower = Lower(target.substr(0, 8));
  return lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0;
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
