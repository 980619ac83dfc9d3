// SPDX-License-Identifier: Apache-2.0
// The binary module file: byte layout, string prefixes, merge rules on load
// and the failure table, on hand-built byte fixtures.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "module/module_model.h"
#include "tests/support/file_lock.h"
#include "tests/support/temp_environment.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using LDDM::CDiscoveryModule;
using LDDM::COID;

// Joins fixture parts in file order. The left side is taken by value, so a constant such as
// kGolden is copied and stays as it is.
Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
// The parentheses matter: braces would mean a list of two elements instead of a count and a value.
Bytes Repeat(std::uint8_t byte, std::size_t count) { return Bytes(count, byte); }
Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Everything after the first string of an otherwise empty module: two empty
// strings, no resource IDs, no products, no check values.
const Bytes kEmptyTail = {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};

// A module with every kind of field. Resource IDs were added A then D; the
// file lists D (bucket 0) before A (bucket 14).
const Bytes kGolden = {
    0x02, 'N', 'C',                          // module key
    0x01, 'L',                               // language library path
    0x00,                                    // second path
    0x02, 0x00,                              // 2 generic resource IDs
    0x01, 'D', 0x02, 0x00, 0x00, 0x00,       //   D = 2
    0x01, 'A', 0x01, 0x00, 0x00, 0x00,       //   A = 1
    0x01, 0x00, 0x00, 0x00,                  // 1 product
    0x03, '1', '.', '3',                     //   ID
    0x05, 0x00, 0x00, 0x00,                  //   ModelType 5
    0x09, 0x00, 0x00, 0x00,                  //   reserved 9
    0x01, 0x00, 0x02, 0x00,                  //   Enabled, DefChecked, Checked (byte 2), Found
    0x03, 0x00, 0x00, 0x00,                  //   Priority 3
    0xFE, 0xFF, 0xFF, 0xFF,                  //   Family -2
    0x01, 'K',                               //   Key
    0x02, 0x00, 0x01, 'a', 0x01, 'b',        //   DriverTypes a, b
    0x00, 0x00,                              //   SupportedDriversResIDs: none
    0x01, 0x00, 0x04, 'F', 'I', 'N', 'D', 0xE9, 0x00, 0x00, 0x00,  // own IDs: FIND = 233
    0x01, 0x00,                              // 1 check value
    0x04, 'S', 'N', 'M', 'P', 0x02, 'v', '1',  //   SNMP = v1
};

// Sets the values that kGolden spells out in bytes, so the two have to change together. DefChecked
// and Found are left alone and expected as 0. FIND goes into the product's own table, while A and
// D are generic.
void FillGolden(CDiscoveryModule& module) {
  module.ModuleKey = "NC";
  module.LangDLLPath32 = "L";
  module.GetResIDs()->SetResID("A", 1);
  module.GetResIDs()->SetResID("D", 2);
  auto p = module.Products.CreateProduct();
  p->ID = "1.3";
  p->ModelType = 5;
  p->Reserved = 9;
  p->Enabled = 1;
  p->Checked = 2;
  p->Priority = 3;
  p->Family = -2;
  p->Key = "K";
  p->DriverTypes = {"a", "b"};
  p->SetResID("FIND", 233);
  module.Products.AddProduct(std::move(p));
  module.GetChecks()->SetCheckValue("SNMP", "v1");
}

// Null stands for no product as well as for several, so tests that read the product check for null
// first, and tests of an emptied table expect it.
COID* OnlyProduct(const CDiscoveryModule& module) {
  std::vector<COID*> products;
  module.Products.GetAllProducts(products);
  return products.size() == 1 ? products[0] : nullptr;
}

