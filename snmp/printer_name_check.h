// SPDX-License-Identifier: Apache-2.0
// Whether a device answers with the settings it was asked with: a GET of the
// printer's first console display text, which counts as an answer when it
// starts with an ASCII letter or digit (an empty text, a blank or a control
// character is what devices without a display send, or a refusal's filler).
#pragma once

#include <optional>
#include <string>

namespace snmp {

inline constexpr const char* kPrinterNameOid = "1.3.6.1.2.1.43.5.1.1.16.1";

bool IsPrinterNameAnswer(const std::optional<std::string>& value);

}  // namespace snmp
