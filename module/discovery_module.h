// SPDX-License-Identifier: Apache-2.0
// CDiscoveryModule, the host's module configuration: the module key, the
// language library's file, the products, the named string-resource IDs and
// the named check values, with its binary and XML forms; and the one module
// of the process.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "module/checks.h"
#include "module/products.h"
#include "module/resource_ids.h"

namespace pugi {
class xml_node;
}

namespace LDDM {

// Results of the file operations.
constexpr int kModuleSuccess = 0;
constexpr int kModuleFailure = 1;

// Direction of ArchiveFile.
enum class ArchiveDirection { Load, Store };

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
