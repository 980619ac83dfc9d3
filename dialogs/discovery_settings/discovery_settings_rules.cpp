// SPDX-License-Identifier: Apache-2.0
// The discovery settings dialog's decisions: product rows, range checks.
#include "dialogs/discovery_settings/discovery_settings_rules.h"

#include <algorithm>
#include <cctype>

#include "dialogs/discovery_settings/discovery_settings_layout.h"
#include "module/module_model.h"
#include "resources/string_ids.h"
#include "ui/message_box.h"
#include "util/address_text.h"

namespace discovery_settings {

// Turns the host type or the product table into list rows, writes module rows back into that
// table, and judges the typed address ranges. Discovery host rows carry a pointer to a family
// flag, so one row serves both to read and to set its check. Module rows are tied to products by
// priority alone. The functions keep no state and show no message themselves: CheckRanges returns
// the first refusal it meets, or nothing when the ranges may be used.
std::vector<HostProductRow> HostProductRows(std::int32_t appType) {
  using F = engine::FamilySelection;
  switch (appType) {
    case 141:
      return {{strings::kRowFamily28, &F::bSearch28}, {strings::kRowFamily29, &F::bSearch29}};
    case 163:
      return {{strings::kRowFamily33, &F::bSearch33},
              {strings::kRowFamily34, &F::bSearch34},
              {strings::kRowFamily28, &F::bSearch28},
              {strings::kRowFamily29, &F::bSearch29}};
    default:
      return {};
  }
}

std::vector<ModuleProductRow> ModuleProductRows(const LDDM::CProducts& products) {
  std::vector<LDDM::COID*> all;
  products.GetAllProducts(all);
  std::vector<ModuleProductRow> rows;
  // Priorities outside 0 to count-1 get no row, and gaps are skipped. With three products, all
  // enabled, of priorities 0, 2 and 2, the result is two rows, for 0 and 2.
  for (std::int32_t priority = 0; priority < products.GetCount(); ++priority) {
    std::optional<ModuleProductRow> row;
    // A later product of the same priority replaces the row again.
    for (const LDDM::COID* product : all) {
      if (!product->Enabled || product->Priority != priority) continue;
      row = ModuleProductRow{priority, product->GetResID("FIND"), product->Checked != 0};
    }
    if (row) rows.push_back(*row);
  }
  return rows;
}

// Writes through the product pointers into the caller's table. Disabled products keep their
// Checked value, and a row's text is ignored.
void ApplyModuleProductRows(LDDM::CProducts& products, const std::vector<ModuleProductRow>& rows) {
  std::vector<LDDM::COID*> all;
  products.GetAllProducts(all);
  for (const ModuleProductRow& row : rows)
    for (LDDM::COID* product : all)
      if (product->Enabled && product->Priority == row.priority) product->Checked = row.checked ? 1 : 0;
}

std::string ComparableIpv6(const std::string& text) {
  std::string full = text;
  if (text.size() == util::kIpv6FullLength) {
    std::string compressed;
    if (util::CompressIpv6(text.c_str(), compressed)) util::ExpandIpv6(compressed.c_str(), full);
  } else {
    util::ExpandIpv6(text.c_str(), full);
  }
  // Hex digits may be typed in either case; without this, "A" would sort before "a" and equal
  // addresses would differ.
  std::transform(full.begin(), full.end(), full.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return full;
}

namespace {

constexpr unsigned kError = ui::MB_OK | ui::MB_ICONERROR;
constexpr unsigned kWarning = ui::MB_OK | ui::MB_ICONWARNING;

bool AllOctets(const std::array<std::uint8_t, 4>& a, const std::array<std::uint8_t, 4>& b, std::uint8_t value) {
  return std::all_of(a.begin(), a.end(), [value](std::uint8_t o) { return o == value; }) &&
         std::all_of(b.begin(), b.end(), [value](std::uint8_t o) { return o == value; });
}

// True when nothing but the characters of `drop` is left of `text`.
bool OnlyOf(const std::string& text, const char* drop) {
  return text.find_first_not_of(drop) == std::string::npos;
}

bool ValidIpv6(const std::string& text) {
  util::Ipv6Bytes bytes{};
  return util::ParseIpv6(text.c_str(), bytes, util::Ipv6SpaceRule::kRefuseSpaces);
}

}  // namespace

std::optional<RangeRefusal> CheckRanges(const RangeCheckInput& in) {
  if (in.checkIpv4) {
    if (AllOctets(in.ipv4From, in.ipv4To, 0))
      return RangeRefusal{strings::kIpv4AllZero, strings::kErrorCaption, kError, ids::kIpv4From, false};
    if (AllOctets(in.ipv4From, in.ipv4To, 255))
      return RangeRefusal{strings::kIpv4RangeInvalid, strings::kErrorCaption, kError, ids::kIpv4From, false};
  }
  if (in.checkIpv6) {
    const bool bothTyped = !in.ipv6From.empty() && !in.ipv6To.empty();
    // Chosen before either end is parsed, so one empty field decides the message for both: with
    // "xyz" in From and nothing in To, the refusal is kIpv6Unusable, with the focus on From.
    const RangeRefusal invalid = bothTyped
                                     ? RangeRefusal{strings::kIpv6RangeInvalid, strings::kRangeCaption, kWarning, 0, true}
                                     : RangeRefusal{strings::kIpv6Unusable, strings::kErrorCaption, kError, 0, true};
    for (const auto& [text, field] : {std::pair{&in.ipv6From, ids::kIpv6From}, std::pair{&in.ipv6To, ids::kIpv6To}}) {
      if (ValidIpv6(*text)) continue;
      RangeRefusal refusal = invalid;
      refusal.focusField = field;
      return refusal;
    }
    const std::string from = ComparableIpv6(in.ipv6From);
    const std::string to = ComparableIpv6(in.ipv6To);
    // Comparing text gives numeric order only because both full forms have equal length and
    // zero-padded groups.
    if (to < from)
      return RangeRefusal{strings::kIpv6RangeInvalid, strings::kRangeCaption, kWarning, ids::kIpv6From, true};
    if (to == from) {
      if (OnlyOf(from, "0:"))
        return RangeRefusal{strings::kIpv6Unusable, strings::kErrorCaption, kError, ids::kIpv6From, false};
      if (OnlyOf(from, "f:"))
        return RangeRefusal{strings::kIpv6RangeInvalid, strings::kRangeCaption, kWarning, ids::kIpv6From, false};
    }
  }
  if (in.checkIpv4 && in.ipv4To < in.ipv4From)
    return RangeRefusal{strings::kIpv4RangeInvalid, strings::kRangeCaption, kWarning, ids::kIpv4From, false};
  return std::nullopt;
}

}  // namespace discovery_settings
