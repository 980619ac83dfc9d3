// SPDX-License-Identifier: Apache-2.0
// The XML form of the module configuration, read with pugixml:
//
//   <DISCOVERY>
//     <Module Key="...">                       first child node of the root
//       <GenericResIDs><X ID="HELP" Val="300"/>...</GenericResIDs>
//       <TYPEx32bit><LangDLLPath32>file</LangDLLPath32></TYPEx32bit>
//       <Products>
//         <X ID=".." ModelType=".." DriverTypes="a:b" SupportedDriversResIDs=".."
//            Enabled="TRUE" DefChecked=".." Checked=".." Found=".." Priority=".."
//            Family=".." Key="..">
//           <SpecificResIDs><X ID="FIND" Val="233"/></SpecificResIDs>
//         </X>
//       </Products>
//       <Checks><X ID="SNMP" Val="v1:v2:v3"/></Checks>
//     </Module>
//   </DISCOVERY>
//
// Element and attribute names compare without letter case. The loader adds
// to what the module holds; what was read before a failure stays. A failure
// gives its reason, one of four fixed texts, to the caller, which shows it.
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstring>

#include <errno.h>

#include <new>

#include <pugixml.hpp>

#include "module/binary_form.h"
#include "module/module_model.h"
#include "platform/text_case.h"

