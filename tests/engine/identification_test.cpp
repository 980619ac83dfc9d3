// SPDX-License-Identifier: Apache-2.0
// Device identification over scripted device answers: every family row, the
// controller check, the name OID rule, the product gate, and every
// GetControllerModelType outcome.
#include "engine/identification.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/broadcast_query.h"
#include "module/module_model.h"

namespace {

using engine::ControllerModel;
using engine::FamilySelection;
using engine::IdentifyContext;
using engine::IdentifyDevice;

const std::string kPrefix = "1.3.6.1.4.1.1129.2.3.";
const std::string kNameOid = engine::kOidDeviceName;
// The plain and the suffixed name OID get different answers in Device, so the name a test receives
// tells which of the two was used.
const std::string kNameOidSuffixed = kNameOid + ".1";

// A device that answers the OIDs of its table and records what was asked.
struct ScriptedDevice {
  std::map<std::string, std::string> answers;
  // Holds the OIDs in request order, including those that got no answer, because Getter records an
  // OID before looking it up. Tests rely on this to prove that a request was not sent at all.
  std::vector<std::string> asked;

  // The returned function keeps a pointer to this object, so the device must outlive it, and
  // requests are recorded here however many getters are made. An OID without an entry yields
  // nullopt, which stands for a failed GET, as opposed to an empty answer.
  engine::SnmpGet Getter() {
    return [this](const std::string& oid) -> std::optional<std::string> {
      asked.push_back(oid);
      auto it = answers.find(oid);
      if (it == answers.end()) return std::nullopt;
      return it->second;
    };
  }
  bool Asked(const std::string& oid) const {
    for (const auto& a : asked)
      if (a == oid) return true;
    return false;
  }
};

// An empty controllerModel leaves that OID without an entry, so the GET for it fails instead of
// returning an empty text. The other texts are fixed, and the tests compare against them
// literally.
ScriptedDevice Device(const std::string& sysObjectId, const std::string& controllerModel = "") {
  ScriptedDevice device;
  device.answers[engine::kOidSysObjectId] = sysObjectId;
  if (!controllerModel.empty()) device.answers[engine::kOidControllerModel] = controllerModel;
  device.answers[kNameOid] = "plain name";
  device.answers[kNameOidSuffixed] = "suffixed name";
  device.answers[engine::kOidDeviceModel] = "Lab model";
  device.answers[engine::kOidDeviceLocation] = "Room 4";
  return device;
}

// A module whose product table lets explicit hosts pass: Enabled, Checked,
// empty ID, Key "Lab" (occurs in the model text).
struct ExplicitGate {
  LDDM::CDiscoveryModule module;
  ExplicitGate(const std::string& key = "Lab") {
    auto product = module.Products.CreateProduct();
    product->ID = "";
    product->Key = key;
    product->Enabled = 1;
    product->Checked = 1;
    // The fields are filled in before this call because the pointer is moved into the table and
    // the local one can no longer be used.
    module.Products.AddProduct(std::move(product));
  }
};

// Two spellings of one controller model. Letter case does not matter in the match: the answer
// "qx-7735" is expected in row 1 and "qx7735" gives controller type 3.
engine::ModelTexts Texts() { return {"QX-7735", "QX7735"}; }

// The context holds pointers to the selection and to the product table, so both must live until
// IdentifyDevice returns. Passing the temporary from AllExcept works only because the context is
// used within the same full expression; a context kept in a variable needs a named selection.
IdentifyContext Explicit(const FamilySelection& families, LDDM::CDiscoveryModule& module) {
  IdentifyContext context;
  context.appType = 141;
  context.families = &families;
  context.products = &module.Products;
  context.texts = Texts();
  return context;
}

// A null flag excludes nothing and gives a selection with every flag of ExchangeOrder on. A flag
// that is not in that list would keep its default value here.
FamilySelection AllExcept(FamilySelection::Flag flag) {
  FamilySelection all;
  for (auto f : FamilySelection::ExchangeOrder()) all.*f = true;
  if (flag) all.*flag = false;
  return all;
}

struct RowCase {
  std::string sysObjectId;
  std::string controllerModel;
  // The row number expected from MatchFamilyRow. The table of unmatched identifiers fills in 0,
  // which is not compared with anything.
  int row;
};

// One answer per row of the family table (substring rows with a trailing arc).
const std::vector<RowCase> kRowCases = {
    {engine::kOidWindowsAgent, "qx-7735", 1},
    {engine::kOidLinuxAgent, "QX7735", 1},
    {engine::kOidLinuxAgent, "QX-7745", 2},
    {engine::kOidWindowsAgent, "Some controller", 3},
    {kPrefix + "14.1", "", 4},
    {kPrefix + "14.2", "", 4},
    {kPrefix + "15.1", "", 5},
    {kPrefix + "16.9", "", 6},
    {kPrefix + "17.1", "", 7},
    {kPrefix + "18.1", "", 8},
    {kPrefix + "19.1", "", 9},
    {kPrefix + "20.1", "", 10},
    {kPrefix + "26.1", "", 11},
    {kPrefix + "27.1", "", 12},
    {kPrefix + "25.1", "", 13},
    {kPrefix + "28.1", "", 14},
    {kPrefix + "29.1", "", 15},
    {kPrefix + "32.1", "", 16},
    {kPrefix + "33.1", "", 17},
    {kPrefix + "34.1", "", 18},
    {kPrefix + "30.1", "", 19},
    {kPrefix + "31.1", "", 20},
    {kPrefix + "21.1", "", 21},
    {kPrefix + "24.1", "", 22},
    {kPrefix + "35.1", "", 23},
    {kPrefix + "22.1", "", 24},
    // An identifier that merely begins with a prefix falls into that row.
    {kPrefix + "150", "", 5},
    {kPrefix + "277", "", 12},
};

TEST(FamilyTable, EveryRowIsShownByItsOwnFlagAlone) {
  for (const RowCase& c : kRowCases) {
    SCOPED_TRACE(c.sysObjectId + " / " + c.controllerModel);
    // A device of its own serves the direct table lookup, so that its controller request does not
    // show up in the record of the device checked below.
    ScriptedDevice probe = Device(c.sysObjectId, c.controllerModel);
    ControllerModel controller = engine::CheckController(c.sysObjectId, probe.Getter(), Texts());
    const engine::FamilyRow* row = engine::MatchFamilyRow(c.sysObjectId, controller);
    // The row is dereferenced from here on, so a missing one has to end the test, and the
    // remaining cases are then not run.
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->row, c.row);

    ExplicitGate gate;
    // A row may have no flag. The null check must come before the member pointer is applied to a
    // selection below, since applying a null member pointer is undefined.
    if (!row->flag) {
      // Rows 22 and 23: never shown, whatever is selected.
      ScriptedDevice device = Device(c.sysObjectId, c.controllerModel);
      EXPECT_FALSE(IdentifyDevice(device.Getter(), Explicit(AllExcept(nullptr), gate.module)));
      continue;
    }
    FamilySelection only;
    // With just this row's flag on, a shown device proves that no other flag is needed. For
    // example, 15.1 matches row 5 and is shown with the flag of that row alone.
    only.*(row->flag) = true;
    ScriptedDevice device = Device(c.sysObjectId, c.controllerModel);
    auto texts = IdentifyDevice(device.Getter(), Explicit(only, gate.module));
    ASSERT_TRUE(texts);
    EXPECT_EQ(texts->name, row->nameWithSuffix ? "suffixed name" : "plain name");
    EXPECT_EQ(texts->model, "Lab model");
    EXPECT_EQ(texts->location, "Room 4");
    // Checks the traffic as well as the text: a row that uses the plain name must not send a
    // request for the suffixed OID, even though this device would answer it.
    EXPECT_EQ(device.Asked(kNameOidSuffixed), row->nameWithSuffix);

    // Every other flag on, this one off: the first matching row decides.
    ScriptedDevice again = Device(c.sysObjectId, c.controllerModel);
    // The reverse check. If matching went on past a row whose flag is off, the device could still
    // be shown through a later row, since the other flags are on.
    EXPECT_FALSE(IdentifyDevice(again.Getter(), Explicit(AllExcept(row->flag), gate.module)));
  }
}

