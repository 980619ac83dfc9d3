// SPDX-License-Identifier: Apache-2.0
// COID, one product of the module configuration.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "module/byte_flag.h"
#include "module/resource_ids.h"

namespace LDDM {

class CDiscoveryModule;

// COID: one product. Always created with its owner module; flags and
// integers start at 0.
class COID : public CObject {
 public:
  explicit COID(CDiscoveryModule* owner);
  void Serialize(CArchive& archive) override;

  std::string GetID() const { return ID; }
  std::string GetKey() const { return Key; }
  // The product's own entry, or else the owner module's generic entry
  // (which may again be -1).
  std::int32_t GetResID(std::string_view key) const;
  void SetResID(std::string_view key, std::int32_t id);
  // Split text at ":" and append every token (existing entries stay).
  void SetDriverTypes(const std::string& text);
  void SetSupportedDriversResIDs(const std::string& text);

  std::string ID;                                   // object identifier text of the product
  std::int32_t ModelType = 0;                       // carried only
  std::vector<std::string> DriverTypes;             // carried only
  std::vector<std::string> SupportedDriversResIDs;  // carried only
  std::int32_t Reserved = 0;                        // binary file only
  ByteFlag Enabled;                                 // offered by this module; lookups ignore others
  ByteFlag DefChecked;                              // default for Checked
  ByteFlag Checked;                                 // the user wants this product looked for
  ByteFlag Found;                                   // a device of this product answered
  std::int32_t Priority = 0;                        // row in the product check list
  std::int32_t Family = 0;                          // product family code
  std::string Key;                                  // second matching text
  CResIDs SpecificResIDs;                           // the product's own resource IDs
  CResIDs* GenericResIDs = nullptr;                 // the owner module's table
  CDiscoveryModule* Owner = nullptr;
};

}  // namespace LDDM
