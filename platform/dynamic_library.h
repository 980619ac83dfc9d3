// SPDX-License-Identifier: Apache-2.0
// Dynamic loading of the language, cipher and support libraries.
// A plain name (no folder) is looked for in Companions().libraries first,
// then by the system's search rules; a name with a folder is taken as it
// stands.
// On Linux a name ending in ".dll" is looked up as the shared object of the
// same stem: "DSCLANG.dll" -> "libDSCLANG.so" (then "DSCLANG.so"), and the
// companion folder is beside ModuleFolder() in a build tree, the library's
// private folder when installed.
// On Windows the name is the DLL's own, the companion folder is the one of
// Discovery.dll, and the system's search leaves out the current folder and
// PATH (LOAD_LIBRARY_SEARCH_DEFAULT_DIRS), where anyone may have put a DLL
// of that name.
#pragma once

#include <string>

namespace platform {

struct LibraryHandle;
using HMODULE = LibraryHandle*;

HMODULE LoadLibrary(const std::string& name);   // null when it cannot be loaded
void* GetProcAddress(HMODULE module, const char* symbol);
void FreeLibrary(HMODULE module);

// The file name a library name resolves to, before the folder search.
std::string SharedObjectName(const std::string& name);

// String `number` of a language library's string table as UTF-8: on Linux
// from its exported DiscoveryLanguageString, on Windows from its STRINGTABLE
// resource (LoadStringW). False when the library has no such string (on
// Windows an empty string is no string).
bool LoadLibraryString(HMODULE module, int number, std::string& text);

// A library that frees itself.
class LoadedLibrary {
 public:
  LoadedLibrary() = default;
  explicit LoadedLibrary(const std::string& name) : handle_(LoadLibrary(name)) {}
  LoadedLibrary(const LoadedLibrary&) = delete;
  LoadedLibrary& operator=(const LoadedLibrary&) = delete;
  LoadedLibrary(LoadedLibrary&& other) noexcept : handle_(other.handle_) { other.handle_ = nullptr; }
  LoadedLibrary& operator=(LoadedLibrary&& other) noexcept {
    if (this != &other) {
      reset();
      handle_ = other.handle_;
      other.handle_ = nullptr;
    }
    return *this;
  }
  ~LoadedLibrary() { reset(); }
  void reset() {
    if (handle_) FreeLibrary(handle_);
    handle_ = nullptr;
  }
  HMODULE get() const { return handle_; }
  explicit operator bool() const { return handle_ != nullptr; }
  template <typename Fn>
  Fn symbol(const char* name) const {
    return reinterpret_cast<Fn>(GetProcAddress(handle_, name));
  }

 private:
  HMODULE handle_ = nullptr;
};

}  // namespace platform
