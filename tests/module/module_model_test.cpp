// SPDX-License-Identifier: Apache-2.0
// The module configuration's model: table order, lookups and their misses,
// the product queries and the token lists.
#include "module/module_model.h"

#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>

namespace {

using LDDM::CDiscoveryModule;
using LDDM::COID;

// Keys whose buckets were worked out by hand (h = h * 33 + signed byte,
// unsigned 32-bit; bucket = h mod 17; note 2^32 = 1 mod 17):
//   "A"  65                                   -> 65 mod 17 = 14
//   "C"  67                                   -> 16
//   "D"  68                                   -> 0
//   "E"  69                                   -> 1
//   "R"  82                                   -> 14 (with "A")
//   "AB" 65*33 + 66 = 2211 = 17*130 + 1       -> 1  (with "E")
//   "\x80A" (-128)*33 + 65 = -4159; as uint32 2^32 - 4159 = 1 - 4159 = -4158
//        = -(17*244 + 10) = -10 = 7 mod 17    -> 7
//   "\xFFA" (-1)*33 + 65 = 32 = 17 + 15       -> 15
//        (an unsigned byte would give 255*33 + 65 = 8480 = 17*498 + 14 -> 14,
//        the bucket of A and R, at its head)
// Added in the order A, D, R, E, AB, \xFFA, C, the enumeration visits
// bucket 0: D; bucket 1: AB (newest first), E; bucket 14: R, A;
// bucket 15: \xFFA; bucket 16: C.
const std::vector<std::string> kInsertionOrder = {"A", "D", "R", "E", "AB", "\xFF" "A", "C"};
const std::vector<std::string> kEnumerationOrder = {"D", "AB", "E", "R", "A", "\xFF" "A", "C"};

TEST(ModuleTables, ResourceIdsEnumerateByBucketNewestFirst) {
  LDDM::CResIDs ids;
  for (std::size_t i = 0; i < kInsertionOrder.size(); ++i) ids.SetResID(kInsertionOrder[i], static_cast<int>(i));
  ids.SetResID("A", 99);  // replacing keeps the position

  LDDM::CKeyList keys;
  ids.GetAllKeys(keys);
  std::vector<std::string> order;
  for (const auto& key : keys) order.push_back(key->key);
  EXPECT_EQ(order, kEnumerationOrder);
  EXPECT_EQ(keys[4]->id, 99);

  ids.FreeKeys(keys);
  EXPECT_EQ(keys.size(), kEnumerationOrder.size());
  for (const auto& key : keys) EXPECT_EQ(key, nullptr);
}

TEST(ModuleTables, ProductsEnumerateInTheOrderOfTheirKeys) {
  CDiscoveryModule module;
  for (const auto& key : kInsertionOrder) {
    auto product = module.Products.CreateProduct();
    product->Key = key;
    product->ID = "id-" + key;
    module.Products.AddProduct(std::move(product));
  }
  std::vector<COID*> products;
  module.Products.GetAllProducts(products);
  std::vector<std::string> order;
  for (const COID* p : products) order.push_back(p->Key);
  EXPECT_EQ(order, kEnumerationOrder);
  EXPECT_EQ(module.Products.GetCount(), 7);
}

TEST(ModuleTables, CheckValuesAreCaseSensitiveAndMissIsEmpty) {
  CDiscoveryModule module;
  EXPECT_EQ(module.GetCheckValue("SNMP"), "");
  module.GetChecks()->SetCheckValue("SNMP", "v1:v2:v3");
  EXPECT_EQ(module.GetCheckValue("SNMP"), "v1:v2:v3");
  EXPECT_EQ(module.GetCheckValue("snmp"), "");
  module.GetChecks()->SetCheckValue("SNMP", "v1:v2");
  EXPECT_EQ(module.GetCheckValue("SNMP"), "v1:v2");
}

TEST(ModuleTables, ProductResourceIdFallsBackToTheGenericTable) {
  CDiscoveryModule module;
  auto product = module.Products.CreateProduct();
  COID* p = product.get();
  module.Products.AddProduct(std::move(product));

  EXPECT_EQ(module.GetResIDs()->GetResID("HELP"), -1);
  EXPECT_EQ(p->GetResID("FIND"), -1);
  module.GetResIDs()->SetResID("FIND", 7);
  EXPECT_EQ(p->GetResID("FIND"), 7);
  p->SetResID("FIND", 233);
  EXPECT_EQ(p->GetResID("FIND"), 233);

  LDDM::CKey key("FIND", 0);
  EXPECT_EQ(module.GetResIDs()->GetResID(key), 7);
  EXPECT_EQ(key.id, 7);
  LDDM::CKey missing("NONE", 5);
  EXPECT_EQ(module.GetResIDs()->GetResID(missing), -1);
  EXPECT_EQ(missing.id, -1);
}

// A small product table for the queries. The keys D, E, "\x80A", A, C lie
// in the buckets 0, 1, 7, 14, 16 (see above), so they enumerate in this order.
class ProductQueries : public ::testing::Test {
 protected:
  COID* Add(const std::string& key, const std::string& id, bool enabled, bool checked, bool found = false) {
    auto product = module.Products.CreateProduct();
    product->Key = key;
    product->ID = id;
    product->Enabled = enabled;
    product->Checked = checked;
    product->Found = found;
    COID* p = product.get();
    module.Products.AddProduct(std::move(product));
    return p;
  }
  CDiscoveryModule module;
};

TEST_F(ProductQueries, FindByOidTakesTheFirstInEnumerationOrderAndClearsFoundBeforeIt) {
  const std::string sysObjectId = "1.3.6.1.4.1.1129.2.3.44.1";
  struct Case {
    const char* keyOf4;   // key of the product with ID ...2.3.4
    const char* keyOf44;  // key of the product with ID ...2.3.44
    const char* expectedId;
  };
  // "\x80A" (bucket 7) comes before "A" (bucket 14).
  for (const Case& c : {Case{"\x80" "A", "A", "1.3.6.1.4.1.1129.2.3.4"},
                        Case{"A", "\x80" "A", "1.3.6.1.4.1.1129.2.3.44"}}) {
    SCOPED_TRACE(c.expectedId);
    module.Products.RemoveAllProducts();
    COID* before = Add("D", "1.3.6.1.4.1.9999", true, true, true);    // passed over: Found cleared
    COID* disabled = Add("E", "1.3.6.1.4.1.8888", false, true, true); // not Enabled: untouched
    Add(c.keyOf4, "1.3.6.1.4.1.1129.2.3.4", true, true);
    Add(c.keyOf44, "1.3.6.1.4.1.1129.2.3.44", true, true);
    COID* after = Add("C", "1.3.6.1.4.1.7777", true, true, true);     // not examined: untouched

    COID* found = module.Products.FindByOID(sysObjectId);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->ID, c.expectedId);
    EXPECT_FALSE(before->Found);
    EXPECT_TRUE(disabled->Found);
    EXPECT_TRUE(after->Found);
  }
}

