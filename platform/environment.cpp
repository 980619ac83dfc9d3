// SPDX-License-Identifier: Apache-2.0
// Expansion of %NAME% texts. The three names the hosts use stand for this
// platform's folders; any other name is taken from the process environment.
#include "platform/environment.h"

#include "platform/locations.h"
#include "platform/text_case.h"

namespace platform {

namespace {

// The value of one %NAME%; false when it has none.
bool Resolve(const std::string& name, std::string& value) {
  if (EqualsIgnoringCase(name, "USERPROFILE")) value = HomeFolder();
  else if (EqualsIgnoringCase(name, "USERNAME")) value = UserName();
  else if (EqualsIgnoringCase(name, "ALLUSERSPROFILE")) value = MachineDataFolder();
  else {
    const std::optional<std::string> env = EnvironmentVariable(name);
    if (!env) return false;
    value = *env;
  }
  return !value.empty();
}

}  // namespace

bool ExpandEnvironmentStrings(const std::string& text, std::string& expanded) {
  std::string out;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t open = text.find('%', pos);
    if (open == std::string::npos) {
      out.append(text, pos, std::string::npos);
      break;
    }
    size_t close = text.find('%', open + 1);
    if (close == std::string::npos) {
      // A lone "%" is plain text.
      out.append(text, pos, std::string::npos);
      break;
    }
    out.append(text, pos, open - pos);
    std::string name = text.substr(open + 1, close - open - 1);
    if (name.empty()) {
      out += "%%";
    } else {
      std::string value;
      if (!Resolve(name, value)) return false;
      out += value;
    }
    pos = close + 1;
  }
  expanded = std::move(out);
  return true;
}

}  // namespace platform
