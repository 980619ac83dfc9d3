// SPDX-License-Identifier: Apache-2.0
// The discovery settings registry store: value names from the value table,
// key paths from the language library, values under HKEY_CURRENT_USER.
#include "store/discovery_settings_store.h"

#include <array>

#include "module/module_model.h"
#include "platform/registry.h"
#include "resources/string_ids.h"
#include "util/host_context.h"
#include "util/language_library.h"

namespace store {

namespace {

// The entries of the host's value table that this library looks up. The
// host's own settings (refresh intervals, list layouts, ...) share the key
// but are never read here. The two IP version switches have no name in the
// host's table; they are stored under names of our own so that a host can
// see them, and nothing reads them back.
constexpr std::array<ValueEntry, 9> kValueTable = {{
    {kIdIpxDiscovery, "DoIpxDiscovery", 1},
    {kIdIpDiscovery, "DoIpDiscovery", 1},
    {kIdIpv4Discovery, "DoIpDiscoveryIPV4", 1},
    {kIdIpv6Discovery, "DoIpDiscoveryIPV6", 1},
    {kIdUseSubnet, "DoIpDiscoveryUseSubnet", 1},
    {kIdRangeFrom, "DoIpDiscoveryRangeFrom", 0},
    {kIdRangeTo, "DoIpDiscoveryRangeTo", 0},
    {kIdIpv6RangeFrom, "DoIpDiscoveryIPV6RangeFrom", 0},
    {kIdIpv6RangeTo, "DoIpDiscoveryIPV6RangeTo", 0},
}};

bool OpenKey(const util::LanguageLibrary& library, int stringNumber, platform::RegKeyHolder& key) {
  std::string path = library.text(stringNumber);
  if (path.empty()) return false;
  return platform::RegOpenKeyEx(platform::HKEY_CURRENT_USER, path, key.out()) == platform::ERROR_SUCCESS;
}

}  // namespace

std::optional<ValueEntry> FindValueEntry(int id) {
  for (const ValueEntry& entry : kValueTable)
    if (entry.id == id) return entry;
  return std::nullopt;
}

int KeyStringOfKind(int kind) {
  if (kind == 1) return strings::kDiscoverySettingsFamily1Key;
  if (kind == 2) return strings::kDiscoverySettingsFamily2Key;
  return strings::kDiscoverySettingsKey;
}

std::optional<int> ReadNumber(int id, int kind) {
  util::LanguageLibrary library;
  if (!library.loaded()) return std::nullopt;
  std::optional<ValueEntry> entry = FindValueEntry(id);
  int fallback = entry ? entry->defaultValue : 0;
  platform::RegKeyHolder key;
  if (!entry || !OpenKey(library, KeyStringOfKind(kind), key)) return fallback;
  platform::DWORD value = 0;
  if (platform::RegGetDword(key.get(), entry->name, value) != platform::ERROR_SUCCESS) return fallback;
  return static_cast<int>(value);
}

bool ReadText(int id, std::string& text, int bufferSize, int kind) {
  text.clear();
  util::LanguageLibrary library;
  if (!library.loaded()) return false;
  std::optional<ValueEntry> entry = FindValueEntry(id);
  if (!entry || bufferSize <= 1) return true;
  platform::RegKeyHolder key;
  bool opened = OpenKey(library, KeyStringOfKind(kind), key);
  if (!opened && kind == 1) opened = OpenKey(library, strings::kDiscoverySettingsKey, key);
  if (!opened) return true;
  std::string value;
  if (platform::RegGetString(key.get(), entry->name, value, static_cast<platform::DWORD>(bufferSize)) !=
      platform::ERROR_SUCCESS)
    return true;
  // A caller's buffer of bufferSize bytes holds at most bufferSize-1 bytes
  // of text; a stored NUL ends the text as it would in that buffer.
  if (std::size_t nul = value.find('\0'); nul != std::string::npos) value.resize(nul);
  if (value.size() > static_cast<std::size_t>(bufferSize - 1)) value.resize(static_cast<std::size_t>(bufferSize - 1));
  text = std::move(value);
  return true;
}

bool WriteText(int id, const std::string& text, int kind) {
  util::LanguageLibrary library;
  if (!library.loaded()) return false;
  std::optional<ValueEntry> entry = FindValueEntry(id);
  platform::RegKeyHolder key;
  if (entry && OpenKey(library, KeyStringOfKind(kind), key)) platform::RegSetString(key.get(), entry->name, text, true);
  return true;
}

bool WriteNumber(int id, int value, int kind) {
  util::LanguageLibrary library;
  if (!library.loaded()) return false;
  std::optional<ValueEntry> entry = FindValueEntry(id);
  platform::RegKeyHolder key;
  if (entry && OpenKey(library, KeyStringOfKind(kind), key))
    platform::RegSetDword(key.get(), entry->name, static_cast<platform::DWORD>(value));
  return true;
}

bool StoreSettings(const SearchScope& scope, int kind) {
  // Each write loads the library again; the first one that cannot stops the
  // rest, which could not load it either.
  return WriteNumber(kIdUseSubnet, scope.bUseLocalSubnet ? 1 : 0, kind) &&
         WriteNumber(kIdIpDiscovery, scope.bTcpIpSearch ? 1 : 0, kind) &&
         WriteNumber(kIdIpxDiscovery, scope.bIpxSearch ? 1 : 0, kind) &&
         WriteNumber(kIdIpv4Discovery, scope.bIpv4Search ? 1 : 0, kind) &&
         WriteNumber(kIdIpv6Discovery, scope.bIpv6Search ? 1 : 0, kind) &&
         WriteText(kIdRangeFrom, scope.ipRangeFrom.get_printable(), kind) &&
         WriteText(kIdRangeTo, scope.ipRangeTo.get_printable(), kind) &&
         WriteText(kIdIpv6RangeFrom, scope.strIpv6RangeFrom, kind) &&
         WriteText(kIdIpv6RangeTo, scope.strIpv6RangeTo, kind);
}

int SettingsLocationKindOf(std::int32_t appType, const LDDM::CDiscoveryModule* module) {
  if (appType == util::kModuleIdentified && module)
    if (LDDM::COID* product = module->Products.FindByPriority(0)) return product->Family;
  return util::IsDiscoveryHost(appType) ? 4 : 3;
}

}  // namespace store
