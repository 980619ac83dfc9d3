// SPDX-License-Identifier: Apache-2.0
// The host's module configuration: the module key, the language library's
// file, the products that discovery looks for, the named string-resource IDs
// and the named check values. One module object exists per process, reached
// through LDDM::GetDiscoveryModule(). It is filled from the binary module file
// (LoadFromFile, the form the exports load) or from the XML form (LoadFromXML).
//
// Lookups never fail loudly: a missing key gives "" for texts, -1 for
// resource IDs and nullptr for products. File operations return 0 for
// success and 1 for failure; nothing is thrown out of them.
//
// Keyed tables enumerate in their own order: 17 buckets, the bucket of a key
// is h mod 17 with h = h * 33 + b over the key's bytes taken as signed chars
// (unsigned 32-bit arithmetic, h starting at 0); buckets are visited 0..16,
// and within a bucket the most recently added key comes first. That order
// decides which product a lookup finds first and the order in which the
// binary file lists entries.
//
// Threads: the model takes no lock. During a discovery one worker thread
// sets `Found` flags and runs the product queries while the dialog thread may
// run them too; the four flags are single bytes accessed atomically, and no
// product is added or removed while a discovery runs.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace pugi {
class xml_node;
}

namespace LDDM {

class CArchive;          // the binary file's reader and writer (module/binary_form.h)
class CDiscoveryModule;

// Results of the file operations.
constexpr int kModuleSuccess = 0;
constexpr int kModuleFailure = 1;

// ---------------------------------------------------------------------------
// KeyedTable: text-keyed hash table with the enumeration order described at
// the top of this file. Keys compare exactly (case-sensitive, whole key).
template <typename Value>
class KeyedTable {
 public:
  static constexpr std::size_t kBucketCount = 17;
  using Entry = std::pair<std::string, Value>;

  KeyedTable() = default;
  KeyedTable(const KeyedTable&) = delete;  // the index points into this table's chains
  KeyedTable& operator=(const KeyedTable&) = delete;

  static std::uint32_t Hash(std::string_view key) {
    std::uint32_t h = 0;
    for (char c : key) h = h * 33u + static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(c)));
    return h;
  }
  static std::size_t BucketOf(std::string_view key) { return Hash(key) % kBucketCount; }

  // Adds key at the head of its bucket, or replaces the value in place.
  void Set(std::string_view key, Value value) {
    if (auto found = index_.find(key); found != index_.end()) {
      found->second->second = std::move(value);
      return;
    }
    auto& chain = buckets_[BucketOf(key)];
    chain.emplace_front(std::string(key), std::move(value));
    index_.emplace(std::string_view(chain.front().first), chain.begin());
  }
  const Value* Find(std::string_view key) const {
    auto found = index_.find(key);
    return found == index_.end() ? nullptr : &found->second->second;
  }
  Value* Find(std::string_view key) {
    auto found = index_.find(key);
    return found == index_.end() ? nullptr : &found->second->second;
  }
  void Clear() {
    index_.clear();
    for (auto& chain : buckets_) chain.clear();
  }
  std::size_t Size() const { return index_.size(); }
  bool Empty() const { return index_.empty(); }

  // Calls f(key, value) for every entry in enumeration order.
  template <typename F>
  void ForEach(F&& f) const {
    for (const auto& chain : buckets_)
      for (const auto& entry : chain) f(entry.first, entry.second);
  }
  // The entries in enumeration order.
  std::vector<Entry> Entries() const {
    std::vector<Entry> entries;
    entries.reserve(Size());
    ForEach([&](const std::string& key, const Value& value) { entries.emplace_back(key, value); });
    return entries;
  }

 private:
  // The chains give the order; the index (keys viewing the chains' own
  // strings, which list nodes never move) keeps a lookup from walking them.
  std::array<std::list<Entry>, kBucketCount> buckets_;
  std::unordered_map<std::string_view, typename std::list<Entry>::iterator> index_;
};

// ---------------------------------------------------------------------------
// A one-byte flag (0 false, anything else true) that one thread may set while
// another reads it. Keeps the byte it was given, so a file's flag byte is
// written back as it was read.
class ByteFlag {
 public:
  ByteFlag(std::uint8_t value = 0) : value_(value) {}  // NOLINT: used like a plain byte
  ByteFlag(const ByteFlag& other) : value_(other.Get()) {}
  ByteFlag& operator=(const ByteFlag& other) {
    Set(other.Get());
    return *this;
  }
  ByteFlag& operator=(std::uint8_t value) {
    Set(value);
    return *this;
  }
  operator std::uint8_t() const { return Get(); }  // NOLINT
  std::uint8_t Get() const { return value_.load(std::memory_order_relaxed); }
  void Set(std::uint8_t value) { value_.store(value, std::memory_order_relaxed); }

