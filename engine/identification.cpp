// SPDX-License-Identifier: Apache-2.0
// Device identification.
//
// For one answering address: GET sysObjectID; if it is a controller agent's
// identifier, GET the controller model text; decide by the family table
// (explicit hosts) or the module's product table (module hosts) whether the
// device is wanted; GET name, model and location; let the product table's
// gate pass it; append the row.
#include "engine/identification.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

#include "engine/discovered_device.h"
#include "module/module_model.h"
#include "platform/text_case.h"
#include "platform/win_types.h"
#include "resources/string_ids.h"
#include "util/host_context.h"

namespace engine {

namespace {

using platform::EqualsIgnoringCase;

bool Contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// Ends with a dot so that PrefixOf only has to append the number: arc 15 gives
// "1.3.6.1.4.1.1129.2.3.15".
constexpr const char* kPrefix = "1.3.6.1.4.1.1129.2.3.";

using F = FamilySelection;

// Rows 5..24 test "contains prefix <arc>".
struct PrefixRow {
  // Counted from 1, as FamilyTableRow expects.
  int row;
  int arc;
};
constexpr std::array<PrefixRow, 20> kPrefixRows = {{{5, 15},  {6, 16},  {7, 17},  {8, 18},  {9, 19},
                                                    {10, 20}, {11, 26}, {12, 27}, {13, 25}, {14, 28},
                                                    {15, 29}, {16, 32}, {17, 33}, {18, 34}, {19, 30},
                                                    {20, 31}, {21, 21}, {22, 24}, {23, 35}, {24, 22}}};

// Indexed by row number minus one, so the order must not change. The flag decides, not the arc: an
// answer with arc 30 reaches row 19 and follows bSearch28, and arc 31 reaches row 20 and follows
// bSearch29. Rows 22 and 23 have no flag, so a device matching them is recognized but never shown
// to an explicit host.
const std::array<FamilyRow, 24> kFamilyTable = {{
    {1, "QX7735 controller", &F::bSearchQX7735, false},
    {2, "QX7745 controller", &F::bSearchQX7745, false},
    {3, "RM2 controller", &F::bSearchRM2, false},
    {4, "Olmarn", &F::bSearchOlmarn, true},
    {5, "Dravik", &F::bSearchDravik, true},
    {6, "Marsk", &F::bSearchMarsk, true},
    {7, "Velo", &F::bSearchVelo, true},
    {8, "Zelvar", &F::bSearchZelvar, true},
    {9, "arc 19", &F::bSearch19, true},
    {10, "arc 20", &F::bSearch20, true},
    {11, "arc 26", &F::bSearch26, true},
    {12, "arc 27", &F::bSearch27, true},
    {13, "arc 25", &F::bSearch25, true},
    {14, "arc 28", &F::bSearch28, true},
    {15, "arc 29", &F::bSearch29, true},
    {16, "arc 32", &F::bSearch32, true},
    {17, "arc 33", &F::bSearch33, true},
    {18, "arc 34", &F::bSearch34, true},
    {19, "arc 28", &F::bSearch28, true},
    {20, "arc 29", &F::bSearch29, true},
    {21, "arc 21", &F::bSearch21, true},
    {22, "-", nullptr, false},
    {23, "-", nullptr, false},
    {24, "arc 22", &F::bSearch22, true},
}};

std::string PrefixOf(int arc) { return kPrefix + std::to_string(arc); }

bool IsOlmarn(const std::string& answer) {
  return EqualsIgnoringCase(answer, kOidOlmarn1) || EqualsIgnoringCase(answer, kOidOlmarn2);
}

}  // namespace

// Takes 1 to 24; at() throws std::out_of_range for anything else.
const FamilyRow& FamilyTableRow(int row) { return kFamilyTable.at(static_cast<std::size_t>(row - 1)); }

bool IsAgentIdentifier(const std::string& sysObjectId) {
  return EqualsIgnoringCase(sysObjectId, kOidWindowsAgent) || EqualsIgnoringCase(sysObjectId, kOidLinuxAgent);
}

const FamilyRow* MatchFamilyRow(const std::string& answer, ControllerModel controller) {
  if (controller == ControllerModel::kQx7735) return &FamilyTableRow(1);
  if (controller == ControllerModel::kQx7745) return &FamilyTableRow(2);
  if (EqualsIgnoringCase(answer, kOidWindowsAgent)) return &FamilyTableRow(3);
  if (IsOlmarn(answer)) return &FamilyTableRow(4);
  for (const PrefixRow& prefix : kPrefixRows)
    if (Contains(answer, PrefixOf(prefix.arc))) return &FamilyTableRow(prefix.row);
  return nullptr;
}

// The accepted spellings come from the language library, so the same model text can be classified
// differently under another language.
ModelTexts ModelTexts::FromLanguage(util::HLANG language) {
  return {util::LoadString(language, strings::kModelQx7735Hyphen), util::LoadString(language, strings::kModelQx7735)};
}

namespace {
bool IsQx7735Text(const std::string& model, const ModelTexts& texts) {
  return EqualsIgnoringCase(model, texts.qx7735A) || EqualsIgnoringCase(model, texts.qx7735B);
}
}  // namespace

ControllerModel ClassifyControllerModel(const std::optional<std::string>& model, const ModelTexts& texts) {
  if (!model) return ControllerModel::kNone;
  if (IsQx7735Text(*model, texts)) return ControllerModel::kQx7735;
  if (EqualsIgnoringCase(*model, kQx7745ModelText)) return ControllerModel::kQx7745;
  return ControllerModel::kNone;
}

ControllerModel CheckController(const std::string& answer, const SnmpGet& get, const ModelTexts& texts) {
  // Only agent identifiers cost the second GET; for other devices nothing is sent.
  if (!IsAgentIdentifier(answer)) return ControllerModel::kNone;
  return ClassifyControllerModel(get(kOidControllerModel), texts);
}

std::mutex& ProductTableMutex() {
  // A function-local static is created on first use, even with several threads calling at once,
  // and gives all callers the same mutex.
  static std::mutex mutex;
  return mutex;
}

DeviceIdentification::DeviceIdentification(const IdentifyContext& context) : context_(context) {
  // Sets the first OID right away, so NextOid is not empty before the first answer.
  Go(Step::kSysObjectId);
}

// Step and OID change together here. The empty OID of the last step is what ends the loop in
// RunIdentificationGets.
void DeviceIdentification::Go(Step step) {
  step_ = step;
  switch (step) {
    case Step::kSysObjectId: nextOid_ = kOidSysObjectId; break;
    case Step::kControllerModel: nextOid_ = kOidControllerModel; break;
    // The suffix is read at this moment, so Classify has to set nameWithSuffix_ before it moves to
    // the name step.
    case Step::kName: nextOid_ = std::string(kOidDeviceName) + (nameWithSuffix_ ? ".1" : ""); break;
    case Step::kModel: nextOid_ = kOidDeviceModel; break;
    case Step::kLocation: nextOid_ = kOidDeviceLocation; break;
    case Step::kDone: nextOid_.clear(); break;
  }
}

// The show decision, made ahead of the texts' GETs without touching a Found
// flag: a module host shows what FindByOID will find (and then always asks
// the name with ".1": IsAnyFound holds once the product is found), an
// explicit host what its family row's flag selects.
void DeviceIdentification::Classify(ControllerModel controller) {
  if (context_.appType == util::kModuleIdentified) {
    LDDM::CProducts* products = context_.products;
    // Relies on answer_ being set, which OnAnswer does before it classifies.
    shown_ = products && products->IsAnyChecked() && products->MatchByOID(*answer_);
    nameWithSuffix_ = true;
  } else {
    const FamilyRow* row = MatchFamilyRow(*answer_, controller);
    // The flag is a pointer to a member of FamilySelection; the null tests before it cover an
    // unmatched device, a row without a flag and a context without families.
    shown_ = row && row->flag && context_.families && context_.families->*(row->flag);
    nameWithSuffix_ = row && row->nameWithSuffix;
  }
  // An unwanted device goes straight to the end, which saves the three GETs for its texts.
  Go(shown_ ? Step::kName : Step::kDone);
}

void DeviceIdentification::OnAnswer(const std::optional<std::string>& value) {
  switch (step_) {
    case Step::kSysObjectId:
      if (!value) return Go(Step::kDone);
      answer_ = value;
      if (IsAgentIdentifier(*answer_)) return Go(Step::kControllerModel);
      return Classify(ControllerModel::kNone);
    case Step::kControllerModel:
      return Classify(ClassifyControllerModel(value, context_.texts));
    case Step::kName:
      if (value) texts_.name = CutText(*value);
      return Go(Step::kModel);
    case Step::kModel:
      if (value) texts_.model = CutText(*value);
      return Go(Step::kLocation);
    case Step::kLocation:
      if (value) texts_.location = CutText(*value);
      return Go(Step::kDone);
    case Step::kDone:
      return;
  }
}

// Call it with ProductTableMutex held, as FinishQuery and IdentifyDevice do, since it writes a
// Found flag in the shared table. It returns texts only if the show decision and the product gate
// both agree.
std::optional<DeviceTexts> DeviceIdentification::Decide() {
  if (!answer_) return std::nullopt;
  LDDM::CProducts* products = context_.products;
  const bool moduleHost = context_.appType == util::kModuleIdentified;
  if (moduleHost) {
    if (!products || !products->IsAnyChecked()) return std::nullopt;
    LDDM::COID* product = products->FindByOID(*answer_);
    if (!product) return std::nullopt;
    // Set before the remaining tests, so a product counts as found even when its device gets no
    // row.
    product->Found = 1;
  }
  if (!shown_) return std::nullopt;
  // The product gate: an explicit host passes only through a product with an
  // empty ID whose Key occurs in the model text.
  if (!products) return std::nullopt;
  if (!products->FindByOIDAndKey(moduleHost ? *answer_ : std::string(), texts_.model)) return std::nullopt;
  return texts_;
}

bool RunIdentificationGets(DeviceIdentification& device, const SnmpGet& get, std::stop_token stop) {
  bool first = true;
  while (!device.NextOid().empty()) {
    // The first GET goes out even when a stop is already requested. After that the request is
    // checked between GETs, so one in progress is not interrupted here.
    if (!first && stop.stop_requested()) return false;
    first = false;
    device.OnAnswer(get(device.NextOid()));
  }
  // A stop that arrives during the last GET still makes the run count as stopped, although all
  // answers are in.
  return !stop.stop_requested();
}

std::optional<DeviceTexts> IdentifyDevice(const SnmpGet& get, const IdentifyContext& context, std::stop_token stop) {
  DeviceIdentification device(context);
  if (!RunIdentificationGets(device, get, stop)) return std::nullopt;
  // Taken only after the GETs, so slow network requests do not hold up other users of the product
  // table.
  std::lock_guard lock(ProductTableMutex());
  return device.Decide();
}

// Tells ahead of any query whether a device could pass Decide at all. An explicit host needs an
// enabled, checked product with an empty ID, because the gate is asked with an empty ID there.
bool AnyProductCanPass(const LDDM::CProducts* products, std::int32_t appType) {
  if (!products) return false;
  if (appType == util::kModuleIdentified) return products->IsAnyChecked();
  std::vector<LDDM::COID*> all;
  products->GetAllProducts(all);
  return std::any_of(all.begin(), all.end(),
                     [](const LDDM::COID* product) { return product->Enabled && product->Checked && product->ID.empty(); });
}

int ControllerModelType(const SnmpGet& get, std::int32_t appType, const ModelTexts& texts) {
  std::optional<std::string> answer = get(kOidSysObjectId);
  if (!answer) return 1;
  if (appType == util::kModuleIdentified) return -1;
  if (IsOlmarn(*answer)) return 1;
  if (EqualsIgnoringCase(*answer, kOidLinuxAgent)) return 2;
  if (EqualsIgnoringCase(*answer, kOidWindowsAgent)) {
    std::optional<std::string> model = get(kOidControllerModel);
    return model && IsQx7735Text(*model, texts) ? 3 : 4;
  }
  struct Entry {
    int arc;
    int type;
  };
  static constexpr Entry kTypes[] = {{15, 5},  {16, 6},  {17, 7},  {18, 9},  {19, 10}, {20, 11}, {21, 12},
                                     {24, 12}, {22, 13}, {26, 14}, {27, 15}, {25, 16}, {28, 17}, {29, 18},
                                     {32, 19}, {33, 20}, {34, 21}, {43, 22}, {44, 23}, {45, 24}};
  for (const Entry& entry : kTypes)
    if (Contains(*answer, PrefixOf(entry.arc))) return entry.type;
  return 25;
}

void ApplyFirstUseFamilyDefaults(DiscoveryRunState& state) {
  FamilySelection& f = state.families;
  f.bSearchQX7735 = f.bSearchQX7745 = f.bSearchRM2 = false;
  if (!util::IsDiscoveryHost(state.m_nAppType)) return;
  f.bSearch28 = f.bSearch29 = true;
  for (FamilySelection::Flag flag : {&F::bSearchDravik, &F::bSearchOlmarn, &F::bSearchMarsk, &F::bSearchVelo,
                                     &F::bSearchZelvar, &F::bSearch19, &F::bSearch20, &F::bSearch21, &F::bSearch22,
                                     &F::bSearch25, &F::bSearch26, &F::bSearch27})
    f.*flag = false;
  if (state.m_nAppType == 163) {
    f.bSearch33 = f.bSearch34 = true;
    f.bSearch32 = false;
  }
  f.controllerSearch = ControllerSearch::kOn;
}

void ApplyInitialFamilySelection(DiscoveryRunState& state) {
  // Runs for module hosts too, which clears their controller families before the product checks
  // are set.
  ApplyFirstUseFamilyDefaults(state);
  if (state.IsModuleIdentified()) {
    if (state.m_pModule) state.m_pModule->Products.ApplyDefaultChecks();
  }
}

}  // namespace engine
