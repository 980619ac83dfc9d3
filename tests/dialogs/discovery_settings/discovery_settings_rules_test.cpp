// SPDX-License-Identifier: Apache-2.0
// The discovery settings dialog's decisions without widgets: the module's
// product rows and the range checks of OK.
#include "dialogs/discovery_settings/discovery_settings_rules.h"

#include <gtest/gtest.h>

#include "dialogs/discovery_settings/discovery_settings_layout.h"
#include "module/module_model.h"
#include "ui/message_box.h"

namespace {

using namespace discovery_settings;

// Exercises the dialog's decision functions as plain data, with no window open. Host numbers and
// module products are turned into rows, edited module rows are applied back to the products behind
// them, and range inputs are run through CheckRanges one table row at a time. The module tests
// share a fixture that owns the product list, while the others keep no state. This first test also
// pins the row order, since it compares texts and flags position by position.
TEST(HostProductRows, DiscoveryHostsListTheirFamiliesInOrder) {
  using F = engine::FamilySelection;
  const auto rows163 = HostProductRows(163);
  // Stops the test on a wrong count, because the loop below indexes four rows without any further
  // check.
  ASSERT_EQ(rows163.size(), 4u);
  // The flags are pointers to members of FamilySelection, so comparing them proves which field a
  // row would switch, not just which text it shows.
  const std::pair<int, F::Flag> expected[] = {{233, &F::bSearch33}, {234, &F::bSearch34}, {181, &F::bSearch28},
                                              {182, &F::bSearch29}};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(rows163[i].textString, expected[i].first);
    EXPECT_EQ(rows163[i].flag, expected[i].second);
  }
  const auto rows141 = HostProductRows(141);
  ASSERT_EQ(rows141.size(), 2u);
  EXPECT_EQ(rows141[0].textString, 181);
  EXPECT_EQ(rows141[1].textString, 182);
  // A host number with no product rows, negative or otherwise, gives an empty list and not an
  // error.
  EXPECT_TRUE(HostProductRows(-1).empty());
  EXPECT_TRUE(HostProductRows(134).empty());
}

// A module whose enabled products claim rows 0 and 2 (row 1 has only a
// disabled product), with a second product in row 0.
class ModuleRowsTest : public ::testing::Test {
 protected:
  // Products may share a priority; the second test relies on this to put two products in one row.
  LDDM::COID* Add(const char* id, std::int32_t priority, int find, bool enabled, bool checked) {
    auto product = module_.Products.CreateProduct();
    product->ID = id;
    product->Key = std::string("k") + id;
    product->Priority = priority;
    product->Enabled = enabled;
    product->Checked = checked;
    product->SetResID("FIND", find);
    // Taken before the move, which leaves the smart pointer empty. The list owns the product from
    // then on, so the pointer is good only while the list keeps it.
    LDDM::COID* raw = product.get();
    module_.Products.AddProduct(std::move(product));
    return raw;
  }
  LDDM::CDiscoveryModule module_;
};

// Of priorities 0, 1, 2 and 7 only 0 and 2 give rows: 1 belongs to a disabled product and 7 is not
// below the count of four. The result has no gap, so priority 2 sits at index 1.
TEST_F(ModuleRowsTest, RowsFollowPrioritiesAndSkipUnclaimedOnes) {
  Add("1.1", 0, 500, true, true);
  Add("1.2", 1, 501, false, true);
  Add("1.3", 2, 502, true, false);
  Add("1.4", 7, 503, true, true);  // beyond the product count: no row
  const auto rows = ModuleProductRows(module_.Products);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].priority, 0);
  EXPECT_EQ(rows[0].textString, 500);
  EXPECT_TRUE(rows[0].checked);
  EXPECT_EQ(rows[1].priority, 2);
  EXPECT_EQ(rows[1].textString, 502);
  EXPECT_FALSE(rows[1].checked);
}

TEST_F(ModuleRowsTest, ApplyingReachesTheProductsOfTheRowShownNotOfTheRowIndex) {
  LDDM::COID* first = Add("2.1", 0, 600, true, true);
  LDDM::COID* disabled = Add("2.2", 1, 601, false, true);
  LDDM::COID* third = Add("2.3", 2, 602, true, false);
  LDDM::COID* sameRow = Add("2.4", 2, 603, true, false);
  auto rows = ModuleProductRows(module_.Products);
  ASSERT_EQ(rows.size(), 2u);
  rows[0].checked = false;
  rows[1].checked = true;  // the second row shows priority 2
  ApplyModuleProductRows(module_.Products, rows);
  EXPECT_FALSE(first->Checked);
  EXPECT_TRUE(third->Checked);
  EXPECT_TRUE(sameRow->Checked);
  EXPECT_TRUE(disabled->Checked) << "a disabled product keeps its flag";
}

