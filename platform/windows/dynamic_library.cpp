// SPDX-License-Identifier: Apache-2.0
// Loading of the language, cipher and support DLLs on Windows; see
// dynamic_library.h. A plain name is looked for beside Discovery.dll first,
// then in the system's safe folders only (the application's folder, System32
// and the folders added with AddDllDirectory), never the current folder or
// PATH. A DLL loaded from a folder finds its own dependencies there first.
#include "platform/windows/windows_api.h"

#include "platform/dynamic_library.h"

#include "platform/checked_file.h"
#include "platform/locations.h"
#include "platform/trace.h"
#include "platform/windows/wide_text.h"

namespace platform {

struct LibraryHandle {
  ::HMODULE module;
};

namespace {

bool HasFolder(const std::string& name) { return name.find_first_of("\\/") != std::string::npos; }

// Loads the DLL at `path` when there is one and the rule of checked_file.h
// accepts it: a library is code, so one that another user could have put or
// changed there is never run. The loader is given the checked file's own
// name, free of links.
::HMODULE LoadFromPath(const std::string& path) {
  const CheckedPath checked = CheckFile(path, FileUse::Read);
  if (checked.refused()) Trace("LoadLibrary: refused %s", checked.refusal.c_str());
  if (!checked.accepted()) return nullptr;
  return LoadLibraryExW(ToWide(checked.path).c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

}  // namespace

std::string SharedObjectName(const std::string& name) { return name; }

HMODULE LoadLibrary(const std::string& name) {
  if (name.empty()) return nullptr;
  // No message box for a missing DLL or a bad image: the caller reports it.
  const UINT previousMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  ::HMODULE module = nullptr;
  if (HasFolder(name)) {
    module = LoadFromPath(name);
  } else {
    module = LoadFromPath(Companions().libraries + "\\" + name);
    if (!module) module = LoadLibraryExW(ToWide(name).c_str(), nullptr, LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
  }
  const ::DWORD error = GetLastError();
  SetErrorMode(previousMode);
  if (!module) {
    Trace("LoadLibrary(%s) failed: error %lu", name.c_str(), static_cast<unsigned long>(error));
    return nullptr;
  }
  return new LibraryHandle{module};
}

void* GetProcAddress(HMODULE module, const char* symbol) {
  if (!module || !symbol) return nullptr;
  return reinterpret_cast<void*>(::GetProcAddress(module->module, symbol));
}

bool LoadLibraryString(HMODULE module, int number, std::string& text) {
  if (!module || number < 0 || number > 0xFFFF) return false;
  // With no buffer, LoadStringW points at the string in the resource itself
  // (not NUL-terminated) and returns its length.
  const wchar_t* resource = nullptr;
  const int length = LoadStringW(module->module, static_cast<UINT>(number), reinterpret_cast<LPWSTR>(&resource), 0);
  if (length <= 0 || !resource) return false;
  text = FromWide(std::wstring_view(resource, static_cast<std::size_t>(length)));
  return true;
}

void FreeLibrary(HMODULE module) {
  if (!module) return;
  ::FreeLibrary(module->module);
  delete module;
}

}  // namespace platform
