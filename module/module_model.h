// SPDX-License-Identifier: Apache-2.0
// The host's module configuration: the module key, the language library's
// file, the products that discovery looks for, the named string-resource IDs
// and the named check values. One module object exists per process, reached
// through LDDM::GetDiscoveryModule(). It is filled from the binary module file
// (LoadFromFile, the form the exports load) or from the XML form (LoadFromXML).
//
// Lookups never fail loudly: a missing key gives "" for texts, -1 for
// resource IDs and nullptr for products. File operations return 0 for
// success and 1 for failure; nothing is thrown out of them.
//
// Threads: the model takes no lock. During a discovery one worker thread
// sets `Found` flags and runs the product queries while the dialog thread may
// run them too; the four flags are single bytes accessed atomically, and no
// product is added or removed while a discovery runs.
//
// One header per class: keyed_table.h, byte_flag.h, module_object.h,
// tokens.h, resource_ids.h, checks.h, product.h, products.h and
// discovery_module.h; this one holds them all.
#pragma once

#include "module/byte_flag.h"
#include "module/checks.h"
#include "module/discovery_module.h"
#include "module/keyed_table.h"
#include "module/module_object.h"
#include "module/product.h"
#include "module/products.h"
#include "module/resource_ids.h"
#include "module/tokens.h"
