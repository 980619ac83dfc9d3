// SPDX-License-Identifier: Apache-2.0
// The exports that answer without a dialog, in-process: the printer address
// of older hosts and the null address of the controller check (the lab test
// asks real devices).
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "exports/discovery.h"
#include "tests/exports/host_fixtures.h"
#include "tests/support/temp_environment.h"
#include "util/host_context.h"

namespace {

// Calls the two address exports directly and checks that the address text stays empty whatever the
// module file is, while the result and g_nAppType tell whether the module loaded. A readable file
// gives result 1 and turns g_nAppType from 130 to -1; a missing, garbage or null path gives 0 and
// leaves 130. The call that takes no module path returns 1 and leaves g_nAppType alone. A null
// controller address yields 0.
TEST(AddressExports, PrinterAddressIsEmptyWithResultOneOnceTheModuleLoads) {
  testing_support::TempEnvironment env;
  const std::string good = env.root() + "/host.bin";
  exports_test::WriteModuleFile(good, {});
  const std::string garbage = env.root() + "/garbage.bin";
  testing_support::WriteFile(garbage, "not a module");
  const std::string missing = env.root() + "/missing.bin";
  struct Case {
    const char* name;
    const char* module;
    int result;
    int appTypeAfter;
  };
  for (const Case& c : std::vector<Case>{{"missing file", missing.c_str(), 0, 130},
                                         {"not a module", garbage.c_str(), 0, 130},
                                         {"no path", nullptr, 0, 130},
                                         {"readable", good.c_str(), 1, -1}}) {
    SCOPED_TRACE(c.name);
    g_nAppType = 130;
    PrinterAddressResult record = GetPrinterAddressEx("ignored", 7, c.module);
    EXPECT_EQ(std::strlen(record.strAddress), 0u);
    EXPECT_EQ(record.nResult, c.result);
    EXPECT_EQ(g_nAppType, c.appTypeAfter);
  }
  // The readable row above left -1 here, so without this reset the last check would not see 130.
  g_nAppType = 130;
  const PrinterAddressResult plain = GetPrinterAddress(nullptr, 0);
  EXPECT_STREQ(plain.strAddress, "");
  EXPECT_EQ(plain.nResult, 1);
  EXPECT_EQ(g_nAppType, 130);
}

TEST(AddressExports, NullAddressIsNoController) { EXPECT_EQ(IsControllerCompatible(nullptr), 0); }

}  // namespace
