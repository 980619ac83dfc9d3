// SPDX-License-Identifier: Apache-2.0
// The common base of the module configuration's classes.
#include "module/module_object.h"

namespace LDDM {

CObject::~CObject() = default;
void CObject::Serialize(CArchive&) {}

}  // namespace LDDM
