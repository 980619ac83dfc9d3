// SPDX-License-Identifier: Apache-2.0
// The answer of one SNMP GET as `discovery get` and `discovery idfile check`
// print it, with the exit code that tells a value, a device that did not
// answer and an answer that holds an error apart.
#pragma once

#include <string>

#include "snmp/snmp_get.h"

namespace tool {

// The device answered, but not with a value.
constexpr int kExitErrorAnswer = 3;

// A time-out of 1 to 9999 whole seconds; false (and `seconds` untouched)
// for anything else.
bool ParseTimeout(const std::string& text, int& seconds);

// Sends `request`'s GET. A value goes to stdout (EscapedText) and gives kExitOk;
// no answer gives kExitFailed and an error answer kExitErrorAnswer, each with
// "discovery SUBCOMMAND: ..." on stderr.
int PrintGetAnswer(const char* subcommand, CDevSnmp& request, const std::string& address, const std::string& oid);

}  // namespace tool