TEST(FamilyTable, NoRowForOtherIdentifiers) {
  const std::vector<RowCase> unmatched = {
      {engine::kOidLinuxAgent, "Some controller", 0},  // Linux agent, neither QX model
      {engine::kOidLinuxAgent, "", 0},                 // model GET fails
      {"1.3.6.1.4.1.9999.1", "", 0},
      {kPrefix + "14", "", 0},                            // Olmarn needs the exact identifier
      {kPrefix + "43.1", "", 0},
  };
  // Each identifier is tried twice: against the table directly, and through the whole
  // identification with all flags on and a product that would pass. The missing row is therefore
  // the only thing that can keep the device hidden.
  for (const RowCase& c : unmatched) {
    SCOPED_TRACE(c.sysObjectId);
    ScriptedDevice device = Device(c.sysObjectId, c.controllerModel);
    ControllerModel controller = engine::CheckController(c.sysObjectId, device.Getter(), Texts());
    EXPECT_EQ(engine::MatchFamilyRow(c.sysObjectId, controller), nullptr);
    ExplicitGate gate;
    // A new device keeps the requests of the direct controller check apart from those of the full
    // identification.
    ScriptedDevice fresh = Device(c.sysObjectId, c.controllerModel);
    EXPECT_FALSE(IdentifyDevice(fresh.Getter(), Explicit(AllExcept(nullptr), gate.module)));
  }
}

