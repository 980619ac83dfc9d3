// SPDX-License-Identifier: Apache-2.0
// CObject, the common base of the module configuration's classes.
#pragma once

namespace LDDM {

class CArchive;  // the binary file's reader and writer (module/binary_form.h)

// Common base of the configuration classes. Virtual operations: destruction,
// Serialize (reads or writes the object's part of the binary file; the base
// does nothing).
class CObject {
 public:
  CObject() = default;
  CObject(const CObject&) = delete;
  CObject& operator=(const CObject&) = delete;

  virtual ~CObject();
  virtual void Serialize(CArchive& archive);
};

}  // namespace LDDM
