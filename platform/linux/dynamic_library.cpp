// SPDX-License-Identifier: Apache-2.0
// Loading of the language, cipher and support libraries by their host names.
// A "X.dll" name becomes "libX.so", then "X.so"; a plain name is looked for
// in the companion folder first (beside this module in a build tree, the
// library's private folder when installed), then by the dynamic linker's own
// search. A file named by a folder, or found in the companion folder, is
// loaded only when the rule of checked_file.h accepts it.
#include "platform/dynamic_library.h"

#include <dlfcn.h>

#include <vector>

#include "platform/checked_file.h"
#include "platform/locations.h"
#include "platform/trace.h"

namespace platform {

struct LibraryHandle {
  void* handle;
};

namespace {

bool EndsWithDll(const std::string& name) {
  if (name.size() < 4) return false;
  std::string tail = name.substr(name.size() - 4);
  for (char& c : tail) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return tail == ".dll";
}

// The file names tried for one library name, in order, without a folder.
std::vector<std::string> FileCandidates(const std::string& fileName) {
  if (!EndsWithDll(fileName)) return {fileName};
  std::string stem = fileName.substr(0, fileName.size() - 4);
  return {"lib" + stem + ".so", stem + ".so", fileName};
}

void* Open(const std::string& path) {
  dlerror();
  return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
}

// Loads the library file at `path` when there is one and the rule of
// checked_file.h accepts it: a library is code, so one that another user
// could have put or changed there is never run. The loader is given the
// checked file's own name, free of links.
void* OpenChecked(const std::string& path) {
  const CheckedPath checked = CheckFile(path, FileUse::Read);
  if (checked.refused()) Trace("LoadLibrary: refused %s", checked.refusal.c_str());
  return checked.accepted() ? Open(checked.path) : nullptr;
}

}  // namespace

std::string SharedObjectName(const std::string& name) {
  size_t slash = name.rfind('/');
  std::string folder = slash == std::string::npos ? "" : name.substr(0, slash + 1);
  std::string file = slash == std::string::npos ? name : name.substr(slash + 1);
  return folder + FileCandidates(file).front();
}

HMODULE LoadLibrary(const std::string& name) {
  if (name.empty()) return nullptr;
  void* handle = nullptr;
  size_t slash = name.rfind('/');
  if (slash != std::string::npos) {
    // A name with a folder: that folder only.
    std::string folder = name.substr(0, slash + 1);
    for (const std::string& file : FileCandidates(name.substr(slash + 1))) {
      if ((handle = OpenChecked(folder + file))) break;
    }
  } else {
    const std::vector<std::string> files = FileCandidates(name);
    const std::string moduleFolder = Companions().libraries + "/";
    for (const std::string& file : files) {
      if ((handle = OpenChecked(moduleFolder + file))) break;
    }
    for (size_t i = 0; !handle && i < files.size(); ++i) handle = Open(files[i]);
  }
  if (!handle) {
    const char* error = dlerror();
    Trace("LoadLibrary(%s) failed: %s", name.c_str(), error ? error : "not found");
    return nullptr;
  }
  return new LibraryHandle{handle};
}

void* GetProcAddress(HMODULE module, const char* symbol) {
  if (!module || !symbol) return nullptr;
  return dlsym(module->handle, symbol);
}

bool LoadLibraryString(HMODULE module, int number, std::string& text) {
  using StringFunction = const char* (*)(int);
  auto lookup = reinterpret_cast<StringFunction>(GetProcAddress(module, "DiscoveryLanguageString"));
  const char* found = lookup ? lookup(number) : nullptr;
  if (!found) return false;
  text = found;
  return true;
}

void FreeLibrary(HMODULE module) {
  if (!module) return;
  dlclose(module->handle);
  delete module;
}

}  // namespace platform
