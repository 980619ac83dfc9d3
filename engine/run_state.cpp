// SPDX-License-Identifier: Apache-2.0
// The family selection's flag orders and tests.
#include "engine/run_state.h"

namespace engine {

const std::array<FamilySelection::Flag, 20>& FamilySelection::ExchangeOrder() {
  // The positions matter: ProductFamilyFlags takes everything from index 4 on, so the four
  // controller flags must stay in front.
  static const std::array<Flag, 20> order = {
      &FamilySelection::bSearchQX7735, &FamilySelection::bSearchQX7745, &FamilySelection::bSearchRM2,
      &FamilySelection::bSearchOlmarn, &FamilySelection::bSearchDravik, &FamilySelection::bSearchMarsk,
      &FamilySelection::bSearchVelo,   &FamilySelection::bSearchZelvar, &FamilySelection::bSearch19,
      &FamilySelection::bSearch20,     &FamilySelection::bSearch21,     &FamilySelection::bSearch22,
      &FamilySelection::bSearch25,     &FamilySelection::bSearch26,     &FamilySelection::bSearch27,
      &FamilySelection::bSearch28,     &FamilySelection::bSearch29,     &FamilySelection::bSearch32,
      &FamilySelection::bSearch33,     &FamilySelection::bSearch34};
  return order;
}

const std::array<FamilySelection::Flag, 16>& FamilySelection::ProductFamilyFlags() {
  static const std::array<Flag, 16> flags = [] {
    std::array<Flag, 16> result{};
    // With i from 0 to 15 this copies entries 4 to 19, bSearchDravik to bSearch34; a change to
    // either array size must keep i + 4 within the order.
    for (std::size_t i = 0; i < result.size(); ++i) result[i] = ExchangeOrder()[i + 4];
    return result;
  }();
  return flags;
}

bool FamilySelection::AnyProductFamily() const {
  for (Flag flag : ProductFamilyFlags())
    if (this->*flag) return true;
  return false;
}

bool FamilySelection::AnyController() const {
  // Names the four flags that ProductFamilyFlags skips; controllerSearch is not consulted, so this
  // can differ from SearchesControllers.
  return bSearchQX7735 || bSearchQX7745 || bSearchRM2 || bSearchOlmarn;
}

}  // namespace engine
