// SPDX-License-Identifier: Apache-2.0
// Whether the backend can use its SNMPv3 ID file, and if not, the one line
// for CUPS's log that says why: the file is missing, the backend's user
// (lp under cupsd) cannot read it or its key, or it does not open with the
// key (sealed with another one, or damaged). Where SNMPv3 was never set up
// (the default ID file is missing and no setting names one) nothing is said.
#pragma once

#include <functional>
#include <string>

namespace tool {

struct IdFileCheck {
  bool usable = false;
  std::string note;  // empty: nothing to log
};

// `configured`: the settings name the ID file, its key or an SNMPv3
// version; `keyFile`: the key file that opens it; `opens`: decrypts the
// file (called only when both files can be read).
IdFileCheck CheckIdFile(const std::string& idFile, bool configured, const std::string& keyFile,
                        const std::function<bool()>& opens);

}  // namespace tool
