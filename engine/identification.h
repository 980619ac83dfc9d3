// SPDX-License-Identifier: Apache-2.0
// Device identification: which family a device belongs to, judged from its
// sysObjectID (and, for controllers, a model text), whether the host wants
// it, and the row that a wanted device becomes.
//
// The decision is made by pure functions over the answers of the device's
// GETs (an SnmpGet callback), so the whole rule set is testable without a
// network; broadcast_query.h wires it to CDevSnmp.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>

#include "engine/discovery_sink.h"
#include "engine/run_state.h"
#include "util/language_library.h"

namespace LDDM {
class CDiscoveryModule;
class CProducts;
}

namespace engine {

// Object identifiers.
inline constexpr const char* kOidSysObjectId = "1.3.6.1.2.1.1.2.0";
inline constexpr const char* kOidWindowsAgent = "1.3.6.1.4.1.311.1.1.3.1.2";
inline constexpr const char* kOidLinuxAgent = "1.3.6.1.4.1.8072.3.2.10";
inline constexpr const char* kOidControllerModel = "1.3.6.1.4.1.1129.2.3.50.1.2.3.1.3.1";
inline constexpr const char* kOidDeviceName = "1.3.6.1.4.1.1129.2.3.50.1.2.3.1.2.1";
inline constexpr const char* kOidDeviceModel = "1.3.6.1.4.1.1129.2.3.50.1.2.3.1.3.1.1";
inline constexpr const char* kOidDeviceLocation = "1.3.6.1.4.1.1129.2.3.50.1.2.4.1.4.1.1";
inline constexpr const char* kOidOlmarn1 = "1.3.6.1.4.1.1129.2.3.14.1";
inline constexpr const char* kOidOlmarn2 = "1.3.6.1.4.1.1129.2.3.14.2";

// The model text that names the QX7745 controller.
inline constexpr const char* kQx7745ModelText = "QX-7745";

// One GET against the device being identified: the value, or none.
using SnmpGet = std::function<std::optional<std::string>(const std::string& oid)>;

// Result of the controller check.
enum class ControllerModel { kNone, kQx7735, kQx7745 };

// A row of the family table.
struct FamilyRow {
  int row;                       // 1..24
  const char* family;            // display name for traces and tests
  FamilySelection::Flag flag;    // null: never shown
  bool nameWithSuffix;           // the name OID is asked with ".1" appended
};

// The row of the family table that an answer falls into (first match), or
// none. `controller` is the outcome of the controller check of that answer.
const FamilyRow* MatchFamilyRow(const std::string& sysObjectId, ControllerModel controller);
const FamilyRow& FamilyTableRow(int row);  // 1..24

// Equals the Windows- or the Linux-agent identifier, without case.
bool IsAgentIdentifier(const std::string& sysObjectId);

// The QX7735 texts (language strings 67 and 68) a model text is compared with.
struct ModelTexts {
  std::string qx7735A;
  std::string qx7735B;
  static ModelTexts FromLanguage(util::HLANG language);
};

// The controller check: GETs the controller model text when the answer is an
// agent identifier.
ControllerModel CheckController(const std::string& sysObjectId, const SnmpGet& get, const ModelTexts& texts);

// What the host is and wants, for one identification.
struct IdentifyContext {
  std::int32_t appType = 0;                 // -1 module-identified
  const FamilySelection* families = nullptr;
  LDDM::CProducts* products = nullptr;      // the module's product table
  ModelTexts texts;
};

// The texts of an accepted device.
struct DeviceTexts {
  std::string name, model, location;
};

// The controller model a model text names (none for no text).
ControllerModel ClassifyControllerModel(const std::optional<std::string>& model, const ModelTexts& texts);

// The lock of the module's product table: a device's decision (its Found
// flags, the product gate and its row) runs as one unit under it.
std::mutex& ProductTableMutex();

// The identification of one device as a sequence of GETs, so that many
// devices can be identified at once while each follows the same rules as a
// lone query: the sysObjectID, the controller check, the show decision, the
// name, model and location, then the decision with the product gate.
//
//   DeviceIdentification device(context);
//   while (!device.NextOid().empty()) device.OnAnswer(Get(device.NextOid()));
//   std::lock_guard lock(ProductTableMutex());
//   if (auto texts = device.Decide()) ... list the device
//
// Which GETs follow depends only on the answers and on the family flags and
// product checks, which stay as they are during a run; the Found flags are
// touched only in Decide.
class DeviceIdentification {
 public:
  explicit DeviceIdentification(const IdentifyContext& context);
  // The OID of the next GET; empty when no GET is left.
  const std::string& NextOid() const { return nextOid_; }
  // The value (or none) of the GET that NextOid() named.
  void OnAnswer(const std::optional<std::string>& value);
  // Once no GET is left: sets the Found flags, passes the product gate and
  // gives the texts of a device to list (none: not listed). Call once, with
  // ProductTableMutex() held.
  std::optional<DeviceTexts> Decide();

 private:
  enum class Step { kSysObjectId, kControllerModel, kName, kModel, kLocation, kDone };
  void Go(Step step);
  void Classify(ControllerModel controller);

  IdentifyContext context_;
  Step step_ = Step::kSysObjectId;
  std::string nextOid_;
  std::optional<std::string> answer_;  // the sysObjectID
  bool shown_ = false;
  bool nameWithSuffix_ = false;
  DeviceTexts texts_;
};

// Runs the GETs of `device` one after the other with `get`; false when a
// stop came between them (the device is then not decided).
bool RunIdentificationGets(DeviceIdentification& device, const SnmpGet& get, std::stop_token stop = {});

// The identification of one device: the sysObjectID, the controller check,
// the show decision, the name/model/location GETs and the product gate.
// None when the device is not shown (or a stop came between requests).
std::optional<DeviceTexts> IdentifyDevice(const SnmpGet& get, const IdentifyContext& context,
                                          std::stop_token stop = {});

// Whether the product gate of IdentifyDevice can let any device of a host
// of `appType` through `products`: a module-identified host needs an
// enabled, checked product; an explicit host one that also has an empty ID
// (it passes by its Key alone). False means a run can list no device.
bool AnyProductCanPass(const LDDM::CProducts* products, std::int32_t appType);

// The model type decision of GetControllerModelType over one device's GETs,
// from the sysObjectID GET on (the GETs use `get`).
int ControllerModelType(const SnmpGet& get, std::int32_t appType, const ModelTexts& texts);

// The family defaults of the first use, for every host: QX7735, QX7745 and
// RM2 off. A discovery host (141, 163) also gets families 28 and 29 on (163
// also 33 and 34, and 32 off), the other product families off, and the
// controller search on; other hosts keep the rest.
void ApplyFirstUseFamilyDefaults(DiscoveryRunState& state);

// The initial family selection (and its controller switch) for the dialog's
// application type: the first-use family defaults, and for -1 the product
// table of the run's module (m_pModule) applies its default checks.
void ApplyInitialFamilySelection(DiscoveryRunState& state);

}  // namespace engine
