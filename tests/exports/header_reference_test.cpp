// SPDX-License-Identifier: Apache-2.0
// The public header is the hosts' API reference: every function it exports
// carries a documentation block right above its declaration that states its
// results (\retval), and it declares exactly the names the version script
// exports. The checker is tried on small headers first, so that a header it
// passes is known to be one it would have caught.
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/temp_environment.h"

namespace {

struct Declaration {
  std::string name;
  std::string problem;  // "" when its results are documented
};

// Each exported function of `header`, with what is wrong with its block.
std::vector<Declaration> ExportedDeclarations(const std::string& header) {
  // A declaration begins a line; the macro's own definition does not.
  static const std::regex kDeclaration(R"((^|\n)DISCOVERY_EXPORT\s+[A-Za-z_][\w\s\*]*?\b([A-Za-z_]\w*)\s*\()");
  std::vector<Declaration> found;
  for (std::sregex_iterator it(header.begin(), header.end(), kDeclaration), end; it != end; ++it) {
    const std::size_t at = static_cast<std::size_t>(it->position(0) + it->length(1));
    Declaration declaration{(*it)[2].str(), ""};
    const std::size_t close = header.rfind("*/", at);
    const bool adjacent =
        close != std::string::npos && header.find_first_not_of(" \t\r\n", close + 2) == at;
    const std::size_t open = adjacent ? header.rfind("/*", close) : std::string::npos;
    if (!adjacent || open == std::string::npos)
      declaration.problem = "no comment block right above it";
    else if (header.compare(open, 3, "/**") != 0)
      declaration.problem = "its comment is not a documentation block (/** ... */)";
    else if (header.substr(open, close - open).find("\\retval") == std::string::npos)
      declaration.problem = "its documentation block states no result (\\retval)";
    found.push_back(declaration);
  }
  return found;
}

// The names of the global section of a linker version script.
std::set<std::string> VersionScriptNames(const std::string& script) {
  const std::size_t global = script.find("global:");
  const std::size_t local = script.find("local:", global);
  std::set<std::string> names;
  static const std::regex kName(R"(([A-Za-z_]\w*)\s*;)");
  const std::string section = script.substr(global, local - global);
  for (std::sregex_iterator it(section.begin(), section.end(), kName), end; it != end; ++it) names.insert((*it)[1]);
  return names;
}

struct CheckerCase {
  const char* what;
  const char* header;
  std::vector<std::pair<std::string, std::string>> expected;  // name, problem ("" = fine)
};

const CheckerCase kCheckerCases[] = {
    {"documented results",
     "/**\n * \\brief Does it.\n * \\retval 1 done\n * \\retval 0 refused\n */\n"
     "DISCOVERY_EXPORT int Do(int n);\n",
     {{"Do", ""}}},
    {"the export macro's own definition is no declaration",
     "#define DISCOVERY_EXPORT __attribute__((visibility(\"default\")))\n/** \\retval 0 */\n"
     "DISCOVERY_EXPORT int Zero(void);\n",
     {{"Zero", ""}}},
    {"a struct result and a pointer argument",
     "/** \\brief Gets it.\n * \\retval 1 in nResult */\n"
     "DISCOVERY_EXPORT PrinterAddressResult Get(const char* s, int n);\n",
     {{"Get", ""}}},
    {"no comment at all", "DISCOVERY_EXPORT int Bare(void);\n", {{"Bare", "no comment block right above it"}}},
    {"an ordinary comment", "/* Returns 1. */\nDISCOVERY_EXPORT int Plain(void);\n",
     {{"Plain", "its comment is not a documentation block (/** ... */)"}}},
    {"a block without results", "/** \\brief Runs it.\n * \\param n how often */\nDISCOVERY_EXPORT int Run(int n);\n",
     {{"Run", "its documentation block states no result (\\retval)"}}},
    {"one block above two declarations",
     "/** \\brief First.\n * \\retval 1 always */\nDISCOVERY_EXPORT int First(void);\n"
     "DISCOVERY_EXPORT int Second(void);\n",
     {{"First", ""}, {"Second", "no comment block right above it"}}},
    {"a block that documents the macro between",
     "/** \\brief A size.\n * \\retval 260 */\n#define SIZE 260\nDISCOVERY_EXPORT int Sized(void);\n",
     {{"Sized", "no comment block right above it"}}},
    {"the results of the previous export only",
     "/** \\retval 1 */\nDISCOVERY_EXPORT int A(void); /* see A */\nDISCOVERY_EXPORT int B(void);\n",
     {{"A", ""}, {"B", "its comment is not a documentation block (/** ... */)"}}},
};

TEST(HeaderReference, CheckerFindsExportsWithoutDocumentedResults) {
  for (const CheckerCase& c : kCheckerCases) {
    std::vector<std::pair<std::string, std::string>> got;
    for (const Declaration& d : ExportedDeclarations(c.header)) got.emplace_back(d.name, d.problem);
    EXPECT_EQ(got, c.expected) << c.what;
  }
}

TEST(HeaderReference, EveryExportDocumentsItsResults) {
  const std::string header = testing_support::ReadFile(testing_support::SourceDir() + "/exports/discovery.h");
  ASSERT_FALSE(header.empty());
  std::set<std::string> declared;
  for (const Declaration& d : ExportedDeclarations(header)) {
    EXPECT_EQ(d.problem, "") << d.name;
    declared.insert(d.name);
  }
  const std::string script = testing_support::ReadFile(testing_support::SourceDir() + "/exports/discovery.map");
  EXPECT_EQ(declared, VersionScriptNames(script)) << "the header declares other names than the library exports";
}

}  // namespace
