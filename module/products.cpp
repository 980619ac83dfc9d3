// SPDX-License-Identifier: Apache-2.0
// The product table, its queries and its part of the binary file.
#include "module/products.h"

#include "module/binary_form.h"

namespace LDDM {

CProducts::CProducts(CDiscoveryModule* owner) : m_pOwner(owner) {}

CProducts::~CProducts() = default;

std::unique_ptr<COID> CProducts::CreateProduct() const { return std::make_unique<COID>(m_pOwner); }

void CProducts::AddProduct(std::unique_ptr<COID> p) {
  if (!p) return;
  COID* product = p.get();
  m_owned.push_back(std::move(p));
  m_byID.Set(product->ID, product);
  m_byKey.Set(product->Key, product);
  ++m_nCount;
}

void CProducts::RemoveAllProducts() {
  m_byID.Clear();
  m_byKey.Clear();
  m_owned.clear();
  m_nCount = 0;
}

void CProducts::GetAllProducts(std::vector<COID*>& list) const {
  m_byKey.ForEach([&](const std::string&, COID* product) { list.push_back(product); });
}

namespace {
bool EnabledAndChecked(const COID& product) { return product.Enabled && product.Checked; }
}  // namespace

bool CProducts::IsAnyChecked() const {
  std::vector<COID*> products;
  GetAllProducts(products);
  for (COID* product : products)
    if (EnabledAndChecked(*product)) return true;
  return false;
}

bool CProducts::IsAnyFound() const {
  std::vector<COID*> products;
  GetAllProducts(products);
  for (COID* product : products)
    if (EnabledAndChecked(*product) && product->Found) return true;
  return false;
}

void CProducts::ApplyDefaultChecks() {
  std::vector<COID*> products;
  GetAllProducts(products);
  for (COID* product : products)
    if (product->Enabled && product->DefChecked) product->Checked = 1;
}

COID* CProducts::FindByPriority(std::int32_t priority) const {
  std::vector<COID*> products;
  GetAllProducts(products);
  for (COID* product : products)
    if (product->Enabled && product->Priority == priority) return product;
  return nullptr;
}

COID* CProducts::FindByOID(std::string_view text) const {
  std::vector<COID*> products;
  GetAllProducts(products);
  for (COID* product : products) {
    if (!EnabledAndChecked(*product)) continue;
    if (text.find(product->ID) != std::string_view::npos) return product;
    product->Found = 0;
  }
  return nullptr;
}

COID* CProducts::MatchByOID(std::string_view text) const {
  std::vector<COID*> products;
  GetAllProducts(products);
  for (COID* product : products)
    if (EnabledAndChecked(*product) && text.find(product->ID) != std::string_view::npos) return product;
  return nullptr;
}

COID* CProducts::FindByOIDAndKey(std::string_view text1, std::string_view text2) const {
  std::vector<COID*> products;
  GetAllProducts(products);
  for (COID* product : products) {
    if (!EnabledAndChecked(*product)) continue;
    if (text1.find(product->ID) != std::string_view::npos) {
      if (text2.find(product->Key) != std::string_view::npos) return product;
      continue;  // ID matches, Key does not: Found stays as it was
    }
    product->Found = 0;
  }
  return nullptr;
}

// Loading empties the table first; a record is added only once it has been
// read whole. Storing writes the by-key table, so the count written is the
// number of records that follow.
void CProducts::Serialize(CArchive& archive) {
  if (archive.IsStoring()) {
    std::vector<COID*> products;
    GetAllProducts(products);
    archive.WriteInt32(static_cast<std::int32_t>(products.size()));
    for (COID* product : products) product->Serialize(archive);
    return;
  }
  RemoveAllProducts();
  const std::int32_t count = archive.ReadInt32();
  for (std::int32_t i = 0; i < count; ++i) {
    auto product = CreateProduct();
    product->Serialize(archive);
    AddProduct(std::move(product));
  }
}

}  // namespace LDDM
