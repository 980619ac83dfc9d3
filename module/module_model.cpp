// SPDX-License-Identifier: Apache-2.0
// The module configuration's classes: tables, products, the module and its
// binary form. The binary file is the objects' fields in a fixed order, with
// no header and no padding:
//   module key, language library path, second path  (strings)
//   generic resource IDs                            (count, then key + int32)
//   product count (int32), then that many product records:
//     ID, ModelType, Reserved, Enabled, DefChecked, Checked, Found,
//     Priority, Family, Key, DriverTypes, SupportedDriversResIDs,
//     own resource IDs
//   check values                                    (count, then key + value)
// Tables are written in their enumeration order.
#include "module/module_model.h"

#include <mutex>
#include <new>
#include <stdexcept>

#include "module/binary_form.h"

namespace LDDM {

// ---------------------------------------------------------------------------
// CObject

CObject::~CObject() = default;
// A class that does not override this writes nothing and reads nothing.
void CObject::Serialize(CArchive&) {}

// ---------------------------------------------------------------------------
// CTokens

CTokens::CTokens(const std::string& text, const std::string& separator) {
  std::string current;
  // Splitting happens just for a one-character separator; with an empty or longer one the whole
  // text becomes a single token.
  if (separator.size() == 1) {
    for (char c : text) {
      if (c == separator[0]) {
        m_tokens.push_back(std::move(current));
        // A moved-from string has unspecified contents, so it is cleared before it collects the
        // next token.
        current.clear();
      } else {
        current += c;
      }
    }
  }
  // The text after the last separator is added here, so there is at least one token: "a::b" gives
  // "a", "" and "b", and empty text gives one empty token.
  m_tokens.push_back(std::move(current));
  m_nTokenCount = static_cast<std::int32_t>(m_tokens.size());
}

std::string CTokens::GetToken(std::int32_t index) const {
  if (index < 0 || index >= m_nTokenCount) throw std::out_of_range("Index out of Bounds");
  return m_tokens[static_cast<std::size_t>(index)];
}

// ---------------------------------------------------------------------------
// CKey, CResIDs, CChecks

void CResIDs::SetResID(std::string_view key, std::int32_t id) { m_table.Set(key, id); }

// -1 stands for a missing key, so an ID stored as -1 cannot be told apart from one that is absent.
std::int32_t CResIDs::GetResID(std::string_view key) const {
  const std::int32_t* id = m_table.Find(key);
  return id ? *id : -1;
}

// Stores the result in the caller's key as well as returning it; an unknown key leaves -1 there.
std::int32_t CResIDs::GetResID(CKey& k) const {
  k.id = GetResID(k.key);
  return k.id;
}

// Appends to the list without clearing it. The new CKey objects belong to the list, and changing
// them does not change the table.
void CResIDs::GetAllKeys(CKeyList& list) const {
  m_table.ForEach([&](const std::string& key, std::int32_t id) { list.push_back(std::make_unique<CKey>(key, id)); });
}

// Frees the objects but keeps the list's length, so its slots are null afterwards.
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
  // If the data runs out, a read throws and ends the loop; entries set before that stay in the
  // table.
  for (std::uint32_t i = 0; i < count; ++i) {
    std::string key = archive.ReadString();
    std::int32_t id = archive.ReadInt32();
    m_table.Set(key, id);
  }
}

// Returns a copy, so the result stays valid when the table changes later. A missing key and a key
// with an empty value look the same.
std::string CChecks::GetCheckValue(std::string_view key) const {
  const std::string* value = m_table.Find(key);
  return value ? *value : std::string();
}

void CChecks::SetCheckValue(std::string_view key, std::string value) { m_table.Set(key, std::move(value)); }

