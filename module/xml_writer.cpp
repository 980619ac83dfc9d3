// SPDX-License-Identifier: Apache-2.0
// The XML form of a module configuration; see xml_writer.h.
#include "module/xml_writer.h"

#include <algorithm>
#include <sstream>

#include <pugixml.hpp>

namespace LDDM {

namespace {

// The loader takes only TRUE, in either letter case, as 1, so a flag holding 2 is written as TRUE
// and comes back as 1.
const char* FlagText(std::uint8_t flag) { return flag ? "TRUE" : "FALSE"; }

// Reverses a local copy, so the table keeps its order. Entries A, B, C are written C, B, A; adding
// each at the head on load gives A, B, C again.
template <typename Value>
std::vector<std::pair<std::string, Value>> LoadOrder(const KeyedTable<Value>& table) {
  auto entries = table.Entries();
  std::reverse(entries.begin(), entries.end());
  return entries;
}

// The table element is written even when ids is empty. The loader checks the ID and Val of each
// entry, not the name ResID.
void AppendResIDs(pugi::xml_node parent, const char* tableName, const CResIDs& ids) {
  pugi::xml_node table = parent.append_child(tableName);
  for (const auto& [key, id] : LoadOrder(ids.Table())) {
    pugi::xml_node entry = table.append_child("ResID");
    entry.append_attribute("ID") = key.c_str();
    entry.append_attribute("Val") = id;
  }
}

}  // namespace

// An empty list gives empty text, and {"a", "b"} gives "a:b". Items are not escaped, so {"a:b"}
// gives that same text.
std::string JoinTokens(const std::vector<std::string>& list) {
  std::string text;
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (i) text += ':';
    text += list[i];
  }
  return text;
}

std::string ModuleToXml(const CDiscoveryModule& module) {
  pugi::xml_document document;
  // With a declaration node present, pugixml does not add its own default one on saving.
  pugi::xml_node declaration = document.append_child(pugi::node_declaration);
  declaration.append_attribute("version") = "1.0";
  declaration.append_attribute("encoding") = "UTF-8";
  // Module has to stay the first child of the root, the only one the loader looks at.
  pugi::xml_node moduleNode = document.append_child("DISCOVERY").append_child("Module");
  moduleNode.append_attribute("Key") = module.ModuleKey.c_str();

  // An empty path leaves the element out, because the loader fails on a LangDLLPath32 without
  // text.
  if (!module.LangDLLPath32.empty()) {
    // Text of white space only would be dropped by the parser; CDATA keeps it.
    const bool blank = module.LangDLLPath32.find_first_not_of(" \t\r\n") == std::string::npos;
    moduleNode.append_child("TYPEx32bit")
        .append_child("LangDLLPath32")
        .append_child(blank ? pugi::node_cdata : pugi::node_pcdata)
        .set_value(module.LangDLLPath32.c_str());
  }

  AppendResIDs(moduleNode, "GenericResIDs", *module.GetResIDs());

  pugi::xml_node products = moduleNode.append_child("Products");
  std::vector<COID*> list;
  module.Products.GetAllProducts(list);
  // Only the pointers change places; the module's products stay as they are.
  std::reverse(list.begin(), list.end());
  for (const COID* product : list) {
    pugi::xml_node element = products.append_child("Product");
    // The loader rejects a product lacking one of these attributes, so empty and zero values are
    // written too.
    element.append_attribute("ID") = product->ID.c_str();
    element.append_attribute("ModelType") = product->ModelType;
    element.append_attribute("DriverTypes") = JoinTokens(product->DriverTypes).c_str();
    element.append_attribute("SupportedDriversResIDs") = JoinTokens(product->SupportedDriversResIDs).c_str();
    element.append_attribute("Enabled") = FlagText(product->Enabled);
    element.append_attribute("DefChecked") = FlagText(product->DefChecked);
    element.append_attribute("Checked") = FlagText(product->Checked);
    element.append_attribute("Found") = FlagText(product->Found);
    element.append_attribute("Priority") = product->Priority;
    element.append_attribute("Family") = product->Family;
    element.append_attribute("Key") = product->Key.c_str();
    // Must remain the product's first child, even with no entries, or loading fails.
    AppendResIDs(element, "SpecificResIDs", product->SpecificResIDs);
  }

  pugi::xml_node checks = moduleNode.append_child("Checks");
  for (const auto& [key, value] : LoadOrder(module.GetChecks()->Table())) {
    pugi::xml_node entry = checks.append_child("Check");
    entry.append_attribute("ID") = key.c_str();
    entry.append_attribute("Val") = value.c_str();
  }

  std::ostringstream out;
  document.save(out, "  ", pugi::format_default, pugi::encoding_utf8);
  return out.str();
}

}  // namespace LDDM
