// SPDX-License-Identifier: Apache-2.0
// Discovery.dll as Windows hosts see it from outside: exactly the eighteen
// undecorated names in its export table, imports that are the system's or
// lie beside it, and the functions called through GetProcAddress with the
// public header's types (the record returned by value among them) from a
// copy loaded out of a folder of its own.
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "exports/discovery.h"
#include "tests/exports/export_names.h"
#include "tests/support/temp_environment.h"

namespace {

namespace fs = std::filesystem;

using exports_test::kExportNames;

fs::path Utf8Path(const std::string& text) { return fs::path(std::u8string(text.begin(), text.end())); }

fs::path LibraryPath() { return Utf8Path(testing_support::BinaryDir()) / DISCOVERY_LIBRARY_FILE; }

// The parts of a DLL file that hosts and the loader read: its export
// directory and the DLLs it imports, read from the file's own headers.
struct PeFile {
  std::string exportedDllName;
  std::vector<std::string> exportNames;
  std::uint32_t functionCount = 0;
  std::vector<std::string> imports;
};

class PeReader {
 public:
  explicit PeReader(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    bytes_.assign(std::istreambuf_iterator<char>(in), {});
  }

  bool Read(PeFile& pe) {
    const auto* dos = At<IMAGE_DOS_HEADER>(0);
    if (!dos || dos->e_magic != IMAGE_DOS_SIGNATURE) return false;
    const auto* nt = At<IMAGE_NT_HEADERS64>(static_cast<std::size_t>(dos->e_lfanew));
    if (!nt || nt->Signature != IMAGE_NT_SIGNATURE || nt->OptionalHeader.Magic != IMAGE_NT_OPTIONAL_HDR64_MAGIC)
      return false;
    const std::size_t sectionsAt = static_cast<std::size_t>(dos->e_lfanew) +
                                   offsetof(IMAGE_NT_HEADERS64, OptionalHeader) + nt->FileHeader.SizeOfOptionalHeader;
    for (WORD i = 0; i < nt->FileHeader.NumberOfSections; ++i) {
      const auto* section = At<IMAGE_SECTION_HEADER>(sectionsAt + i * sizeof(IMAGE_SECTION_HEADER));
      if (!section) return false;
      sections_.push_back(*section);
    }
    const IMAGE_DATA_DIRECTORY& exportEntry = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    const auto* exports = AtRva<IMAGE_EXPORT_DIRECTORY>(exportEntry.VirtualAddress);
    if (!exports) return false;
    pe.exportedDllName = TextAtRva(exports->Name);
    pe.functionCount = exports->NumberOfFunctions;
    for (DWORD i = 0; i < exports->NumberOfNames; ++i) {
      const auto* nameRva = AtRva<DWORD>(exports->AddressOfNames + i * sizeof(DWORD));
      if (!nameRva) return false;
      pe.exportNames.push_back(TextAtRva(*nameRva));
    }
    const IMAGE_DATA_DIRECTORY& importEntry = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    for (DWORD at = importEntry.VirtualAddress;; at += sizeof(IMAGE_IMPORT_DESCRIPTOR)) {
      const auto* import = AtRva<IMAGE_IMPORT_DESCRIPTOR>(at);
      if (!import || import->Name == 0) break;
      pe.imports.push_back(TextAtRva(import->Name));
    }
    return true;
  }

 private:
  template <typename T>
  const T* At(std::size_t offset) const {
    if (offset > bytes_.size() || bytes_.size() - offset < sizeof(T)) return nullptr;
    return reinterpret_cast<const T*>(bytes_.data() + offset);
  }
  // The file offset of a relative virtual address, by the section that holds it.
  std::size_t OffsetOf(DWORD rva) const {
    for (const IMAGE_SECTION_HEADER& section : sections_)
      if (rva >= section.VirtualAddress && rva < section.VirtualAddress + section.SizeOfRawData)
        return rva - section.VirtualAddress + section.PointerToRawData;
    return bytes_.size();
  }
  template <typename T>
  const T* AtRva(DWORD rva) const {
    return rva ? At<T>(OffsetOf(rva)) : nullptr;
  }
  std::string TextAtRva(DWORD rva) const {
    const std::size_t offset = OffsetOf(rva);
    if (offset >= bytes_.size()) return {};
    const std::size_t end = bytes_.find('\0', offset);
    return bytes_.substr(offset, end == std::string::npos ? std::string::npos : end - offset);
  }