TEST(FamilyTable, Row19PrefixWithOnlyFamily28IsShownWithSuffixedName) {
  FamilySelection only28;
  only28.bSearch28 = true;
  ExplicitGate gate;
  // 30.4 falls into row 19 by its prefix, as 30.1 does in kRowCases, and the flag that row
  // consults is bSearch28.
  ScriptedDevice device = Device(kPrefix + "30.4");
  auto texts = IdentifyDevice(device.Getter(), Explicit(only28, gate.module));
  ASSERT_TRUE(texts);
  EXPECT_EQ(texts->name, "suffixed name");
}

TEST(FamilyTable, WindowsAgentOfNoQxModelNeedsRm2AndAsksThePlainName) {
  ExplicitGate gate;
  FamilySelection qxOnly;
  qxOnly.bSearchQX7735 = qxOnly.bSearchQX7745 = true;
  // QX-9000 is neither of the two QX models, so a Windows agent with this answer lands in row 3,
  // the same as "Some controller" in kRowCases. The two QX flags do not cover that row.
  ScriptedDevice device = Device(engine::kOidWindowsAgent, "QX-9000");
  EXPECT_FALSE(IdentifyDevice(device.Getter(), Explicit(qxOnly, gate.module)));

  FamilySelection rm2;
  rm2.bSearchRM2 = true;
  ScriptedDevice shown = Device(engine::kOidWindowsAgent, "QX-9000");
  auto texts = IdentifyDevice(shown.Getter(), Explicit(rm2, gate.module));
  ASSERT_TRUE(texts);
  EXPECT_EQ(texts->name, "plain name");
  // A Windows agent's identifier alone does not settle the row. The controller model has to be
  // requested to rule out the QX rows first.
  EXPECT_TRUE(shown.Asked(engine::kOidControllerModel));
}