namespace LDDM {

namespace {

constexpr std::uint32_t kOutOfMemoryCode = 0x8007000E;  // E_OUTOFMEMORY

// Comments and processing instructions stay nodes (a comment before Module
// is a first child that is not Module); whitespace-only text is dropped.
constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_comments | pugi::parse_pi;

bool NameIs(const char* name, const char* expected) { return platform::EqualsIgnoringCase(name, expected); }

bool IsElementNamed(const pugi::xml_node& node, const char* expected) {
  return node.type() == pugi::node_element && NameIs(node.name(), expected);
}

// The attribute named `name` without regard to letter case; empty when absent.
pugi::xml_attribute FindAttribute(const pugi::xml_node& node, const char* name) {
  for (pugi::xml_attribute attribute : node.attributes())
    if (NameIs(attribute.name(), name)) return attribute;
  return {};
}

// The leading decimal integer of text: leading blanks and a sign allowed,
// 0 when there is no number, held to the 32-bit range.
std::int32_t LeadingInteger(const char* text) {
  while (std::isspace(static_cast<unsigned char>(*text))) ++text;
  bool negative = false;
  if (*text == '+' || *text == '-') negative = *text++ == '-';
  long long value = 0;
  for (; std::isdigit(static_cast<unsigned char>(*text)); ++text) {
    value = value * 10 + (*text - '0');
    if (value > static_cast<long long>(INT_MAX) + 1) break;
  }
  if (negative) value = -value;
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<std::int32_t>(value);
}

std::uint8_t FlagOf(const char* text) { return NameIs(text, "TRUE") ? 1 : 0; }

// Walks the children of a table element (each an element with ID and Val)
// and hands each pair to `set`. 1 on a child that is not such an element.
template <typename Set>
int ReadIdValTable(const pugi::xml_node& table, Set&& set) {
  for (pugi::xml_node entry : table.children()) {
    if (entry.type() != pugi::node_element) return kModuleFailure;
    pugi::xml_attribute id = FindAttribute(entry, "ID");
    pugi::xml_attribute val = FindAttribute(entry, "Val");
    if (!id || !val) return kModuleFailure;
    set(id.value(), val.value());
  }
  return kModuleSuccess;
}

int ReadGenericResIDs(CDiscoveryModule& module, const pugi::xml_node& node) {
  return ReadIdValTable(node, [&](const char* id, const char* val) {
    module.GetResIDs()->SetResID(id, LeadingInteger(val));
  });
}

int ReadChecks(CDiscoveryModule& module, const pugi::xml_node& node) {
  return ReadIdValTable(node, [&](const char* id, const char* val) { module.GetChecks()->SetCheckValue(id, val); });
}

// The result of the last LangDLLPath32 child decides; an earlier failing
// child does not stop the loop.
int ReadType32(CDiscoveryModule& module, const pugi::xml_node& node) {
  int result = kModuleSuccess;
  for (pugi::xml_node child : node.children()) {
    if (!IsElementNamed(child, "LangDLLPath32")) continue;
    pugi::xml_node text = child.first_child();
    if (text.type() == pugi::node_pcdata || text.type() == pugi::node_cdata) {
      module.LangDLLPath32 = text.value();
      result = kModuleSuccess;
    } else {
      result = kModuleFailure;
    }
  }
  return result;
}

int ReadProducts(CDiscoveryModule& module, const pugi::xml_node& node) {
  static constexpr const char* kAttributes[] = {"ID",      "ModelType", "DriverTypes", "SupportedDriversResIDs",
                                                "Enabled", "DefChecked", "Checked",    "Found",
                                                "Priority", "Family",    "Key"};
  constexpr std::size_t kCount = sizeof kAttributes / sizeof kAttributes[0];
  for (pugi::xml_node element : node.children()) {
    if (element.type() != pugi::node_element) return kModuleFailure;
    const char* values[kCount];
    for (std::size_t i = 0; i < kCount; ++i) {
      pugi::xml_attribute attribute = FindAttribute(element, kAttributes[i]);
      if (!attribute) return kModuleFailure;
      values[i] = attribute.value();
    }
    auto product = module.Products.CreateProduct();
    product->ID = values[0];
    product->ModelType = LeadingInteger(values[1]);
    product->SetDriverTypes(values[2]);
    product->SetSupportedDriversResIDs(values[3]);
    product->Enabled = FlagOf(values[4]);
    product->DefChecked = FlagOf(values[5]);
    product->Checked = FlagOf(values[6]);
    product->Found = FlagOf(values[7]);
    product->Priority = LeadingInteger(values[8]);
    product->Family = LeadingInteger(values[9]);
    product->Key = values[10];

    pugi::xml_node specific = element.first_child();
    if (!IsElementNamed(specific, "SpecificResIDs")) return kModuleFailure;
    int result = ReadIdValTable(specific, [&](const char* id, const char* val) {
      product->SetResID(id, LeadingInteger(val));
    });
    if (result != kModuleSuccess) return kModuleFailure;
    module.Products.AddProduct(std::move(product));
  }
  return kModuleSuccess;
}

void SetReason(std::string* reason, std::string text) {
  if (reason) *reason = std::move(text);
}

}  // namespace

int CDiscoveryModule::GetAllNodesAndPopulateData(const pugi::xml_node& root) {
  if (!IsElementNamed(root, "DISCOVERY")) return kModuleFailure;
  pugi::xml_node moduleNode = root.first_child();
  if (!moduleNode) return kModuleSuccess;
  if (!IsElementNamed(moduleNode, "Module")) return kModuleFailure;
  pugi::xml_attribute key = FindAttribute(moduleNode, "Key");
  if (!key) return kModuleFailure;
  ModuleKey = key.value();

  for (pugi::xml_node child : moduleNode.children()) {
    if (child.type() != pugi::node_element) continue;
    int result = kModuleSuccess;
    if (NameIs(child.name(), "GenericResIDs")) result = ReadGenericResIDs(*this, child);
    else if (NameIs(child.name(), "TYPEx32bit")) result = ReadType32(*this, child);
    else if (NameIs(child.name(), "Products")) result = ReadProducts(*this, child);
    else if (NameIs(child.name(), "Checks")) result = ReadChecks(*this, child);
    if (result != kModuleSuccess) return kModuleFailure;
  }
  return kModuleSuccess;
}

namespace {

// The load once the text of the document is at hand: create
// the document, parse it, walk it. Each failure gives its message as the reason.
int LoadDocument(CDiscoveryModule& module, const void* text, std::size_t size, std::string* reason) {
  std::unique_ptr<pugi::xml_document> document;
  try {
    document = std::make_unique<pugi::xml_document>();
  } catch (const std::bad_alloc&) {
    SetReason(reason, std::string(kXmlMessageDocumentCreation) + ErrorTextOfCode(kOutOfMemoryCode));
    return kModuleFailure;
  }
  pugi::xml_parse_result parsed = document->load_buffer(text, size, kParseOptions);
  if (!parsed) {
    SetReason(reason, kXmlMessageLoad);
    return kModuleFailure;
  }
  int result = kModuleFailure;
  try {
    result = module.GetAllNodesAndPopulateData(document->document_element());
  } catch (const std::exception&) {  // memory exhaustion during the walk
    result = kModuleFailure;
  }
  if (result != kModuleSuccess) SetReason(reason, kXmlMessagePopulate);
  return result;
}

}  // namespace

int CDiscoveryModule::LoadFromXML(const std::string& path, std::string* reason) {
  // pugixml needs no per-thread preparation, so the first step always succeeds.
  std::vector<std::uint8_t> bytes;
  bool read = false;
  try {
    read = ReadModuleFile(path, bytes);
  } catch (const std::exception&) {
    read = false;
  }
  if (!read) {
    // A file that cannot be read fails where the parser would fail to load it.
    SetReason(reason, kXmlMessageLoad);
    return kModuleFailure;
  }
  return LoadDocument(*this, bytes.data(), bytes.size(), reason);
}

int CDiscoveryModule::LoadFromXMLText(std::string_view text, std::string* reason) {
  return LoadDocument(*this, text.data(), text.size(), reason);
}

std::string ErrorTextOfCode(std::uint32_t code) {
  std::string text;
  if (code == kOutOfMemoryCode) text = std::strerror(ENOMEM);
  if (!text.empty()) {
    if (text.back() == '\n') text.pop_back();
    if (!text.empty() && text.back() == '\r') text.pop_back();
    return text;
  }
  char fallback[32];
  if (code >= 0x80040200u && code <= 0x8004FFFFu && (code & 0xFFFFu) != 0x0200u)
    std::snprintf(fallback, sizeof fallback, "IDispatch error #%u", (code & 0xFFFFu) - 0x200u);
  else
    std::snprintf(fallback, sizeof fallback, "Unknown error 0x%0lX", static_cast<unsigned long>(code));
  return fallback;
}

}  // namespace LDDM
