// SPDX-License-Identifier: Apache-2.0
// A Windows host as the discovery hosts are written: it loads Discovery.dll
// with LoadLibraryExW, calls DoNetworkDiscoveryEx with its module file and,
// once the call returned, reads the outcome where the hosts read it: the
// "Last Selected" keys of the user's settings file with
// GetPrivateProfileStringA, and the "LastDiscovered" values of the registry.
// It links nothing of the library.
//
// usage: discovery_host_windows DISCOVERY_DLL MODULE_FILE
//
// While the dialog is open, a thread of its own plays the user with real
// input (SendInput), keys where the focus is: Alt+S starts the run; once
// the run has ended with rows, a click on the first row; Enter confirms.
// It prints
//   chosen=<address of the clicked row>
//   result=<what DoNetworkDiscoveryEx returned>
//   <key>=<value> for each "Last Selected" key of the settings file
//   LastDiscovered <name>=<value> for each value of HKCU\Software\Discovery\LastDiscovered
// and exits 0, or 1 with the reason on stdout ("failure=...").
#include <windows.h>
#include <commctrl.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "exports/discovery.h"

namespace {

// Control IDs of the discovery dialog, as a host's test automation knows them.
constexpr int kStartStop = 301;
constexpr int kAdvanced = 3;
constexpr int kOk = 1;
constexpr int kDeviceList = 1022;
constexpr auto kDeadline = std::chrono::seconds(150);

std::string Utf8(const std::wstring& wide) {
  if (wide.empty()) return {};
  const int length =
      WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), text.data(), length, nullptr, nullptr);
  return text;
}