TEST(FamilyTable, FailedLaterGetsLeaveEmptyTexts) {
  ExplicitGate gate("");  // Key "" passes any model, also an empty one
  FamilySelection dravik;
  dravik.bSearchDravik = true;
  // Only sysObjectID is answered, so the GETs for name, model and location fail. The device is
  // still reported, with empty texts in place of the missing answers; with the default key "Lab"
  // the empty model would have failed the product gate.
  ScriptedDevice device;
  device.answers[engine::kOidSysObjectId] = kPrefix + "15.3";
  auto texts = IdentifyDevice(device.Getter(), Explicit(dravik, gate.module));
  ASSERT_TRUE(texts);
  EXPECT_EQ(texts->name, "");
  EXPECT_EQ(texts->model, "");
  EXPECT_EQ(texts->location, "");
}

TEST(FamilyTable, LongAnswersAreCutAt259Bytes) {
  ExplicitGate gate("");
  FamilySelection dravik;
  dravik.bSearchDravik = true;
  ScriptedDevice device = Device(kPrefix + "15.3");
  // The long text goes to the suffixed OID because 15.3 is in row 5, which reads its name there.
  // An overlong plain name would not be looked at.
  device.answers[kNameOidSuffixed] = std::string(5000, 'n');
  auto texts = IdentifyDevice(device.Getter(), Explicit(dravik, gate.module));
  ASSERT_TRUE(texts);
  EXPECT_EQ(texts->name.size(), 259u);
}

TEST(ProductGate, ExplicitHostNeedsAnEmptyIdProductWhoseKeyIsInTheModel) {
  FamilySelection all = AllExcept(nullptr);
  struct GateCase {
    const char* what;
    std::string id;
    std::string key;
    // Both switches must be on. The last two cases turn off one at a time while the ID and the key
    // would pass.
    bool enabled, checked;
    bool shown;
  };
  const std::vector<GateCase> cases = {
      {"empty ID, key in model", "", "Lab", true, true, true},
      {"key not in model", "", "Other", true, true, false},
      {"key compared with case", "", "lab", true, true, false},
      {"product with an ID", kPrefix + "15", "Lab", true, true, false},
      {"not checked", "", "Lab", true, false, false},
      {"not enabled", "", "Lab", false, true, false},
  };
  // A module is built anew for each case. In a shared one the product of the first case would stay
  // in the table and let the later cases pass.
  for (const GateCase& c : cases) {
    SCOPED_TRACE(c.what);
    LDDM::CDiscoveryModule module;
    auto product = module.Products.CreateProduct();
    product->ID = c.id;
    product->Key = c.key;
    product->Enabled = c.enabled;
    product->Checked = c.checked;
    module.Products.AddProduct(std::move(product));
    ScriptedDevice device = Device(kPrefix + "15.1");
    // All family flags are on and 15.1 has a row, so the result depends on the product alone.
    // "Lab" occurs in the device's "Lab model", while "lab" and "Other" do not.
    EXPECT_EQ(IdentifyDevice(device.Getter(), Explicit(all, module)).has_value(), c.shown);
  }
  // No module configuration at all: nothing is shown.
  LDDM::CDiscoveryModule empty;
  ScriptedDevice device = Device(kPrefix + "15.1");
  EXPECT_FALSE(IdentifyDevice(device.Getter(), Explicit(all, empty)));
}