void CChecks::Serialize(CArchive& archive) {
  if (archive.IsStoring()) {
    archive.WriteCount(m_table.Size());
    m_table.ForEach([&](const std::string& key, const std::string& value) {
      archive.WriteString(key);
      archive.WriteString(value);
    });
    return;
  }
  // Must mirror the storing branch: a count, then key before value for each entry.
  const std::uint32_t count = archive.ReadCount();
  for (std::uint32_t i = 0; i < count; ++i) {
    std::string key = archive.ReadString();
    std::string value = archive.ReadString();
    m_table.Set(key, std::move(value));
  }
}

// ---------------------------------------------------------------------------
// COID

COID::COID(CDiscoveryModule* owner)
    : GenericResIDs(owner ? owner->GetResIDs() : nullptr), Owner(owner) {}

// The product's own ID wins over the module's shared one. With "name" at 7 here and 3 in the
// shared table the result is 7; without the own entry it is 3. A product without an owner has no
// shared table to fall back on.
std::int32_t COID::GetResID(std::string_view key) const {
  std::int32_t id = SpecificResIDs.GetResID(key);
  if (id == -1 && GenericResIDs) id = GenericResIDs->GetResID(key);
  return id;
}

void COID::SetResID(std::string_view key, std::int32_t id) { SpecificResIDs.SetResID(key, id); }

namespace {
// Adds to the list instead of replacing it: "A:B" after an earlier "C" leaves C, A, B. Empty text
// adds one empty entry.
void AppendTokens(std::vector<std::string>& list, const std::string& text) {
  CTokens tokens(text, ":");
  for (std::int32_t i = 0; i < tokens.GetTokenCount(); ++i) list.push_back(tokens.GetToken(i));
}
}  // namespace

void COID::SetDriverTypes(const std::string& text) { AppendTokens(DriverTypes, text); }

void COID::SetSupportedDriversResIDs(const std::string& text) { AppendTokens(SupportedDriversResIDs, text); }

// The fields carry no tags or sizes, so both branches must name them in the same order and width.
// A field moved in one branch alone would shift the reading of those after it.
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
  // Assignment replaces both lists, while SpecificResIDs below merges into what it holds.
  // CProducts::Serialize reads into a new product, so nothing old remains there.
  DriverTypes = archive.ReadStringList();
  SupportedDriversResIDs = archive.ReadStringList();
  SpecificResIDs.Serialize(archive);
}

// ---------------------------------------------------------------------------
// CProducts

CProducts::CProducts(CDiscoveryModule* owner) : m_pOwner(owner) {}

CProducts::~CProducts() = default;

// Passing the owner on gives the product its fallback to the module's shared resource IDs. The
// product is not in the tables until AddProduct is called.
std::unique_ptr<COID> CProducts::CreateProduct() const { return std::make_unique<COID>(m_pOwner); }

// ID and Key must be set before this call, because the tables copy them as their keys and do not
// follow later changes. A repeated ID or Key makes that table entry point to the newer product;
// the older one stays owned and counted.
void CProducts::AddProduct(std::unique_ptr<COID> p) {
  if (!p) return;
  // The raw pointer is taken first because p is empty after the move. Ownership is settled before
  // the tables receive the pointer.
  COID* product = p.get();
  m_owned.push_back(std::move(p));
  m_byID.Set(product->ID, product);
  m_byKey.Set(product->Key, product);
  ++m_nCount;
}

void CProducts::RemoveAllProducts() {
  // The tables hold raw pointers into m_owned, so they are emptied before the products are
  // destroyed. Pointers handed out earlier become invalid here.
  m_byID.Clear();
  m_byKey.Clear();
  m_owned.clear();
  m_nCount = 0;
}

// Walks the by-key table and appends to the list. Of two products with the same Key, the one added
// last is listed. The searches below all take their order from here.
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

// Turns Checked on but does not turn it off, so a product already checked stays checked whatever
// its default is.
void CProducts::ApplyDefaultChecks() {
  std::vector<COID*> products;
  GetAllProducts(products);
  for (COID* product : products)
    if (product->Enabled && product->DefChecked) product->Checked = 1;
}

