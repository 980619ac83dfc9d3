// SPDX-License-Identifier: Apache-2.0
// CProducts, the product table of the module configuration, and the
// product queries of device identification.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "module/keyed_table.h"
#include "module/module_object.h"
#include "module/product.h"

namespace LDDM {

class CDiscoveryModule;

// CProducts: the product table of a module. Products are enumerated in the
// order of the by-key table. The table owns every product added to it.
class CProducts : public CObject {
 public:
  explicit CProducts(CDiscoveryModule* owner);
  ~CProducts() override;
  void Serialize(CArchive& archive) override;

  // A new product owned by this table's module, not yet added.
  std::unique_ptr<COID> CreateProduct() const;
  // Stores p under p->ID and under p->Key and counts the call; null is ignored.
  void AddProduct(std::unique_ptr<COID> p);
  void RemoveAllProducts();
  // Appends every product, in enumeration order (the list does not own them).
  void GetAllProducts(std::vector<COID*>& list) const;

  bool IsAnyChecked() const;  // some product Enabled and Checked
  bool IsAnyFound() const;    // some product Enabled, Checked and Found
  void ApplyDefaultChecks();  // Enabled and DefChecked: set Checked (never clears)
  // First Enabled product with this Priority; nullptr when none.
  COID* FindByPriority(std::int32_t priority) const;
  // First Enabled+Checked product whose ID occurs in text; clears Found of
  // the Enabled+Checked products before it that do not match.
  COID* FindByOID(std::string_view text) const;
  // The product FindByOID would return, without touching any Found flag.
  COID* MatchByOID(std::string_view text) const;
  // First Enabled+Checked product whose ID occurs in text1 and Key in text2;
  // clears Found of those before it whose ID does not occur in text1.
  COID* FindByOIDAndKey(std::string_view text1, std::string_view text2) const;

  // Number of AddProduct calls since the last RemoveAllProducts.
  std::int32_t GetCount() const { return m_nCount; }
  CDiscoveryModule* GetOwner() const { return m_pOwner; }
  const KeyedTable<COID*>& ByID() const { return m_byID; }
  const KeyedTable<COID*>& ByKey() const { return m_byKey; }

 private:
  KeyedTable<COID*> m_byID;
  KeyedTable<COID*> m_byKey;
  std::int32_t m_nCount = 0;
  CDiscoveryModule* m_pOwner;
  // Keeps every added product alive until RemoveAllProducts, also one that a
  // later product with the same ID or Key displaced from a table.
  std::vector<std::unique_ptr<COID>> m_owned;
};

}  // namespace LDDM