TEST(ModuleHost, ProductTableDecidesAndMarksTheProductFound) {
  LDDM::CDiscoveryModule module;
  auto dravik = module.Products.CreateProduct();
  // The ID works as a prefix: 15.7 below is found through it, and 16.1 is not.
  dravik->ID = kPrefix + "15";
  dravik->Key = "Lab";
  dravik->Enabled = 1;
  dravik->Checked = 1;
  // Taken before the move empties the local pointer. It stays usable as long as the module keeps
  // the product, and the test uses it to read Found and to switch Checked off later.
  LDDM::COID* dravikProduct = dravik.get();
  module.Products.AddProduct(std::move(dravik));

  IdentifyContext context;
  // With -1 the module's table decides, so the context gets no family selection here.
  context.appType = -1;
  context.products = &module.Products;
  context.texts = Texts();

  ScriptedDevice device = Device(kPrefix + "15.7");
  auto texts = IdentifyDevice(device.Getter(), context);
  ASSERT_TRUE(texts);
  EXPECT_EQ(texts->name, "suffixed name");
  EXPECT_TRUE(dravikProduct->Found);

  // No family flag is consulted, and other identifiers find no product.
  ScriptedDevice other = Device(kPrefix + "16.1");
  EXPECT_FALSE(IdentifyDevice(other.Getter(), context));

  // The gate compares the model text with the product's Key.
  ScriptedDevice foreign = Device(kPrefix + "15.7");
  foreign.answers[engine::kOidDeviceModel] = "Foreign model";
  EXPECT_FALSE(IdentifyDevice(foreign.Getter(), context));

  // Nothing Enabled and Checked: nothing is shown, and only sysObjectID is asked.
  dravikProduct->Checked = 0;
  ScriptedDevice unchecked = Device(kPrefix + "15.7");
  EXPECT_FALSE(IdentifyDevice(unchecked.Getter(), context));
  EXPECT_EQ(unchecked.asked, std::vector<std::string>{engine::kOidSysObjectId});
}

TEST(Identification, NoAnswerAsksNothingElse) {
  ExplicitGate gate;
  ScriptedDevice silent;
  EXPECT_FALSE(IdentifyDevice(silent.Getter(), Explicit(AllExcept(nullptr), gate.module)));
  // The one request is sysObjectID. It is counted although it failed, because the device records
  // an OID before it looks for an answer.
  EXPECT_EQ(silent.asked.size(), 1u);
}

TEST(Identification, StopBetweenRequestsAddsNothing) {
  ExplicitGate gate;
  std::stop_source stop;
  ScriptedDevice device = Device(kPrefix + "15.1");
  // Wraps the device's getter so that the stop arrives after the name was answered but before the
  // next request. The name is still returned, so IdentifyDevice has to check the token itself and
  // drop what it has collected.
  engine::SnmpGet get = [&](const std::string& oid) {
    auto value = device.Getter()(oid);
    if (oid == kNameOidSuffixed) stop.request_stop();
    return value;
  };
  EXPECT_FALSE(IdentifyDevice(get, Explicit(AllExcept(nullptr), gate.module), stop.get_token()));
  // The assertion covers the location only and leaves open whether the model request was still
  // sent.
  EXPECT_FALSE(device.Asked(engine::kOidDeviceLocation));
}

