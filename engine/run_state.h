// SPDX-License-Identifier: Apache-2.0
// What a front end keeps between discovery runs and hands to PlanRun when a
// run is to start: its host (application type, module, language library),
// what the machine offers, the search scope and the family selection. The
// discovery dialog lets the user change the scope and the families between
// runs; a run never reads this record, only the plan made from it
// (run_plan.h).
#pragma once

#include <array>
#include <cstdint>

#include "snmp/address_classes.h"
#include "store/search_scope.h"
#include "util/language_library.h"

namespace LDDM {
class CDiscoveryModule;
}  // namespace LDDM

namespace engine {

// Whether a controller kind is searched for, and who said so. Only off
// versus the other two is ever tested.
enum class ControllerSearch {
  kOff = 0,
  kAtStart = 4,  // as the discovery exports set it
  kOn = 5,       // the first-use defaults, a module host's run
};

// The twenty family selection flags, in the order the discovery settings
// dialog exchanges them (controller flags first), and the controller switch.
struct FamilySelection {
  bool bSearchQX7735 = false;
  bool bSearchQX7745 = false;
  bool bSearchRM2 = false;
  bool bSearchOlmarn = false;
  bool bSearchDravik = false;
  bool bSearchMarsk = false;
  bool bSearchVelo = false;
  bool bSearchZelvar = false;
  bool bSearch19 = false;
  bool bSearch20 = false;
  bool bSearch21 = false;
  bool bSearch22 = false;
  bool bSearch25 = false;
  bool bSearch26 = false;
  bool bSearch27 = false;
  bool bSearch28 = false;
  bool bSearch29 = false;
  bool bSearch32 = false;
  bool bSearch33 = false;
  bool bSearch34 = false;
  ControllerSearch controllerSearch = ControllerSearch::kOff;

  using Flag = bool FamilySelection::*;
  // The twenty flags in exchange order.
  static const std::array<Flag, 20>& ExchangeOrder();
  // The sixteen product-family flags (from bSearchDravik on).
  static const std::array<Flag, 16>& ProductFamilyFlags();
  bool AnyProductFamily() const;
  bool AnyController() const;  // one of the first four
  bool SearchesControllers() const { return controllerSearch != ControllerSearch::kOff; }
};

// What the machine offers (local network detection) and what is searched.
struct RunScope : store::SearchScope {
  bool bTcpIpAvailable = false;
  bool bIpxAvailable = false;
  bool bIpv4Available = false;
  bool bIpv6Available = false;
  IpAddress ipLocalAddress;
  IpAddress ipSubnetMask{"0.0.0.0"};
};

struct DiscoveryRunState : RunScope {
  // The host: its application type (-1 module-identified), its module
  // configuration (the front end's, null: none; DetectSearchScope sets both
  // from the host context) and the front end's language library (owned by
  // the caller; null when it could not load).
  std::int32_t m_nAppType = 0;
  LDDM::CDiscoveryModule* m_pModule = nullptr;
  util::HLANG m_hLangLib = nullptr;

  // What a run looks for.
  FamilySelection families;

  bool IsModuleIdentified() const { return m_nAppType == -1; }
};

}  // namespace engine