// The discovery dialog of this process: a dialog window with the Start button.
HWND FindDiscoveryDialog() {
  struct Search {
    HWND found = nullptr;
  } search;
  EnumWindows(
      [](HWND window, LPARAM data) -> BOOL {
        DWORD process = 0;
        GetWindowThreadProcessId(window, &process);
        wchar_t name[16] = {};
        GetClassNameW(window, name, 16);
        if (process == GetCurrentProcessId() && lstrcmpW(name, L"#32770") == 0 && IsWindowVisible(window) &&
            GetDlgItem(window, kStartStop)) {
          reinterpret_cast<Search*>(data)->found = window;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

bool Enabled(HWND dialog, int id) {
  HWND control = GetDlgItem(dialog, id);
  return control && IsWindowEnabled(control);
}

void Key(WORD key, bool up) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = key;
  input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  SendInput(1, &input, sizeof input);
}

// Presses `key`, with Alt held when `alt`.
void Press(WORD key, bool alt = false) {
  if (alt) Key(VK_MENU, false);
  Key(key, false);
  Key(key, true);
  if (alt) Key(VK_MENU, true);
}

// A left click at a point on the screen.
void Click(POINT point) {
  INPUT inputs[3] = {};
  const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
  inputs[0].type = INPUT_MOUSE;
  inputs[0].mi.dx = static_cast<LONG>((point.x * 65536LL + width / 2) / width);
  inputs[0].mi.dy = static_cast<LONG>((point.y * 65536LL + height / 2) / height);
  inputs[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  inputs[1].type = INPUT_MOUSE;
  inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  inputs[2].type = INPUT_MOUSE;
  inputs[2].mi.dwFlags = MOUSEEVENTF_LEFTUP;
  SendInput(3, inputs, sizeof(INPUT));
}

// The user's side of the dialog.
class User {
 public:
  void Run() {
    const auto deadline = std::chrono::steady_clock::now() + kDeadline;
    const auto waitFor = [&](const char* what, auto&& condition) {
      std::fprintf(stderr, "player: waiting for %s\n", what);
      while (!condition()) {
        if (returned_) {
          failure_ = std::string("the call returned while waiting for ") + what;
          return false;
        }
        if (std::chrono::steady_clock::now() > deadline) {
          failure_ = std::string("timed out waiting for ") + what;
          return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
      return true;
    };
    HWND dialog = nullptr;
    if (!waitFor("the dialog", [&] { return (dialog = FindDiscoveryDialog()) && Enabled(dialog, kStartStop); })) return;
    SetForegroundWindow(dialog);
    if (!waitFor("the dialog to have the focus", [&] { return GetForegroundWindow() == dialog; })) return Close(dialog);
    Press('S', true);
    HWND list = GetDlgItem(dialog, kDeviceList);
    // Advanced is disabled while the run goes on.
    if (!waitFor("the run to start", [&] { return !Enabled(dialog, kAdvanced); })) return Close(dialog);
    if (!waitFor("the run to end with rows",
                 [&] { return Enabled(dialog, kAdvanced) && SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) > 0; }))
      return Close(dialog);
    wchar_t address[260] = {};
    LVITEMW item{};
    item.iSubItem = 1;
    item.pszText = address;
    item.cchTextMax = 260;
    SendMessageW(list, LVM_GETITEMTEXTW, 0, reinterpret_cast<LPARAM>(&item));
    chosen_ = Utf8(address);
    RECT row{};
    row.left = LVIR_LABEL;
    SendMessageW(list, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&row));
    POINT centre{(row.left + row.right) / 2, (row.top + row.bottom) / 2};
    ClientToScreen(list, &centre);
    Click(centre);
    if (!waitFor("OK to be enabled", [&] { return Enabled(dialog, kOk); })) return Close(dialog);
    Press(VK_RETURN);
  }

  // The call returned: nothing more to wait for.
  void Returned() { returned_ = true; }
  const std::string& chosen() const { return chosen_; }
  const std::string& failure() const { return failure_; }

 private:
  void Close(HWND dialog) { PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0); }

  std::atomic<bool> returned_{false};
  std::string chosen_;
  std::string failure_;
};

void PrintLastSelected() {
  char path[MAX_PATH], section[260];
  ExpandEnvironmentStringsA("%USERPROFILE%\\.config\\discovery\\discovery.ini", path, sizeof path);
  ExpandEnvironmentStringsA("%USERNAME%", section, sizeof section);
  for (const char* key : {"Last Selected IP", "Last Selected Name", "Last Selected Location", "Last Selected Model",
                          "Last Selected SNMP Version"}) {
    char value[260];
    if (GetPrivateProfileStringA(section, key, "", value, sizeof value, path) > 0) std::printf("%s=%s\n", key, value);
  }
}

void PrintLastDiscovered() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Discovery\\LastDiscovered", 0, KEY_READ, &key) != ERROR_SUCCESS)
    return;
  for (DWORD index = 0;; ++index) {
    wchar_t name[64];
    DWORD nameLength = 64;
    wchar_t value[260];
    DWORD valueBytes = sizeof value - sizeof(wchar_t);
    DWORD type = 0;
    if (RegEnumValueW(key, index, name, &nameLength, nullptr, &type, reinterpret_cast<BYTE*>(value), &valueBytes) !=
        ERROR_SUCCESS)
      break;
    value[valueBytes / sizeof(wchar_t)] = L'\0';
    if (type == REG_SZ) std::printf("LastDiscovered %s=%s\n", Utf8(name).c_str(), Utf8(value).c_str());
  }
  RegCloseKey(key);
}

// A crash in the call ends the host at once with its reason, rather than
// waiting for a debugger to attach.
LONG WINAPI ReportCrash(EXCEPTION_POINTERS* exception) {
  std::printf("failure=crashed: exception 0x%08lx at %p\n",
              static_cast<unsigned long>(exception->ExceptionRecord->ExceptionCode),
              exception->ExceptionRecord->ExceptionAddress);
  std::fflush(stdout);
  TerminateProcess(GetCurrentProcess(), 3);
  return EXCEPTION_EXECUTE_HANDLER;
}

}  // namespace

int main(int argc, char** argv) {
  SetUnhandledExceptionFilter(ReportCrash);
  if (argc != 3) {
    std::printf("failure=usage: discovery_host_windows DISCOVERY_DLL MODULE_FILE\n");
    return 2;
  }
  wchar_t libraryPath[MAX_PATH];
  MultiByteToWideChar(CP_ACP, 0, argv[1], -1, libraryPath, MAX_PATH);
  HMODULE library = LoadLibraryExW(libraryPath, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (!library) {
    std::printf("failure=cannot load %s: error %lu\n", argv[1], GetLastError());
    return 1;
  }
  const auto discover = reinterpret_cast<decltype(&DoNetworkDiscoveryEx)>(
      reinterpret_cast<void*>(GetProcAddress(library, "DoNetworkDiscoveryEx")));
  if (!discover) {
    std::printf("failure=no DoNetworkDiscoveryEx\n");
    return 1;
  }

  User user;
  std::thread player([&user] { user.Run(); });
  const int result = discover(argv[2]);
  user.Returned();
  player.join();
  std::printf("chosen=%s\nresult=%d\n", user.chosen().c_str(), result);
  if (!user.failure().empty()) {
    std::printf("failure=%s\n", user.failure().c_str());
    return 1;
  }
  PrintLastSelected();
  PrintLastDiscovered();
  return 0;
}
