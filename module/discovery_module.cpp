// SPDX-License-Identifier: Apache-2.0
// The module configuration and its binary form, and the process's module.
// The binary file is the objects' fields in a fixed order, with no header
// and no padding:
//   module key, language library path, second path  (strings)
//   generic resource IDs                            (count, then key + int32)
//   product count (int32), then that many product records:
//     ID, ModelType, Reserved, Enabled, DefChecked, Checked, Found,
//     Priority, Family, Key, DriverTypes, SupportedDriversResIDs,
//     own resource IDs
//   check values                                    (count, then key + value)
// Tables are written in their enumeration order.
#include "module/discovery_module.h"

#include <memory>
#include <mutex>
#include <new>
#include <stdexcept>

#include "module/binary_form.h"

namespace LDDM {

CDiscoveryModule::CDiscoveryModule() : Products(this) {}

CDiscoveryModule::~CDiscoveryModule() = default;

void CDiscoveryModule::Serialize(CArchive& archive) {
  if (archive.IsStoring()) {
    archive.WriteString(ModuleKey);
    archive.WriteString(LangDLLPath32);
    archive.WriteString(SecondPath);
    GenericResIDs.Serialize(archive);
    Products.Serialize(archive);
    Checks.Serialize(archive);
    return;
  }
  ModuleKey = archive.ReadString();
  LangDLLPath32 = archive.ReadString();
  SecondPath = archive.ReadString();
  GenericResIDs.Serialize(archive);
  Products.Serialize(archive);
  Checks.Serialize(archive);
}

int CDiscoveryModule::LoadFromFile(const std::string& path) { return ArchiveFile(path, ArchiveDirection::Load); }

int CDiscoveryModule::SaveToFile(const std::string& path) { return ArchiveFile(path, ArchiveDirection::Store); }

int CDiscoveryModule::ArchiveFile(const std::string& path, ArchiveDirection direction) {
  try {
    std::vector<std::uint8_t> bytes;
    if (direction == ArchiveDirection::Load) {
      if (!ReadModuleFile(path, bytes)) return kModuleFailure;
      return LoadFromBytes(bytes);
    }
    if (SaveToBytes(bytes) != kModuleSuccess) return kModuleFailure;
    return WriteModuleFile(path, bytes) ? kModuleSuccess : kModuleFailure;
  } catch (const std::exception&) {  // memory exhaustion while reading the file
    return kModuleFailure;
  }
}

int CDiscoveryModule::LoadFromBytes(std::span<const std::uint8_t> bytes, std::string* reason) {
  try {
    CArchive archive(bytes);
    Serialize(archive);
    return kModuleSuccess;
  } catch (const std::bad_alloc&) {
    if (reason) *reason = "not enough memory for the module";
  } catch (const std::exception& e) {
    if (reason) *reason = e.what();
  }
  return kModuleFailure;
}

int CDiscoveryModule::SaveToBytes(std::vector<std::uint8_t>& bytes) {
  try {
    bytes.clear();
    CArchive archive(bytes);
    Serialize(archive);
    return kModuleSuccess;
  } catch (const std::exception&) {
    return kModuleFailure;
  }
}

CDiscoveryModule* GetDiscoveryModule() {
  static std::mutex creation;
  static std::unique_ptr<CDiscoveryModule> module;
  std::lock_guard lock(creation);
  if (!module) module.reset(new (std::nothrow) CDiscoveryModule());
  return module.get();
}

}  // namespace LDDM