  std::string bytes_;
  std::vector<IMAGE_SECTION_HEADER> sections_;
};

// Whether the loader finds DLL `name` among the system's own (System32).
bool IsSystemDll(const std::string& name) {
  wchar_t folder[MAX_PATH];
  const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
  return fs::exists(fs::path(std::wstring(folder, length)) / Utf8Path(name));
}

TEST(LibrarySurface, ExportTableIsExactlyTheEighteenUndecoratedNames) {
  PeFile pe;
  ASSERT_TRUE(PeReader(LibraryPath()).Read(pe)) << "no export directory in " << LibraryPath().string();
  EXPECT_EQ(pe.exportedDllName, DISCOVERY_LIBRARY_FILE);
  EXPECT_EQ(std::set<std::string>(pe.exportNames.begin(), pe.exportNames.end()), kExportNames);
  EXPECT_EQ(pe.exportNames.size(), kExportNames.size()) << "a name exported twice";
  EXPECT_EQ(pe.functionCount, kExportNames.size()) << "an export without a name (by ordinal only)";
}

// A host's loader must find every DLL that Discovery.dll imports: the
// system's, or the companions that ship beside it (OpenSSL for SNMPv3).
TEST(LibrarySurface, EveryImportIsTheSystemsOrLiesBesideTheLibrary) {
  PeFile pe;
  ASSERT_TRUE(PeReader(LibraryPath()).Read(pe));
  ASSERT_FALSE(pe.imports.empty());
  for (const std::string& import : pe.imports) {
    SCOPED_TRACE(import);
    EXPECT_TRUE(IsSystemDll(import) || fs::exists(LibraryPath().parent_path() / Utf8Path(import)));
    // The compiler's runtime is linked in: no DLL of the compiler to ship.
    for (const char* runtime : {"libstdc++", "libgcc", "libwinpthread"})
      EXPECT_EQ(import.find(runtime), std::string::npos);
  }
}

// A host that keeps Discovery.dll in a folder of its own loads it by its
// full path and takes the functions by name, with the header's types.
TEST(LibrarySurface, CopyInAFolderOfItsOwnAnswersThroughGetProcAddress) {
  testing_support::TempEnvironment env;
  const fs::path folder = Utf8Path(env.root()) / "Discovery";
  fs::create_directories(folder);
  PeFile pe;
  ASSERT_TRUE(PeReader(LibraryPath()).Read(pe));
  fs::copy_file(LibraryPath(), folder / DISCOVERY_LIBRARY_FILE);
  for (const std::string& import : pe.imports)
    if (!IsSystemDll(import)) fs::copy_file(LibraryPath().parent_path() / Utf8Path(import), folder / Utf8Path(import));
  fs::copy_file(LibraryPath().parent_path() / "DSCLANG.dll", folder / "DSCLANG.dll");

  HMODULE library = LoadLibraryExW((folder / DISCOVERY_LIBRARY_FILE).c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  ASSERT_NE(library, nullptr) << "error " << GetLastError();
  for (const std::string& name : kExportNames) EXPECT_NE(GetProcAddress(library, name.c_str()), nullptr) << name;

  const auto take = [library](auto declared, const char* name) {
    return reinterpret_cast<decltype(declared)>(reinterpret_cast<void*>(GetProcAddress(library, name)));
  };
  EXPECT_EQ(take(&DoNetworkDiscoveryInstaller, "DoNetworkDiscoveryInstaller")(), 1);
  EXPECT_EQ(take(&DoNetworkDiscoveryFax, "DoNetworkDiscoveryFax")(), 0);
  EXPECT_EQ(take(&DoNetworkDiscovery, "DoNetworkDiscovery")(129, 1), 0) << "application type 129 is refused";
  EXPECT_EQ(take(&IsControllerCompatible, "IsControllerCompatible")(nullptr), 0);
  EXPECT_EQ(take(&CallSNMPSettingsDlgFaxEx1, "CallSNMPSettingsDlgFaxEx1")(nullptr, nullptr, nullptr),
            LD_ERROR_OTHER_VALUE);
  EXPECT_EQ(take(&DoNetworkDiscoveryPDEx, "DoNetworkDiscoveryPDEx")("x.bin", "port", nullptr, "x.ini"),
            LD_ERROR_DRIVER_NULL);
  // The record comes back by value through the caller's space, whole.
  PrinterAddressResult record;
  std::memset(&record, 'x', sizeof record);
  record = take(&GetPrinterAddress, "GetPrinterAddress")("ignored", 3);
  EXPECT_STREQ(record.strAddress, "");
  EXPECT_EQ(record.nResult, 1);
  const std::string missing = env.root() + "\\missing.bin";
  record = take(&GetPrinterAddressEx, "GetPrinterAddressEx")(nullptr, 0, missing.c_str());
  EXPECT_STREQ(record.strAddress, "");
  EXPECT_EQ(record.nResult, 0);
  FreeLibrary(library);
}

}  // namespace
