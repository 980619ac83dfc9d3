// SPDX-License-Identifier: Apache-2.0
// The language resource library: a shared library with a table of numbered
// strings. Application hosts load "DSCLANG.dll"; a module-identified host the
// file its module configuration names.
//
// Its strings are read through platform::LoadLibraryString: on Linux a
// language library exports one C function,
//   extern "C" const char* DiscoveryLanguageString(int number);
// returning the UTF-8 text of string `number`, or null when it has none; on
// Windows it is a resource-only DLL with a STRINGTABLE.
#pragma once

#include <string>

#include "platform/dynamic_library.h"
#include "platform/win_types.h"

namespace util {

constexpr const char* kDefaultLibrary = "DSCLANG.dll";
constexpr const char* kLoadFailedText = "Could not load language library";

using HLANG = platform::HMODULE;

HLANG LoadLanguageLibrary(const std::string& fileName);
void FreeLanguageLibrary(HLANG library);

// LoadString's contract: copies string `number` into `buffer`, cut to size-1
// bytes (never inside a UTF-8 sequence) and NUL-terminated; "" when absent or
// when `library` is null. Returns the bytes copied.
int LoadString(HLANG library, int number, char* buffer, int size);
std::string LoadString(HLANG library, int number, int bufferSize = static_cast<int>(platform::kTextBufferSize));

// The file name of the language library for the current host: the module
// configuration's for a module-identified host, else "DSCLANG.dll".
std::string CurrentLanguageLibraryName();

// A loaded language library that frees itself.
class LanguageLibrary {
 public:
  explicit LanguageLibrary(const std::string& fileName = CurrentLanguageLibraryName());
  LanguageLibrary(const LanguageLibrary&) = delete;
  LanguageLibrary& operator=(const LanguageLibrary&) = delete;
  ~LanguageLibrary();
  bool loaded() const { return library_ != nullptr; }
  HLANG handle() const { return library_; }
  std::string text(int number, int bufferSize = static_cast<int>(platform::kTextBufferSize)) const { return LoadString(library_, number, bufferSize); }

 private:
  HLANG library_;
};

}  // namespace util
