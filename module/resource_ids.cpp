// SPDX-License-Identifier: Apache-2.0
// The named string-resource IDs and their part of the binary file.
#include "module/resource_ids.h"

#include "module/binary_form.h"

namespace LDDM {

void CResIDs::SetResID(std::string_view key, std::int32_t id) { m_table.Set(key, id); }

std::int32_t CResIDs::GetResID(std::string_view key) const {
  const std::int32_t* id = m_table.Find(key);
  return id ? *id : -1;
}

std::int32_t CResIDs::GetResID(CKey& k) const {
  k.id = GetResID(k.key);
  return k.id;
}

void CResIDs::GetAllKeys(CKeyList& list) const {
  m_table.ForEach([&](const std::string& key, std::int32_t id) { list.push_back(std::make_unique<CKey>(key, id)); });
}

void CResIDs::FreeKeys(CKeyList& list) const {
  for (auto& key : list) key.reset();
}

// Loading merges: entries read are added or replace existing ones.
void CResIDs::Serialize(CArchive& archive) {
  if (archive.IsStoring()) {
    archive.WriteCount(m_table.Size());
    m_table.ForEach([&](const std::string& key, std::int32_t id) {
      archive.WriteString(key);
      archive.WriteInt32(id);
    });
    return;
  }
  const std::uint32_t count = archive.ReadCount();
  for (std::uint32_t i = 0; i < count; ++i) {
    std::string key = archive.ReadString();
    std::int32_t id = archive.ReadInt32();
    m_table.Set(key, id);
  }
}

}  // namespace LDDM
