// SPDX-License-Identifier: Apache-2.0
// Loading of the language resource library and of its numbered strings.
#include "util/language_library.h"

#include <cstring>
#include <vector>

#include "module/module_model.h"
#include "util/host_context.h"

namespace util {

namespace {

// The longest prefix of `text` of at most `limit` bytes that does not end
// inside a UTF-8 sequence.
size_t CutLength(const char* text, size_t length, size_t limit) {
  if (length <= limit) return length;
  // When the byte after the cut continues a sequence, the whole sequence goes.
  size_t start = limit;
  while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
  return start;
}

}  // namespace

HLANG LoadLanguageLibrary(const std::string& fileName) { return platform::LoadLibrary(fileName); }

void FreeLanguageLibrary(HLANG library) { platform::FreeLibrary(library); }

int LoadString(HLANG library, int number, char* buffer, int size) {
  if (!buffer || size <= 0) return 0;
  buffer[0] = '\0';
  std::string text;
  if (!platform::LoadLibraryString(library, number, text)) return 0;
  size_t length = CutLength(text.c_str(), text.size(), static_cast<size_t>(size - 1));
  std::memcpy(buffer, text.data(), length);
  buffer[length] = '\0';
  return static_cast<int>(length);
}

std::string LoadString(HLANG library, int number, int bufferSize) {
  if (bufferSize <= 0) return "";
  std::vector<char> buffer(static_cast<size_t>(bufferSize), '\0');
  int length = LoadString(library, number, buffer.data(), bufferSize);
  return std::string(buffer.data(), static_cast<size_t>(length));
}

std::string CurrentLanguageLibraryName() {
  if (!util::IsModuleIdentified()) return kDefaultLibrary;
  const LDDM::CDiscoveryModule* module = LDDM::GetDiscoveryModule();
  return module ? module->GetLangDLLPath() : std::string();
}

LanguageLibrary::LanguageLibrary(const std::string& fileName) : library_(LoadLanguageLibrary(fileName)) {}

LanguageLibrary::~LanguageLibrary() { FreeLanguageLibrary(library_); }

}  // namespace util