// Checked plays no part here. When several enabled products share the priority, the first in table
// order is returned.
COID* CProducts::FindByPriority(std::int32_t priority) const {
  std::vector<COID*> products;
  GetAllProducts(products);
  for (COID* product : products)
    if (product->Enabled && product->Priority == priority) return product;
  return nullptr;
}

// Finds the first enabled and checked product whose ID occurs anywhere in the text. It changes
// products although it is const: those tried and passed over get Found = 0. The match itself and
// the products after it keep their Found value, so setting it is left to the caller.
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

// The same search as FindByOID but without touching Found, for callers that must leave the
// products unchanged.
COID* CProducts::MatchByOID(std::string_view text) const {
  std::vector<COID*> products;
  GetAllProducts(products);
  for (COID* product : products)
    if (EnabledAndChecked(*product) && text.find(product->ID) != std::string_view::npos) return product;
  return nullptr;
}

// The ID is sought in text1 and the Key in text2, and both must occur. Found is cleared just for
// products whose ID is absent from text1, up to the point where the search ends.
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
    // This count is a fixed four-byte integer, not the WriteCount form, so two products give 02 00
    // 00 00. The loading branch reads it the same way.
    archive.WriteInt32(static_cast<std::int32_t>(products.size()));
    for (COID* product : products) product->Serialize(archive);
    return;
  }
  RemoveAllProducts();
  const std::int32_t count = archive.ReadInt32();
  // A zero or negative count runs no iteration and leaves the table empty.
  for (std::int32_t i = 0; i < count; ++i) {
    auto product = CreateProduct();
    product->Serialize(archive);
    // Comes after the read because AddProduct files the product under its ID and Key. If the read
    // throws, the unique_ptr frees the partly filled product.
    AddProduct(std::move(product));
  }
}

// ---------------------------------------------------------------------------
// CDiscoveryModule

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
  // Members are filled as they are read, so a failure halfway leaves the earlier ones changed.
  // LoadAs in module_file.cpp tries a scratch module first for that reason. The strings and
  // products are replaced, while the resource IDs and check values merge with those present.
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
    // The whole image is built in memory before the file is touched, so a failure in Serialize
    // leaves the file on disk as it was.
    if (SaveToBytes(bytes) != kModuleSuccess) return kModuleFailure;
    return WriteModuleFile(path, bytes) ? kModuleSuccess : kModuleFailure;
  } catch (const std::exception&) {  // memory exhaustion while reading the file
    return kModuleFailure;
  }
}

// Turns exceptions into a return code. On success, reason is left as the caller passed it.
int CDiscoveryModule::LoadFromBytes(std::span<const std::uint8_t> bytes, std::string* reason) {
  try {
    CArchive archive(bytes);
    Serialize(archive);
    return kModuleSuccess;
  } catch (const std::bad_alloc&) {
    // bad_alloc derives from std::exception, so its handler has to come first to give this
    // message.
    if (reason) *reason = "not enough memory for the module";
  } catch (const std::exception& e) {
    if (reason) *reason = e.what();
  }
  return kModuleFailure;
}

int CDiscoveryModule::SaveToBytes(std::vector<std::uint8_t>& bytes) {
  try {
    // The archive appends, so old contents would otherwise end up in front of the module. After a
    // failure the buffer can hold a partial image.
    bytes.clear();
    CArchive archive(bytes);
    Serialize(archive);
    return kModuleSuccess;
  } catch (const std::exception&) {
    return kModuleFailure;
  }
}

// ---------------------------------------------------------------------------

CDiscoveryModule* GetDiscoveryModule() {
  static std::mutex creation;
  static std::unique_ptr<CDiscoveryModule> module;
  // The lock covers the test and the creation, so two first callers cannot make two modules. It is
  // released on return and does not guard later use of the module.
  std::lock_guard lock(creation);
  if (!module) module.reset(new (std::nothrow) CDiscoveryModule());
  // The static unique_ptr keeps ownership, so callers must not delete the result.
  return module.get();
}

}  // namespace LDDM