TEST(ComparableIpv6, BringsEveryFormToTheLowerCaseFullForm) {
  EXPECT_EQ(ComparableIpv6("2001:DB8::1"), "2001:0db8:0000:0000:0000:0000:0000:0001");
  EXPECT_EQ(ComparableIpv6("2001:0DB8:0000:0000:0000:0000:0000:0001"), "2001:0db8:0000:0000:0000:0000:0000:0001");
  // Text that is no address is only lower-cased, so the function has no failure result to handle.
  EXPECT_EQ(ComparableIpv6("NOT AN ADDRESS"), "not an address");
}

TEST(CheckRanges, RefusesWithTheMessageAndFieldOfEachCase) {
  constexpr unsigned kError = ui::MB_ICONERROR;
  constexpr unsigned kWarning = ui::MB_ICONWARNING;
  struct Case {
    const char* what;
    bool checkIpv4;
    std::array<std::uint8_t, 4> from, to;
    bool checkIpv6;
    const char* ipv6From;
    const char* ipv6To;
    int text;  // 0: accepted
    int caption;
    unsigned icon;
    int focus;
    bool select;
  };
  // Going from low to high2 the last byte rises from 1 to 200. Read as a signed byte, 200 would be
  // -56 and the good range would look reversed.
  const std::array<std::uint8_t, 4> zero{0, 0, 0, 0}, ones{255, 255, 255, 255}, low{10, 0, 0, 1},
      high{10, 0, 1, 0}, high2{10, 0, 0, 200};
  // Text 24 comes with two captions and icons, so a case is told apart only by all its columns
  // together. When both ranges are wrong, the IPv6 refusal is the one returned.
  const Case cases[] = {
      {"IPv4 all zero", true, zero, zero, false, "", "", 54, 46, kError, ids::kIpv4From, false},
      {"IPv4 all ones", true, ones, ones, false, "", "", 24, 46, kError, ids::kIpv4From, false},
      {"IPv4 end below start", true, high, low, false, "", "", 24, 26, kWarning, ids::kIpv4From, false},
      {"IPv4 octets compare unsigned", true, low, high2, false, "", "", 0, 0, 0, 0, false},
      {"IPv4 not checked outside range mode", false, zero, zero, false, "", "", 0, 0, 0, 0, false},
      {"IPv6 end below start", false, zero, zero, true, "2001:db8::10", "2001:db8::1", 138, 26, kWarning,
       ids::kIpv6From, true},
      {"IPv6 all-zero single address", false, zero, zero, true, "0:0:0:0:0:0:0:0", "::", 137, 46, kError,
       ids::kIpv6From, false},
      {"IPv6 all-ones single address", false, zero, zero, true, "ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff",
       "FFFF:FFFF:FFFF:FFFF:FFFF:FFFF:FFFF:FFFF", 138, 26, kWarning, ids::kIpv6From, false},
      {"IPv6 invalid start with both typed", false, zero, zero, true, "2001:db8::zz", "2001:db8::1", 138, 26,
       kWarning, ids::kIpv6From, true},
      {"IPv6 empty end", false, zero, zero, true, "2001:db8::1", "", 137, 46, kError, ids::kIpv6To, true},
      {"IPv6 text with a space", false, zero, zero, true, "2001:db8::1", "2001:db8::2 ", 138, 26, kWarning,
       ids::kIpv6To, true},
      {"IPv6 one ordinary address", false, zero, zero, true, "2001:DB8::5", "2001:db8:0:0:0:0:0:5", 0, 0, 0, 0,
       false},
      {"IPv6 before IPv4 order", true, high, low, true, "2001:db8::10", "2001:db8::1", 138, 26, kWarning,
       ids::kIpv6From, true},
      {"both ranges good", true, low, high, true, "2001:db8::1", "2001:db8::ff", 0, 0, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RangeCheckInput in;
    in.checkIpv4 = c.checkIpv4;
    in.ipv4From = c.from;
    in.ipv4To = c.to;
    in.checkIpv6 = c.checkIpv6;
    in.ipv6From = c.ipv6From;
    in.ipv6To = c.ipv6To;
    const auto refusal = CheckRanges(in);
    if (c.text == 0) {
      EXPECT_FALSE(refusal.has_value());
      continue;
    }
    // Guards the dereferences below; a missing refusal ends the whole test, including the cases
    // still to come.
    ASSERT_TRUE(refusal.has_value());
    EXPECT_EQ(refusal->textString, c.text);
    EXPECT_EQ(refusal->captionString, c.caption);
    // The mask keeps the icon bits of the message box flags and drops the button bits.
    EXPECT_EQ(refusal->flags & 0xf0u, c.icon);
    EXPECT_EQ(refusal->focusField, c.focus);
    EXPECT_EQ(refusal->selectText, c.select);
  }
}

}  // namespace
