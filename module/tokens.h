// SPDX-License-Identifier: Apache-2.0
// CTokens, a text split at a separator (the module's ":" lists).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace LDDM {

// CTokens: a text split at a one-character separator. "a::b" gives a, "", b;
// "a:" gives a, ""; an empty text gives one empty token; a separator that is
// not exactly one character gives one empty token whatever the text.
class CTokens {
 public:
  CTokens(const std::string& text, const std::string& separator);

  std::int32_t GetTokenCount() const { return m_nTokenCount; }
  // Token i; throws std::out_of_range("Index out of Bounds") outside 0..count-1.
  std::string GetToken(std::int32_t index) const;

 private:
  std::vector<std::string> m_tokens;
  std::int32_t m_nPosition = 0;
  std::int32_t m_nTokenCount = 0;
};

}  // namespace LDDM
