// SPDX-License-Identifier: Apache-2.0
// The named check values of the module configuration.
#pragma once

#include <string>
#include <string_view>

#include "module/keyed_table.h"
#include "module/module_object.h"

namespace LDDM {

// CChecks: named check values (text to text).
class CChecks : public CObject {
 public:
  void Serialize(CArchive& archive) override;

  // "" when the key is missing.
  std::string GetCheckValue(std::string_view key) const;
  void SetCheckValue(std::string_view key, std::string value);

  const KeyedTable<std::string>& Table() const { return m_table; }

 private:
  KeyedTable<std::string> m_table;
};

}  // namespace LDDM
