// SPDX-License-Identifier: Apache-2.0
// The module host of the lab's scans: one product that admits the "Lab
// printer" models of family 15, saved as a binary module file. A host that
// opens SNMPv3 ID files names the cipher library as well.
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "module/module_model.h"
#include "resources/string_ids.h"

namespace lab {

enum class IdFiles { kNotOpened, kOpened };

inline void SaveLabPrinterModule(const std::string& path, const std::string& moduleKey = "NC",
                                 IdFiles idFiles = IdFiles::kNotOpened) {
  LDDM::CDiscoveryModule module;
  module.ModuleKey = moduleKey;
  module.LangDLLPath32 = "DSCLANG.dll";
  if (idFiles == IdFiles::kOpened) module.GetResIDs()->SetResID("BLOWFISH", strings::kCipherLibrary);
  auto product = module.Products.CreateProduct();
  product->ID = "1.3.6.1.4.1.1129.2.3.15";
  product->Key = "Lab printer";
  product->Enabled = 1;
  product->DefChecked = 1;
  product->Family = 3;
  module.Products.AddProduct(std::move(product));
  ASSERT_EQ(module.SaveToFile(path), LDDM::kModuleSuccess);
}

}  // namespace lab
