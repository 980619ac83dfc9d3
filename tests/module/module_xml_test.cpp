// SPDX-License-Identifier: Apache-2.0
// The XML form of the module configuration: names without case, first-child
// rules, attribute conversions, and the four reasons of a failed load.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "module/module_model.h"
#include "module/xml_writer.h"
#include "tests/support/temp_environment.h"

namespace {

using LDDM::CDiscoveryModule;
using LDDM::COID;

// Keeps the reason of the last load.
class XmlLoad : public ::testing::Test {
 protected:
  int Load(const std::string& xml) { return module.LoadFromXMLText(xml, &reason); }
  std::vector<COID*> Products() const {
    std::vector<COID*> products;
    module.Products.GetAllProducts(products);
    return products;
  }

  CDiscoveryModule module;
  std::string reason;
};

// A product element with every attribute; `extra` goes inside the element.
std::string Product(const std::string& id, const std::string& key, const std::string& children) {
  // The values go in unescaped between single quotes, so arguments must not contain an apostrophe,
  // '&' or '<' meant as text. Found='yes' is deliberately not TRUE. Empty `children` gives an
  // element the loader refuses, which the failure tests rely on.
  return "<P ID='" + id + "' ModelType='3' DriverTypes='PCL:PS' SupportedDriversResIDs='181:182' Enabled='TRUE'"
         " DefChecked='true' Checked='FALSE' Found='yes' Priority='1' Family='2' Key='" + key + "'>" + children +
         "</P>";
}

TEST_F(XmlLoad, ReadsEveryPartWithNamesInAnyCase) {
  const std::string xml =
      "<?xml version='1.0'?>\n<!-- before the root is fine -->\n"
      "<discovery><module key='JOBWATCH'>\n"
      "  <!-- comments among the module's children are skipped -->\n"
      "  <genericresids><R id='HELP' val='185'/><R ID='SNMPCOMMNAME' VAL=' +1'/></genericresids>\n"
      "  <typex32bit><Other/><langdllpath32>DSCLANG.dll</langdllpath32></typex32bit>\n"
      "  <Unknown><anything/></Unknown>\n"
      "  <PRODUCTS>" + Product("1.3.6.1.4.1.1129.2.3.15", "Dravik",
                               "<specificresids><R ID='FIND' Val='233'/></specificresids>") + "</PRODUCTS>\n"
      "  <checks><C ID='SNMP' Val='v1:v2:v3'/></checks>\n"
      "</module></discovery>";
  ASSERT_EQ(Load(xml), 0);
  EXPECT_EQ(reason, "");
  EXPECT_EQ(module.GetModuleKey(), "JOBWATCH");
  EXPECT_EQ(module.GetLangDLLPath(), "DSCLANG.dll");
  EXPECT_EQ(module.GetResIDs()->GetResID("HELP"), 185);
  EXPECT_EQ(module.GetResIDs()->GetResID("SNMPCOMMNAME"), 1);
  EXPECT_EQ(module.GetCheckValue("SNMP"), "v1:v2:v3");
  ASSERT_EQ(Products().size(), 1u);
  const COID& p = *Products()[0];
  EXPECT_EQ(p.ID, "1.3.6.1.4.1.1129.2.3.15");
  EXPECT_EQ(p.Key, "Dravik");
  EXPECT_EQ(p.ModelType, 3);
  EXPECT_EQ(p.DriverTypes, (std::vector<std::string>{"PCL", "PS"}));
  EXPECT_EQ(p.SupportedDriversResIDs, (std::vector<std::string>{"181", "182"}));
  EXPECT_EQ(p.Enabled.Get(), 1);
  EXPECT_EQ(p.DefChecked.Get(), 1);  // "true" in lower case
  EXPECT_EQ(p.Checked.Get(), 0);
  EXPECT_EQ(p.Found.Get(), 0);       // only TRUE counts
  EXPECT_EQ(p.Priority, 1);
  EXPECT_EQ(p.Family, 2);
  EXPECT_EQ(p.Reserved, 0);
  EXPECT_EQ(p.GetResID("FIND"), 233);
  EXPECT_EQ(p.GetResID("HELP"), 185);
}

TEST_F(XmlLoad, IntegersAreTheLeadingDecimalNumber) {
  struct Case {
    const char* text;
    int value;
  };
  // Leading blanks and one sign are accepted, and reading stops at the first non-digit: "12abc"
  // gives 12. A sign must touch its digits, so "- 3" gives 0. Values beyond 32 bits are held at
  // the nearest limit. The lowest int is written as -2147483647 - 1 because 2147483648 does not
  // fit in an int.
  const Case cases[] = {{"12abc", 12}, {"  -7", -7}, {"+5", 5}, {"abc", 0}, {"", 0}, {"- 3", 0},
                        {"2147483647", 2147483647}, {"99999999999", 2147483647}, {"-99999999999", -2147483647 - 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    CDiscoveryModule fresh;
    std::string xml = std::string("<DISCOVERY><Module Key='K'><GenericResIDs><R ID='X' Val='") + c.text +
                      "'/></GenericResIDs></Module></DISCOVERY>";
    // Text that is no number is not an error: "abc" still loads, with the value 0.
    ASSERT_EQ(fresh.LoadFromXMLText(xml), 0);
    EXPECT_EQ(fresh.GetResIDs()->GetResID("X"), c.value);
  }
}

TEST_F(XmlLoad, FailuresGiveTheirReason) {
  const std::string m3 = LDDM::kXmlMessageLoad;
  const std::string m4 = LDDM::kXmlMessagePopulate;
  const std::string specific = "<SpecificResIDs/>";
  struct Case {
    const char* name;
    std::string xml;
    std::string message;
  };
  const Case cases[] = {
      {"not well-formed", "<DISCOVERY><Module Key='K'></DISCOVERY>", m3},
      {"empty document", "", m3},
      {"root of another name", "<Discoveries><Module Key='K'/></Discoveries>", m4},
      {"comment before Module", "<DISCOVERY><!-- c --><Module Key='K'/></DISCOVERY>", m4},
      {"text before Module", "<DISCOVERY>text<Module Key='K'/></DISCOVERY>", m4},
      {"other element first", "<DISCOVERY><Info/><Module Key='K'/></DISCOVERY>", m4},
      {"Module without Key", "<DISCOVERY><Module/></DISCOVERY>", m4},
      {"resource ID without Val", "<DISCOVERY><Module Key='K'><GenericResIDs><R ID='A'/></GenericResIDs></Module></DISCOVERY>", m4},
      {"check without ID", "<DISCOVERY><Module Key='K'><Checks><C Val='A'/></Checks></Module></DISCOVERY>", m4},
      {"comment among resource IDs", "<DISCOVERY><Module Key='K'><GenericResIDs><!-- c --></GenericResIDs></Module></DISCOVERY>", m4},
      {"text among products", "<DISCOVERY><Module Key='K'><Products>x</Products></Module></DISCOVERY>", m4},
      {"product without Family",
       "<DISCOVERY><Module Key='K'><Products><P ID='1' ModelType='1' DriverTypes='' SupportedDriversResIDs=''"
       " Enabled='TRUE' DefChecked='TRUE' Checked='TRUE' Found='TRUE' Priority='0' Key='k'>" + specific +
       "</P></Products></Module></DISCOVERY>", m4},
      {"product whose first child is a comment",
       "<DISCOVERY><Module Key='K'><Products>" + Product("1", "k", "<!-- c -->" + specific) +
       "</Products></Module></DISCOVERY>", m4},
      {"product without children",
       "<DISCOVERY><Module Key='K'><Products>" + Product("1", "k", "") + "</Products></Module></DISCOVERY>", m4},
      {"specific resource ID without ID",
       "<DISCOVERY><Module Key='K'><Products>" + Product("1", "k", "<SpecificResIDs><R Val='1'/></SpecificResIDs>") +
       "</Products></Module></DISCOVERY>", m4},
      {"empty LangDLLPath32 last",
       "<DISCOVERY><Module Key='K'><TYPEx32bit><LangDLLPath32>a.dll</LangDLLPath32><LangDLLPath32/>"
       "</TYPEx32bit></Module></DISCOVERY>", m4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CDiscoveryModule fresh;
    std::string why;
    EXPECT_EQ(fresh.LoadFromXMLText(c.xml, &why), 1);
    EXPECT_EQ(why, c.message);
    std::vector<COID*> products;
    fresh.Products.GetAllProducts(products);
    EXPECT_TRUE(products.empty());
  }
}

// The mirror image of the failing case with the empty element last: the last LangDLLPath32
// decides, so an empty one before it does no harm.
TEST_F(XmlLoad, EmptyLangDllPathFollowedByTextSucceeds) {
  ASSERT_EQ(Load("<DISCOVERY><Module Key='K'><TYPEx32bit><LangDLLPath32/><LangDLLPath32>b.dll</LangDLLPath32>"
                 "</TYPEx32bit></Module></DISCOVERY>"),
            0);
  EXPECT_EQ(module.GetLangDLLPath(), "b.dll");
}

TEST_F(XmlLoad, RootWithoutChildrenReadsNothingAndSucceeds) {
  module.ModuleKey = "KEPT";
  EXPECT_EQ(Load("<DISCOVERY/>"), 0);
  EXPECT_EQ(module.GetModuleKey(), "KEPT");
  EXPECT_EQ(reason, "");
}

TEST_F(XmlLoad, SecondModuleIsIgnored) {
  // The third Module has no Key and would fail the load if it were examined, so success shows that
  // elements after the first Module are not even checked.
  ASSERT_EQ(Load("<DISCOVERY><Module Key='FIRST'><Checks><C ID='A' Val='1'/></Checks></Module>"
                 "<Module Key='SECOND'><Checks><C ID='B' Val='2'/></Checks></Module><Module/></DISCOVERY>"),
            0);
  EXPECT_EQ(module.GetModuleKey(), "FIRST");
  EXPECT_EQ(module.GetCheckValue("A"), "1");
  EXPECT_EQ(module.GetCheckValue("B"), "");
}

TEST_F(XmlLoad, AddsToWhatIsThereAndKeepsWhatWasReadBeforeAFailure) {
  const std::string first = "<DISCOVERY><Module Key='K'><Products>" +
                            Product("1.1", "a", "<SpecificResIDs/>") + "</Products></Module></DISCOVERY>";
  // Read in document order: the key and HELP are taken, product 1.2 is added, then 1.3 fails
  // because it has no children.
  const std::string second = "<DISCOVERY><Module Key='K2'><GenericResIDs><R ID='HELP' Val='9'/></GenericResIDs>"
                             "<Products>" + Product("1.2", "b", "<SpecificResIDs/>") + Product("1.3", "c", "") +
                             "</Products></Module></DISCOVERY>";
  ASSERT_EQ(Load(first), 0);
  // A failed load is not rolled back. Callers that need the old contents kept must load into a
  // separate module.
  EXPECT_EQ(Load(second), 1);
  EXPECT_EQ(module.GetModuleKey(), "K2");
  EXPECT_EQ(module.GetResIDs()->GetResID("HELP"), 9);
  EXPECT_EQ(Products().size(), 2u);  // 1.1 from the first load, 1.2 before the failing element
  // GetCount also counts products displaced by a later one with the same ID and key, so 2 shows
  // that the refused product was never added.
  EXPECT_EQ(module.Products.GetCount(), 2);
}

TEST_F(XmlLoad, FileThatCannotBeReadGivesTheLoadReason) {
  testing_support::TempEnvironment env;
  EXPECT_EQ(module.LoadFromXML(env.root() + "/missing.xml", &reason), 1);
  EXPECT_EQ(reason, LDDM::kXmlMessageLoad);

  const std::string path = env.root() + "/m.xml";
  ASSERT_TRUE(testing_support::WriteFile(path, "<DISCOVERY><Module Key='FILE'/></DISCOVERY>"));
  EXPECT_EQ(module.LoadFromXML(path), 0);
  EXPECT_EQ(module.GetModuleKey(), "FILE");
}

// Loading the writer's text into an empty module rebuilds the same tables in
// the same order, so both modules save to the same bytes.
TEST_F(XmlLoad, WrittenFormLoadsBackToTheSameBytes) {
  CDiscoveryModule original;
  // Quotes, ampersand and angle brackets all have a meaning in XML, so the writer must escape them
  // in the attribute.
  original.ModuleKey = "Key with \"quotes\" & <angles>";
  original.LangDLLPath32 = "  ";  // white space only survives as CDATA
  // Keys that share buckets (D and AB with E, see the model tests).
  for (const char* key : {"A", "D", "R", "E", "AB", "line\nbreak\ttab"}) original.GetResIDs()->SetResID(key, 1);
  // Here AB goes in before E, the reverse of the resource IDs above, so a fixed order cannot pass
  // by luck. The last key is UTF-8 beyond ASCII.
  for (const char* key : {"C", "AB", "E", "\xC3\xA9t\xC3\xA9"}) {
    auto p = original.Products.CreateProduct();
    p->ID = std::string("1.3.6.") + key;
    p->Key = key;
    p->Enabled = 1;
    p->Found = 1;
    p->Priority = -4;
    // Gives the tokens "a", "" and "b"; the empty one in the middle has to survive the trip.
    p->SetDriverTypes("a::b");
    // Empty text gives a list with one empty token, which must not come back as an empty list.
    p->SetSupportedDriversResIDs("");
    p->SetResID("FIND", 181);
    // GetResID also answers -1 for a missing entry, so only the comparison of saved bytes can show
    // that this one was kept.
    p->SetResID("OTHER", -1);
    original.Products.AddProduct(std::move(p));
  }
  original.GetChecks()->SetCheckValue("SNMP", "v1:v2:v3");
  // A raw CR LF in an attribute would be read back as a blank, so both characters depend on being
  // written as references.
  original.GetChecks()->SetCheckValue("E", "\r\n");

  const std::string xml = LDDM::ModuleToXml(original);
  CDiscoveryModule again;
  ASSERT_EQ(again.LoadFromXMLText(xml), 0) << xml;
  std::vector<std::uint8_t> before, after;
  ASSERT_EQ(original.SaveToBytes(before), 0);
  ASSERT_EQ(again.SaveToBytes(after), 0);
  // Equal bytes cover the order of the tables as well as their values.
  EXPECT_EQ(before, after) << xml;
}

TEST(XmlErrorText, FallbackTexts) {
  struct Case {
    std::uint32_t code;
    const char* text;
  };
  // Codes from 0x80040201 to 0x8004FFFF are shown as their distance from 0x80040200: 0x8004FFFF
  // gives 0xFDFF, which is 65023. The base itself and codes outside the range are printed in
  // upper-case hex without leading zeros.
  const Case cases[] = {{0x80040201u, "IDispatch error #1"},
                        {0x8004FFFFu, "IDispatch error #65023"},
                        {0x80040200u, "Unknown error 0x80040200"},
                        {0x80050201u, "Unknown error 0x80050201"},
                        {0x0000001Fu, "Unknown error 0x1F"}};
  for (const Case& c : cases) EXPECT_EQ(LDDM::ErrorTextOfCode(c.code), c.text);
}

}  // namespace
