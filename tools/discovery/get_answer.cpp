// SPDX-License-Identifier: Apache-2.0
// Printing the answer of one SNMP GET; see get_answer.h.
#include "tools/discovery/get_answer.h"

#include <cstdio>
#include <iostream>

#include "tools/discovery/command.h"

namespace tool {

std::string Escaped(const std::string& text) {
  std::string out;
  for (unsigned char c : text) {
    if (c == '\\') out += "\\\\";
    else if (c == '\n') out += "\\n";
    else if (c == '\t') out += "\\t";
    else if (c < 0x20 || c == 0x7f) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      out += hex;
    } else out += static_cast<char>(c);
  }
  return out;
}

bool ParseTimeout(const std::string& text, int& seconds) {
  if (text.empty() || text.size() > 4 || text.find_first_not_of("0123456789") != std::string::npos) return false;
  const int value = std::stoi(text);
  if (value <= 0) return false;
  seconds = value;
  return true;
}

int PrintGetAnswer(const char* subcommand, CDevSnmp& request, const std::string& address, const std::string& oid) {
  const char* value = request.SnmpGetPtrToStringValue();
  switch (request.LastOutcome()) {
    case CDevSnmp::Outcome::kValue: break;
    case CDevSnmp::Outcome::kNoAnswer:
      std::cerr << "discovery " << subcommand << ": timeout: no answer from " << Escaped(address) << " for "
                << Escaped(oid) << "\n";
      return kExitFailed;
    case CDevSnmp::Outcome::kErrorAnswer:
      std::cerr << "discovery " << subcommand << ": error in the answer of " << Escaped(address) << " for "
                << Escaped(oid) << ": " << request.AnswerError() << "\n";
      return kExitErrorAnswer;
  }
  std::cout << Escaped(value ? value : "") << "\n";
  return kExitOk;
}

}  // namespace tool