 private:
  std::atomic<std::uint8_t> value_;
};

// ---------------------------------------------------------------------------
// Common base of the configuration classes. Virtual operations: destruction,
// Serialize (reads or writes the object's part of the binary file; the base
// does nothing).
class CObject {
 public:
  CObject() = default;
  CObject(const CObject&) = delete;
  CObject& operator=(const CObject&) = delete;

  virtual ~CObject();
  virtual void Serialize(CArchive& archive);
};

// ---------------------------------------------------------------------------
// CTokens: a text split at a one-character separator. "a::b" gives a, "", b;
// "a:" gives a, ""; an empty text gives one empty token; a separator that is
// not exactly one character gives one empty token whatever the text.
class CTokens {
 public:
  CTokens(const std::string& text, const std::string& separator);

  std::int32_t GetTokenCount() const { return m_nTokenCount; }
  // Token i; throws std::out_of_range("Index out of Bounds") outside 0..count-1.
  std::string GetToken(std::int32_t index) const;

 private:
  std::vector<std::string> m_tokens;
  std::int32_t m_nPosition = 0;
  std::int32_t m_nTokenCount = 0;
};

// ---------------------------------------------------------------------------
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

// ---------------------------------------------------------------------------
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

// ---------------------------------------------------------------------------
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

// ---------------------------------------------------------------------------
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

// ---------------------------------------------------------------------------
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

// Direction of ArchiveFile.
enum class ArchiveDirection { Load, Store };

// ---------------------------------------------------------------------------
// CDiscoveryModule: the module configuration of the host.
class CDiscoveryModule : public CObject {
 public:
  CDiscoveryModule();
  ~CDiscoveryModule() override;
  // Reads or writes the whole binary file (see binary_form.h).
  void Serialize(CArchive& archive) override;

  // Loads the XML form; adds to what is present. 0 success, 1 failure, and
  // then `reason` (when given) holds the loader's message; nothing is shown.
  virtual int LoadFromXML(const std::string& path, std::string* reason = nullptr);
  // Binary form: 0 success, 1 failure; no message is shown.
  virtual int LoadFromFile(const std::string& path);
  virtual int SaveToFile(const std::string& path);
  virtual int ArchiveFile(const std::string& path, ArchiveDirection direction);

  // The same loads and saves on bytes in memory (tools and fuzzers).
  // On failure `reason` (when given) says what stopped the load.
  int LoadFromBytes(std::span<const std::uint8_t> bytes, std::string* reason = nullptr);
  int SaveToBytes(std::vector<std::uint8_t>& bytes);
  int LoadFromXMLText(std::string_view text, std::string* reason = nullptr);
  // Walks a DOCUMENT root element into the module; 0 success, 1 failure.
  int GetAllNodesAndPopulateData(const pugi::xml_node& root);

  std::string GetModuleKey() const { return ModuleKey; }
  CResIDs* GetResIDs() { return &GenericResIDs; }
  const CResIDs* GetResIDs() const { return &GenericResIDs; }
  CChecks* GetChecks() { return &Checks; }
  const CChecks* GetChecks() const { return &Checks; }
  std::string GetCheckValue(std::string_view key) const { return Checks.GetCheckValue(key); }
  std::string GetLangDLLPath() const { return LangDLLPath32; }

  std::string ModuleKey;      // names the kind of host ("WIA", "PD", "FAX", "NC", ...)
  CResIDs GenericResIDs;      // string-resource IDs shared by all products
  CChecks Checks;             // named check values
  std::string LangDLLPath32;  // file of the language resource library
  std::string SecondPath;     // carried by the binary file; nothing reads it
  CProducts Products;         // the product table
};

// The process-wide module, created (empty) on the first call. nullptr only
// when it cannot be created; the next call tries again.
CDiscoveryModule* GetDiscoveryModule();

// The reasons the XML loader gives.
inline constexpr const char* kXmlMessageDocumentCreation =
    "Failed to load the XML file. Error with Document instance creation. COM Error: ";
inline constexpr const char* kXmlMessageLoad =
    "Failed to load the document from XML file. Error with load of DOM Document.";
inline constexpr const char* kXmlMessagePopulate =
    "Failed to get the data from the XML document. GetAllNodesAndPopulateData() failed.";

// Error text of a failure code (shown after kXmlMessageDocumentCreation).
std::string ErrorTextOfCode(std::uint32_t code);

}  // namespace LDDM
