// SPDX-License-Identifier: Apache-2.0
// Printing the answer of one SNMP GET; see get_answer.h.
#include "tools/discovery/get_answer.h"

#include <iostream>

#include "tools/discovery/command.h"
#include "tools/discovery/terminal_text.h"

namespace tool {

bool ParseTimeout(const std::string& text, int& seconds) {
  if (text.empty() || text.size() > 4 || text.find_first_not_of("0123456789") != std::string::npos) return false;
  const int value = std::stoi(text);
  if (value <= 0) return false;
  seconds = value;
  return true;
}

int PrintGetAnswer(const char* subcommand, CDevSnmp& request, const std::string& address, const std::string& oid) {
  const std::optional<std::string> value = request.Get();
  switch (request.LastOutcome()) {
    case CDevSnmp::Outcome::kValue: break;
    case CDevSnmp::Outcome::kNoAnswer:
      std::cerr << "discovery " << subcommand << ": timeout: no answer from " << EscapedText(address) << " for "
                << EscapedText(oid);
      if (!request.AnswerError().empty()) std::cerr << " (" << request.AnswerError() << ")";
      std::cerr << "\n";
      return kExitFailed;
    case CDevSnmp::Outcome::kErrorAnswer:
      std::cerr << "discovery " << subcommand << ": error in the answer of " << EscapedText(address) << " for "
                << EscapedText(oid) << ": " << request.AnswerError() << "\n";
      return kExitErrorAnswer;
  }
  std::cout << EscapedText(value.value_or("")) << "\n";
  return kExitOk;
}

}  // namespace tool