TEST_F(ProductQueries, FindByOidSkipsUncheckedAndMissesWithNone) {
  Add("D", "1.3.6.1.4.1.1129", true, false);
  COID* checkedOther = Add("C", "1.3.6.1.4.1.42", true, true, true);
  EXPECT_EQ(module.Products.FindByOID("1.3.6.1.4.1.1129.2.3.15"), nullptr);
  EXPECT_FALSE(checkedOther->Found);
}

TEST_F(ProductQueries, FindByOidAndKeyLeavesFoundOfAnIdMatchWithoutKeyMatch) {
  COID* idOnly = Add("D", "1.3.6.1.4.1.1129.2.3", true, true, true);
  COID* wrongId = Add("E", "1.3.6.1.4.1.5555", true, true, true);
  COID* both = Add("\x80" "A", "1.3.6.1.4.1.1129.2.3.15", true, true);
  COID* later = Add("C", "1.3.6.1.4.1.6666", true, true, true);

  // The model text holds the key of `both` but not "D".
  EXPECT_EQ(module.Products.FindByOIDAndKey("1.3.6.1.4.1.1129.2.3.15.2", "\x80" "A 4500"), both);
  EXPECT_TRUE(idOnly->Found);
  EXPECT_FALSE(wrongId->Found);
  EXPECT_TRUE(later->Found);
  EXPECT_EQ(module.Products.FindByOIDAndKey("1.3.6.1.4.1.1129.2.3.15.2", "Velo"), nullptr);
}

TEST_F(ProductQueries, EmptyIdMatchesEveryTextAndEmptyKeyEveryModel) {
  COID* any = Add("D", "", true, true);
  any->Key = "";
  EXPECT_EQ(module.Products.FindByOID("anything"), any);
  EXPECT_EQ(module.Products.FindByOIDAndKey("", "model"), any);
}

TEST_F(ProductQueries, FindByPriorityIgnoresProductsThatAreNotEnabled) {
  EXPECT_EQ(module.Products.FindByPriority(0), nullptr);
  COID* row0 = Add("D", "x", false, true);
  COID* row1 = Add("E", "y", true, false);
  row1->Priority = 1;
  EXPECT_EQ(module.Products.FindByPriority(0), nullptr);
  EXPECT_EQ(module.Products.FindByPriority(1), row1);
  row0->Enabled = 1;
  EXPECT_EQ(module.Products.FindByPriority(0), row0);
}

