// SPDX-License-Identifier: Apache-2.0
// The named string-resource IDs of the module and of each product.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "module/keyed_table.h"
#include "module/module_object.h"

namespace LDDM {

// CKey: one resource-ID entry handed out by CResIDs::GetAllKeys.
class CKey : public CObject {
 public:
  CKey() = default;
  CKey(std::string keyText, std::int32_t idValue) : key(std::move(keyText)), id(idValue) {}

  std::string key;
  std::int32_t id = -1;
};

// A list of CKey objects: GetAllKeys appends owned objects, FreeKeys
// destroys them and leaves the list's length as it was.
using CKeyList = std::vector<std::unique_ptr<CKey>>;

// CResIDs: string-resource IDs by name (text to 32-bit integer).
class CResIDs : public CObject {
 public:
  void Serialize(CArchive& archive) override;

  virtual void SetResID(std::string_view key, std::int32_t id);
  // -1 when the key is missing.
  virtual std::int32_t GetResID(std::string_view key) const;
  // Sets k.id to GetResID(k.key) and returns it.
  virtual std::int32_t GetResID(CKey& k) const;
  // Appends a new CKey per entry, in enumeration order.
  virtual void GetAllKeys(CKeyList& list) const;
  // Destroys every non-empty element; the list keeps its length.
  virtual void FreeKeys(CKeyList& list) const;

  const KeyedTable<std::int32_t>& Table() const { return m_table; }

 private:
  KeyedTable<std::int32_t> m_table;
};

}  // namespace LDDM
