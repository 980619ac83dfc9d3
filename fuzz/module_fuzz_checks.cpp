// SPDX-License-Identifier: Apache-2.0
// Checks shared by the module fuzz targets.
#include "fuzz/module_fuzz_checks.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "module/xml_writer.h"

namespace fuzzing {

namespace {

// Aborting is what makes the fuzzer record the input as a crash, and since this never returns,
// callers need no error path of their own.
[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "module fuzz check failed: %s\n", what);
  std::abort();
}

bool HasNul(const std::string& text) { return text.find('\0') != std::string::npos; }

// A single item with a colon rejects the whole list: {"a", "b:c"} does not fit, while {"a", ""}
// does.
bool ListFits(const std::vector<std::string>& list) {
  if (list.empty()) return false;  // the XML text "" reads back as one empty item
  for (const auto& item : list)
    if (item.find(':') != std::string::npos || HasNul(item)) return false;
  return true;
}

// The flag is a whole byte, so a loaded module may hold 2 or 255; only 0 and 1 pass.
bool FlagFits(std::uint8_t flag) { return flag <= 1; }

bool ResIDsFit(const LDDM::CResIDs& ids) {
  bool fits = true;
  // The walk is not stopped early; once `fits` is false, the && keeps it false for the remaining
  // keys.
  ids.Table().ForEach([&](const std::string& key, std::int32_t) { fits = fits && !HasNul(key); });
  return fits;
}

// What the XML form has no place for or cannot spell.
bool XmlCanCarry(const LDDM::CDiscoveryModule& module) {
  if (!module.SecondPath.empty() || HasNul(module.ModuleKey) || HasNul(module.LangDLLPath32)) return false;
  if (module.LangDLLPath32.find('\r') != std::string::npos) return false;  // text nodes normalise line ends
  if (!ResIDsFit(*module.GetResIDs())) return false;
  bool fits = true;
  module.GetChecks()->Table().ForEach(
      [&](const std::string& key, const std::string& value) { fits = fits && !HasNul(key) && !HasNul(value); });
  std::vector<LDDM::COID*> products;
  module.Products.GetAllProducts(products);
  // One product that does not fit rules out the XML check for the entire module.
  for (const LDDM::COID* p : products) {
    fits = fits && p->Reserved == 0 && !HasNul(p->ID) && !HasNul(p->Key) && ListFits(p->DriverTypes) &&
           ListFits(p->SupportedDriversResIDs) && FlagFits(p->Enabled) && FlagFits(p->DefChecked) &&
           FlagFits(p->Checked) && FlagFits(p->Found) && ResIDsFit(p->SpecificResIDs);
  }
  return fits;
}

}  // namespace

std::vector<std::uint8_t> Save(LDDM::CDiscoveryModule& module) {
  std::vector<std::uint8_t> bytes;
  if (module.SaveToBytes(bytes) != LDDM::kModuleSuccess) Fail("saving a loaded module");
  return bytes;
}

void CheckBinaryRoundTrip(LDDM::CDiscoveryModule& module) {
  const std::vector<std::uint8_t> first = Save(module);
  LDDM::CDiscoveryModule reversed;
  if (reversed.LoadFromBytes(first) != LDDM::kModuleSuccess) Fail("reading saved bytes");
  const std::vector<std::uint8_t> second = Save(reversed);
  // Only the sizes can be compared here: a bucket saved as A, B is read as B, A and saved in that
  // order, so the bytes may differ. The next read turns it back to A, B, which allows the exact
  // comparison below.
  if (second.size() != first.size()) Fail("a second save changed the size");
  LDDM::CDiscoveryModule restored;
  if (restored.LoadFromBytes(second) != LDDM::kModuleSuccess) Fail("reading saved bytes again");
  if (Save(restored) != first) Fail("two round trips changed the bytes");
}

void CheckXmlRoundTrip(LDDM::CDiscoveryModule& module) {
  // A module the XML form cannot hold is skipped, not reported as a failure.
  if (!XmlCanCarry(module)) return;
  const std::string xml = LDDM::ModuleToXml(module);
  LDDM::CDiscoveryModule fromXml;
  if (fromXml.LoadFromXMLText(xml) != LDDM::kModuleSuccess) Fail("loading the written XML form");
  // One XML pass must already give equal bytes, so order within buckets has to survive it too.
  if (Save(fromXml) != Save(module)) Fail("the XML form did not rebuild the module");
}

}  // namespace fuzzing
