// SPDX-License-Identifier: Apache-2.0
// One product: its resource IDs (its own, else the module's), its lists and
// its record in the binary file.
#include "module/product.h"

#include "module/binary_form.h"
#include "module/discovery_module.h"
#include "module/tokens.h"

namespace LDDM {

COID::COID(CDiscoveryModule* owner)
    : GenericResIDs(owner ? owner->GetResIDs() : nullptr), Owner(owner) {}

std::int32_t COID::GetResID(std::string_view key) const {
  std::int32_t id = SpecificResIDs.GetResID(key);
  if (id == -1 && GenericResIDs) id = GenericResIDs->GetResID(key);
  return id;
}

void COID::SetResID(std::string_view key, std::int32_t id) { SpecificResIDs.SetResID(key, id); }

namespace {
void AppendTokens(std::vector<std::string>& list, const std::string& text) {
  CTokens tokens(text, ":");
  for (std::int32_t i = 0; i < tokens.GetTokenCount(); ++i) list.push_back(tokens.GetToken(i));
}
}  // namespace

void COID::SetDriverTypes(const std::string& text) { AppendTokens(DriverTypes, text); }

void COID::SetSupportedDriversResIDs(const std::string& text) { AppendTokens(SupportedDriversResIDs, text); }

void COID::Serialize(CArchive& archive) {
  if (archive.IsStoring()) {
    archive.WriteString(ID);
    archive.WriteInt32(ModelType);
    archive.WriteInt32(Reserved);
    archive.WriteByte(Enabled);
    archive.WriteByte(DefChecked);
    archive.WriteByte(Checked);
    archive.WriteByte(Found);
    archive.WriteInt32(Priority);
    archive.WriteInt32(Family);
    archive.WriteString(Key);
    archive.WriteStringList(DriverTypes);
    archive.WriteStringList(SupportedDriversResIDs);
    SpecificResIDs.Serialize(archive);
    return;
  }
  ID = archive.ReadString();
  ModelType = archive.ReadInt32();
  Reserved = archive.ReadInt32();
  Enabled = archive.ReadByte();
  DefChecked = archive.ReadByte();
  Checked = archive.ReadByte();
  Found = archive.ReadByte();
  Priority = archive.ReadInt32();
  Family = archive.ReadInt32();
  Key = archive.ReadString();
  DriverTypes = archive.ReadStringList();
  SupportedDriversResIDs = archive.ReadStringList();
  SpecificResIDs.Serialize(archive);
}

}  // namespace LDDM