TEST_F(ProductQueries, CheckedFoundAndDefaultChecks) {
  COID* a = Add("D", "a", true, false);
  COID* b = Add("E", "b", false, false);
  COID* c = Add("A", "c", true, true);
  a->DefChecked = 1;
  b->DefChecked = 1;
  c->DefChecked = 0;
  EXPECT_TRUE(module.Products.IsAnyChecked());
  EXPECT_FALSE(module.Products.IsAnyFound());
  c->Found = 1;
  EXPECT_TRUE(module.Products.IsAnyFound());

  module.Products.ApplyDefaultChecks();
  EXPECT_TRUE(a->Checked);
  EXPECT_FALSE(b->Checked);  // not Enabled
  EXPECT_TRUE(c->Checked);   // never cleared

  c->Checked = 0;
  a->Checked = 0;
  EXPECT_FALSE(module.Products.IsAnyChecked());
  EXPECT_FALSE(module.Products.IsAnyFound());
}

// A product displaced from both tables by a later one with the same ID and
// Key stays alive for whoever still holds it, until RemoveAllProducts.
TEST_F(ProductQueries, ProductWithTheSameIdAndKeyReplacesWithoutFreeingTheFirst) {
  COID* first = Add("D", "1.2.3", true, true);
  COID* second = Add("D", "1.2.3", true, true);
  std::vector<COID*> products;
  module.Products.GetAllProducts(products);
  EXPECT_EQ(products, std::vector<COID*>{second});
  EXPECT_EQ(module.Products.GetCount(), 2);
  EXPECT_EQ(first->ID, "1.2.3");  // still a valid object (address sanitizer)
  module.Products.RemoveAllProducts();
  EXPECT_EQ(module.Products.GetCount(), 0);
  products.clear();
  module.Products.GetAllProducts(products);
  EXPECT_TRUE(products.empty());
}

// The worker thread sets Found while the dialog thread runs the queries.
TEST_F(ProductQueries, FoundFlagsMayBeSetWhileAnotherThreadQueries) {
  COID* p = Add("D", "1.3.6.1.4.1.1129.2.3.15", true, true);
  Add("E", "1.3.6.1.4.1.1129.2.3.16", true, true);
  std::thread worker([&] {
    for (int i = 0; i < 2000; ++i) p->Found = static_cast<std::uint8_t>(i & 1);
  });
  for (int i = 0; i < 2000; ++i) {
    EXPECT_NE(module.Products.FindByOID("1.3.6.1.4.1.1129.2.3.16.1"), nullptr);
    (void)module.Products.IsAnyFound();
  }
  worker.join();
}

TEST(ModuleTokens, SplitsAtOneCharacterSeparator) {
  struct Case {
    std::string text, separator;
    std::vector<std::string> tokens;
  };
  const Case cases[] = {
      {"a:b", ":", {"a", "b"}},
      {"a::b", ":", {"a", "", "b"}},
      {"a:", ":", {"a", ""}},
      {":", ":", {"", ""}},
      {"", ":", {""}},
      {"a:b", "::", {""}},
      {"a:b", "", {""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("'" + c.text + "' at '" + c.separator + "'");
    LDDM::CTokens tokens(c.text, c.separator);
    ASSERT_EQ(tokens.GetTokenCount(), static_cast<int>(c.tokens.size()));
    for (int i = 0; i < tokens.GetTokenCount(); ++i) EXPECT_EQ(tokens.GetToken(i), c.tokens[i]);
  }
}

TEST(ModuleTokens, IndexOutsideTheListThrowsOutOfRange) {
  LDDM::CTokens tokens("a:b", ":");
  for (int index : {-1, 2}) {
    try {
      (void)tokens.GetToken(index);
      ADD_FAILURE() << "no exception for " << index;
    } catch (const std::out_of_range& e) {
      EXPECT_STREQ(e.what(), "Index out of Bounds");
    }
  }
}

TEST(ModuleTokens, ListSettersAppendToWhatIsThere) {
  CDiscoveryModule module;
  COID product(&module);
  product.DriverTypes = {"x"};
  product.SetDriverTypes("a:b");
  EXPECT_EQ(product.DriverTypes, (std::vector<std::string>{"x", "a", "b"}));
  product.SetSupportedDriversResIDs("");
  EXPECT_EQ(product.SupportedDriversResIDs, std::vector<std::string>{""});
}

TEST(ModuleInstance, OneModulePerProcessCreatedEmpty) {
  CDiscoveryModule* module = LDDM::GetDiscoveryModule();
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(module, LDDM::GetDiscoveryModule());
  EXPECT_EQ(module->GetModuleKey(), "");
  EXPECT_EQ(module->GetLangDLLPath(), "");
  EXPECT_EQ(module->Products.GetCount(), 0);
  EXPECT_EQ(module->Products.GetOwner(), module);
}

}  // namespace