TEST(ControllerModelType, EveryOutcome) {
  // An empty optional means that the GET fails. The distinction matters for a Windows agent: with
  // no model answer the result is 4, the same as for QX-7745, while either spelling of QX-7735
  // gives 3.
  struct Case {
    std::optional<std::string> sysObjectId;
    std::optional<std::string> controllerModel;
    int appType;
    int expected;
  };
  // Several inputs share a result, so a number does not lead back to one identifier: no answer and
  // 14.1 both give 1, 21.1 and 24.1 both give 12, and an unknown identifier gives 25 just as 30.1
  // does. Type -1 gives -1 even for 15.1, which is 5 under type 141.
  const std::vector<Case> cases = {
      {std::nullopt, std::nullopt, 141, 1},
      {kPrefix + "15.1", std::nullopt, -1, -1},
      {kPrefix + "14.1", std::nullopt, 141, 1},
      {"1.3.6.1.4.1.1129.2.3.14.2", std::nullopt, 141, 1},
      {engine::kOidLinuxAgent, std::nullopt, 141, 2},
      {engine::kOidWindowsAgent, std::string("qx7735"), 141, 3},
      {engine::kOidWindowsAgent, std::string("QX-7735"), 141, 3},
      {engine::kOidWindowsAgent, std::string("QX-7745"), 141, 4},
      {engine::kOidWindowsAgent, std::nullopt, 141, 4},
      {kPrefix + "15.1", std::nullopt, 141, 5},
      {kPrefix + "16.1", std::nullopt, 141, 6},
      {kPrefix + "17.1", std::nullopt, 141, 7},
      {kPrefix + "18.1", std::nullopt, 141, 9},
      {kPrefix + "19.1", std::nullopt, 141, 10},
      {kPrefix + "20.1", std::nullopt, 141, 11},
      {kPrefix + "21.1", std::nullopt, 141, 12},
      {kPrefix + "24.1", std::nullopt, 141, 12},
      {kPrefix + "22.1", std::nullopt, 141, 13},
      {kPrefix + "26.1", std::nullopt, 141, 14},
      {kPrefix + "27.1", std::nullopt, 141, 15},
      {kPrefix + "25.1", std::nullopt, 141, 16},
      {kPrefix + "28.1", std::nullopt, 141, 17},
      {kPrefix + "29.1", std::nullopt, 141, 18},
      {kPrefix + "32.1", std::nullopt, 141, 19},
      {kPrefix + "33.1", std::nullopt, 141, 20},
      {kPrefix + "34.1", std::nullopt, 141, 21},
      {kPrefix + "43.1", std::nullopt, 141, 22},
      {kPrefix + "44.1", std::nullopt, 141, 23},
      {kPrefix + "45.1", std::nullopt, 141, 24},
      {kPrefix + "30.1", std::nullopt, 141, 25},
      {"1.3.6.1.4.1.9999", std::nullopt, 0, 25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sysObjectId.value_or("(no answer)") + " expecting " + std::to_string(c.expected));
    ScriptedDevice device;
    // The OID is left out of the table when the case has no value, so the request fails rather
    // than returning an empty text.
    if (c.sysObjectId) device.answers[engine::kOidSysObjectId] = *c.sysObjectId;
    if (c.controllerModel) device.answers[engine::kOidControllerModel] = *c.controllerModel;
    EXPECT_EQ(engine::ControllerModelType(device.Getter(), c.appType, Texts()), c.expected);
  }
  // Null arguments give 0, a value that none of the cases above produces.
  EXPECT_EQ(engine::GetControllerModelType(nullptr, 141, nullptr), 0);
}

TEST(InitialFamilySelection, ByApplicationType) {
  using F = FamilySelection;
  struct Case {
    int appType;
    std::vector<F::Flag> on;
  };
  const std::vector<Case> cases = {
      {141, {&F::bSearch28, &F::bSearch29, &F::bSearch32, &F::bSearch33, &F::bSearch34}},
      {163, {&F::bSearch28, &F::bSearch29, &F::bSearch33, &F::bSearch34}},
      {7, {&F::bSearchOlmarn, &F::bSearchDravik, &F::bSearchMarsk, &F::bSearchVelo, &F::bSearchZelvar,
           &F::bSearch19, &F::bSearch20, &F::bSearch21, &F::bSearch22, &F::bSearch25, &F::bSearch26,
           &F::bSearch27, &F::bSearch28, &F::bSearch29, &F::bSearch32, &F::bSearch33, &F::bSearch34}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.appType);
    engine::DiscoveryRunState state;
    state.m_nAppType = c.appType;
    state.families = AllExcept(nullptr);  // 32..34 keep their values for 141
    engine::ApplyInitialFamilySelection(state);
    for (auto flag : F::ExchangeOrder()) {
      bool expected = std::find(c.on.begin(), c.on.end(), flag) != c.on.end();
      EXPECT_EQ(state.families.*flag, expected);
    }
    EXPECT_EQ(state.families.SearchesControllers(), c.appType == 141 || c.appType == 163);
  }
}

}  // namespace