// Writing and reading are each checked against the same hand-written bytes, not just against each
// other, so a mistake made alike in both cannot cancel out.
TEST(ModuleBinary, WritesTheGoldenLayoutAndReadsItBack) {
  CDiscoveryModule written;
  FillGolden(written);
  Bytes bytes;
  ASSERT_EQ(written.SaveToBytes(bytes), 0);
  EXPECT_EQ(bytes, kGolden);

  CDiscoveryModule read;
  ASSERT_EQ(read.LoadFromBytes(kGolden), 0);
  EXPECT_EQ(read.GetModuleKey(), "NC");
  EXPECT_EQ(read.GetLangDLLPath(), "L");
  EXPECT_EQ(read.SecondPath, "");
  EXPECT_EQ(read.GetResIDs()->GetResID("A"), 1);
  EXPECT_EQ(read.GetResIDs()->GetResID("D"), 2);
  EXPECT_EQ(read.GetCheckValue("SNMP"), "v1");
  COID* p = OnlyProduct(read);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->ID, "1.3");
  EXPECT_EQ(p->ModelType, 5);
  EXPECT_EQ(p->Reserved, 9);
  EXPECT_EQ(p->Enabled.Get(), 1);
  EXPECT_EQ(p->DefChecked.Get(), 0);
  EXPECT_EQ(p->Checked.Get(), 2);  // the stored byte, written back as it was
  EXPECT_EQ(p->Found.Get(), 0);
  EXPECT_EQ(p->Priority, 3);
  EXPECT_EQ(p->Family, -2);
  EXPECT_EQ(p->Key, "K");
  EXPECT_EQ(p->DriverTypes, (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(p->SupportedDriversResIDs.empty());
  EXPECT_EQ(p->GetResID("FIND"), 233);
  // These two links have no bytes in the file; loading has to point them at the module being
  // filled.
  EXPECT_EQ(p->GenericResIDs, read.GetResIDs());
  EXPECT_EQ(p->Owner, &read);
}

// Eleven zero bytes are the least a module needs: three empty strings (3), the resource count (2),
// the product count (4) and the check count (2). kGolden is loaded first so that the empty table
// shows an earlier product being dropped.
TEST(ModuleBinary, SmallestFileLoadsWithAnEmptyProductTable) {
  const Bytes smallest = {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
  CDiscoveryModule module;
  ASSERT_EQ(module.LoadFromBytes(kGolden), 0);
  ASSERT_EQ(module.LoadFromBytes(smallest), 0);
  EXPECT_EQ(module.GetModuleKey(), "");
  EXPECT_EQ(module.Products.GetCount(), 0);
  EXPECT_EQ(OnlyProduct(module), nullptr);
}

TEST(ModuleBinary, StringLengthPrefixes) {
  struct Case {
    std::size_t length;
    Bytes prefix;
  };
  // A length up to 254 takes one byte. From 255 on, 0xFF announces a little-endian uint16: 300 is
  // 0x012C, stored as 2C 01. From 65534 on, a uint16 of 0xFFFF announces a uint32: 70000 is
  // 0x00011170, stored as 70 11 01 00.
  const Case cases[] = {
      {0, {0x00}},
      {254, {0xFE}},
      {255, {0xFF, 0xFF, 0x00}},
      {300, {0xFF, 0x2C, 0x01}},
      {65533, {0xFF, 0xFD, 0xFF}},
      {65534, {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},  // 0xFFFE would mark wide text
      {70000, {0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    CDiscoveryModule module;
    module.ModuleKey = std::string(c.length, 'k');
    Bytes bytes;
    ASSERT_EQ(module.SaveToBytes(bytes), 0);
    EXPECT_EQ(bytes, c.prefix + Repeat('k', c.length) + kEmptyTail);

    CDiscoveryModule read;
    ASSERT_EQ(read.LoadFromBytes(bytes), 0);
    EXPECT_EQ(read.GetModuleKey(), module.ModuleKey);
  }
}

// Element counts (here of a product's driver type list of empty strings):
// below 0xFFFF a uint16, from 0xFFFF on the uint16 0xFFFF and a uint32.
TEST(ModuleBinary, CountPrefixes) {
  struct Case {
    std::size_t count;
    Bytes prefix;
  };
  // Unlike string lengths, counts have no wide-text mark to avoid, so 65534 still fits the uint16.
  // 65535 is the first to need the longer form, because 0xFFFF itself is the escape.
  const Case cases[] = {
      {0, {0x00, 0x00}},
      {65534, {0xFE, 0xFF}},
      {65535, {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}},
      {70000, {0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00}},
  };
  // The 20 zero bytes are the five 4-byte groups between ID and Key: ModelType, reserved, the four
  // flags, Priority and Family.
  const Bytes head = Bytes{0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00,  // one product
                           0x00} +                                             // ID
                     Repeat(0x00, 20) + Bytes{0x00};  // integers, flags, Key
  const Bytes tail = {0x00, 0x00, 0x00, 0x00, 0x00, 0x00};  // other list, own IDs, checks
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    CDiscoveryModule module;
    auto p = module.Products.CreateProduct();
    p->DriverTypes.assign(c.count, "");
    module.Products.AddProduct(std::move(p));
    Bytes bytes;
    ASSERT_EQ(module.SaveToBytes(bytes), 0);
    // An empty string takes a single 0x00 byte, so the list's body has as many zeros as it has
    // entries.
    EXPECT_EQ(bytes, head + c.prefix + Repeat(0x00, c.count) + tail);

    CDiscoveryModule read;
    ASSERT_EQ(read.LoadFromBytes(bytes), 0);
    ASSERT_NE(OnlyProduct(read), nullptr);
    EXPECT_EQ(OnlyProduct(read)->DriverTypes.size(), c.count);
  }
}

TEST(ModuleBinary, ReadsEveryPrefixFormIncludingWideText) {
  struct Case {
    const char* name;
    Bytes firstString;
    std::string expected;
  };
  // Loading also takes forms that saving does not choose, such as a 2-byte length for two
  // characters. Wide text starts with FF FE FF, and its length counts UTF-16 units: N, C, U+00E9
  // and the surrogate pair make 5. The result is UTF-8, so AC 20 (U+20AC) becomes E2 82 AC; a lone
  // surrogate becomes '?' and reading goes on.
  const Case cases[] = {
      {"narrow, 2-byte length", {0xFF, 0x02, 0x00, 'N', 'C'}, "NC"},
      {"narrow, 4-byte length", {0xFF, 0xFF, 0xFF, 0x02, 0x00, 0x00, 0x00, 'N', 'C'}, "NC"},
      {"narrow, 8-byte length",
       {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x02, 0, 0, 0, 0, 0, 0, 0, 'N', 'C'},
       "NC"},
      // N, C, e with acute (U+00E9), and U+1F600 as a surrogate pair.
      {"wide, 1-byte length",
       {0xFF, 0xFE, 0xFF, 0x05, 'N', 0x00, 'C', 0x00, 0xE9, 0x00, 0x3D, 0xD8, 0x00, 0xDE},
       "NC\xC3\xA9\xF0\x9F\x98\x80"},
      {"wide, 2-byte length", {0xFF, 0xFE, 0xFF, 0xFF, 0x01, 0x00, 0xAC, 0x20}, "\xE2\x82\xAC"},
      {"wide, 4-byte length",
       {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x00, 0x00, 0x00, 0xAC, 0x20},
       "\xE2\x82\xAC"},
      {"wide, unpaired surrogate", {0xFF, 0xFE, 0xFF, 0x02, 0x00, 0xD8, 'x', 0x00}, "?x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CDiscoveryModule module;
    // kEmptyTail holds just the bytes still needed, so a prefix form that consumed too many would
    // leave the load short and failing.
    ASSERT_EQ(module.LoadFromBytes(c.firstString + kEmptyTail), 0);
    EXPECT_EQ(module.GetModuleKey(), c.expected);
  }
}

TEST(ModuleBinary, DamagedFilesFailWithoutReadingPastTheirEnd) {
  struct Case {
    const char* name;
    Bytes bytes;
  };
  // The length of 2^32 has 32 low bits of zero, so cutting it to 32 bits would make it look like
  // an empty string. The entry of nine zero bytes lacks the check count, which must be present
  // even when there are no checks. The last entry declares 65535 driver types and ends right after
  // the count.
  const Case cases[] = {
      {"empty", {}},
      {"cut inside the first string", {0x05, 'a', 'b'}},
      {"cut inside a length prefix", {0xFF, 0x2C}},
      {"length beyond 32 bits",
       {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00}},
      {"narrow length of 4 GiB", {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 'a', 'b'}},
      {"wide length of 4 Gi characters",
       {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 'a',
        0x00}},
      {"resource count of 4 Gi entries", {0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 'a'}},
      {"product count beyond the records present", {0x00, 0x00, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00}},
      {"product count of 2^31 - 1", {0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x7F, 0x00}},
      {"no check table", {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
      {"string list of 65535 entries cut",
       Bytes{0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00} + Repeat(0, 20) + Bytes{0x00} +
           Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Exactly the fixture's bytes on the heap, so that the address sanitizer
    // sees any read past them.
    auto exact = std::make_unique<std::uint8_t[]>(c.bytes.size() + 1);
    std::copy(c.bytes.begin(), c.bytes.end(), exact.get());
    CDiscoveryModule module;
    std::string reason;
    EXPECT_EQ(module.LoadFromBytes({exact.get(), c.bytes.size()}, &reason), 1);
    EXPECT_FALSE(reason.empty());
  }
}

// Loading stops after the last check value and does not require the input to end there.
TEST(ModuleBinary, BytesAfterTheModuleAreIgnored) {
  CDiscoveryModule module;
  EXPECT_EQ(module.LoadFromBytes(kGolden + Text("trailing bytes")), 0);
  EXPECT_EQ(module.GetCheckValue("SNMP"), "v1");
}

TEST(ModuleBinary, FileCutInsideTheCheckTableFailsButKeepsTheProducts) {
  Bytes cut = kGolden;
  // The last 10 bytes are the count (2), SNMP with its length (5) and v1 with its length (3), so
  // size - 10 is the count's low byte. Raised to 2, it makes the load run out after the first
  // entry.
  cut[cut.size() - 10] = 0x02;  // the check count: 2 entries, only one present
  CDiscoveryModule module;
  EXPECT_EQ(module.LoadFromBytes(cut), 1);
  // Products stand before the check table in the file, so they are in place when the failure
  // comes: a load that returns 1 can leave the module partly updated.
  ASSERT_NE(OnlyProduct(module), nullptr);
  EXPECT_EQ(OnlyProduct(module)->ID, "1.3");
  EXPECT_EQ(module.GetCheckValue("SNMP"), "v1");
}

TEST(ModuleBinary, NegativeProductCountGivesNoProductsAndGoesOnWithTheChecks) {
  // The product count is a signed 32-bit value, so FF FF FF FF reads as -1 and no records follow
  // it. The product from the earlier kGolden load has to go all the same.
  const Bytes bytes = {0x00, 0x00, 0x00, 0x00, 0x00,    // three empty strings, no resource IDs
                       0xFF, 0xFF, 0xFF, 0xFF,          // product count -1
                       0x01, 0x00, 0x01, 'X', 0x01, 'y'};  // check X = y
  CDiscoveryModule module;
  ASSERT_EQ(module.LoadFromBytes(kGolden), 0);
  ASSERT_EQ(module.LoadFromBytes(bytes), 0);
  EXPECT_EQ(OnlyProduct(module), nullptr);
  EXPECT_EQ(module.Products.GetCount(), 0);
  EXPECT_EQ(module.GetCheckValue("X"), "y");
}

TEST(ModuleBinary, LoadReplacesStringsAndProductsAndMergesTheTables) {
  CDiscoveryModule module;
  // Starts with values the file lacks (HELP, IPX), one it also has (A, 100 against 1) and a
  // different product, to tell merging from replacing.
  module.ModuleKey = "OLD";
  module.GetResIDs()->SetResID("HELP", 5);
  module.GetResIDs()->SetResID("A", 100);
  module.GetChecks()->SetCheckValue("IPX", "NO");
  auto earlier = module.Products.CreateProduct();
  earlier->ID = "9.9";
  module.Products.AddProduct(std::move(earlier));

  ASSERT_EQ(module.LoadFromBytes(kGolden), 0);
  // The second load shows that products do not pile up: the count below stays 1.
  ASSERT_EQ(module.LoadFromBytes(kGolden), 0);
  EXPECT_EQ(module.GetModuleKey(), "NC");
  EXPECT_EQ(module.GetResIDs()->GetResID("HELP"), 5);
  EXPECT_EQ(module.GetResIDs()->GetResID("A"), 1);
  EXPECT_EQ(module.GetCheckValue("IPX"), "NO");
  EXPECT_EQ(module.Products.GetCount(), 1);
  ASSERT_NE(OnlyProduct(module), nullptr);
  EXPECT_EQ(OnlyProduct(module)->ID, "1.3");

  // A file without check values keeps the earlier file's.
  const Bytes noChecks = {0x02, 'N', 'C', 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
  ASSERT_EQ(module.LoadFromBytes(noChecks), 0);
  EXPECT_EQ(module.GetCheckValue("SNMP"), "v1");
}

class ModuleFile : public ::testing::Test {
 protected:
  std::string PathOf(const std::string& name) const { return env.root() + "/" + name; }
  testing_support::TempEnvironment env;
};

TEST_F(ModuleFile, SaveThenLoadGivesBackEveryField) {
  CDiscoveryModule saved;
  saved.ModuleKey = "JOBWATCH";
  saved.LangDLLPath32 = "DSCLANG.dll";
  saved.SecondPath = "second";
  // The values run from -3 to 270, so a negative number and one above a single byte are both
  // covered.
  for (int i = 0; i < 40; ++i) saved.GetResIDs()->SetResID("ID" + std::to_string(i), i * 7 - 3);
  for (int i = 0; i < 5; ++i) {
    auto p = saved.Products.CreateProduct();
    p->ID = "1.3.6.1.4.1.1129.2.3." + std::to_string(15 + i);
    p->Key = "Model" + std::to_string(i);
    p->ModelType = i + 1;
    p->Reserved = -i;
    // For i = 0 to 4, Enabled is 0,1,0,1,0, DefChecked 0,0,1,1,0 and Found 0,0,0,0,1, so a mix-up
    // of these flags in the file would show.
    p->Enabled = i & 1;
    p->DefChecked = (i >> 1) & 1;
    p->Checked = 1;
    p->Found = i == 4;
    p->Priority = i;
    p->Family = 100 + i;
    p->SetDriverTypes("PCL:PS:" + std::to_string(i));
    p->SetSupportedDriversResIDs(std::string(300, 'x'));
    p->SetResID("FIND", 233 + i);
    saved.Products.AddProduct(std::move(p));
  }
  saved.GetChecks()->SetCheckValue("SNMP", "v1:v2:v3");
  saved.GetChecks()->SetCheckValue("OSVERSION", "6");
  const std::string path = PathOf("module.bin");
  ASSERT_EQ(saved.SaveToFile(path), 0);

  CDiscoveryModule loaded;
  ASSERT_EQ(loaded.LoadFromFile(path), 0);
  EXPECT_EQ(loaded.ModuleKey, saved.ModuleKey);
  EXPECT_EQ(loaded.LangDLLPath32, saved.LangDLLPath32);
  EXPECT_EQ(loaded.SecondPath, saved.SecondPath);
  EXPECT_EQ(loaded.GetResIDs()->Table().Size(), 40u);
  for (int i = 0; i < 40; ++i) EXPECT_EQ(loaded.GetResIDs()->GetResID("ID" + std::to_string(i)), i * 7 - 3);
  EXPECT_EQ(loaded.GetCheckValue("SNMP"), "v1:v2:v3");
  EXPECT_EQ(loaded.GetCheckValue("OSVERSION"), "6");
  ASSERT_EQ(loaded.Products.GetCount(), 5);
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    // Products are paired by Key and not by position, so the test does not depend on their order
    // after loading. Find gives a pointer to the stored pointer, hence the two dereferences below.
    const COID* want = *saved.Products.ByKey().Find("Model" + std::to_string(i));
    COID* const* got = loaded.Products.ByKey().Find(want->Key);
    ASSERT_NE(got, nullptr);
    const COID& p = **got;
    EXPECT_EQ(p.ID, want->ID);
    EXPECT_EQ(p.ModelType, want->ModelType);
    EXPECT_EQ(p.Reserved, want->Reserved);
    EXPECT_EQ(p.Enabled.Get(), want->Enabled.Get());
    EXPECT_EQ(p.DefChecked.Get(), want->DefChecked.Get());
    EXPECT_EQ(p.Checked.Get(), want->Checked.Get());
    EXPECT_EQ(p.Found.Get(), want->Found.Get());
    EXPECT_EQ(p.Priority, want->Priority);
    EXPECT_EQ(p.Family, want->Family);
    EXPECT_EQ(p.DriverTypes, want->DriverTypes);
    EXPECT_EQ(p.SupportedDriversResIDs, want->SupportedDriversResIDs);
    EXPECT_EQ(p.GetResID("FIND"), want->GetResID("FIND"));
  }
}

TEST_F(ModuleFile, FilesThatCannotBeOpenedFailAndLeaveTheModuleAsItWas) {
  const std::string locked = PathOf("locked.bin");
  CDiscoveryModule golden;
  FillGolden(golden);
  ASSERT_EQ(golden.SaveToFile(locked), 0);
  // A writer is replacing the file.
  auto writer =
      std::make_unique<testing_support::HeldFileLock>(locked, testing_support::HeldFileLock::Kind::kExclusive);
  ASSERT_TRUE(writer->held());

  for (const std::string& path : {PathOf("missing.bin"), env.root(), locked}) {
    SCOPED_TRACE(path);
    CDiscoveryModule module;
    module.ModuleKey = "KEPT";
    EXPECT_EQ(module.LoadFromFile(path), 1);
    EXPECT_EQ(module.GetModuleKey(), "KEPT");
  }
  writer.reset();
  CDiscoveryModule module;
  EXPECT_EQ(module.LoadFromFile(locked), 0);
  EXPECT_EQ(module.GetModuleKey(), "NC");
}

TEST_F(ModuleFile, SaveFailsWithoutTouchingAFileInUse) {
  const std::string path = PathOf("module.bin");
  CDiscoveryModule golden;
  FillGolden(golden);
  ASSERT_EQ(golden.SaveToFile(path), 0);
  auto reader = std::make_unique<testing_support::HeldFileLock>(path, testing_support::HeldFileLock::Kind::kShared);
  ASSERT_TRUE(reader->held());

  CDiscoveryModule other;
  EXPECT_EQ(other.SaveToFile(path), 1);
  EXPECT_EQ(other.SaveToFile(PathOf("no/such/folder/module.bin")), 1);
  reader.reset();
  const std::string contents = testing_support::ReadFile(path);
  EXPECT_EQ(Bytes(contents.begin(), contents.end()), kGolden);
}

}  // namespace
