// SPDX-License-Identifier: Apache-2.0
// A text split at a one-character separator.
#include "module/tokens.h"

#include <stdexcept>

namespace LDDM {

CTokens::CTokens(const std::string& text, const std::string& separator) {
  std::string current;
  if (separator.size() == 1) {
    for (char c : text) {
      if (c == separator[0]) {
        m_tokens.push_back(std::move(current));
        current.clear();
      } else {
        current += c;
      }
    }
  }
  m_tokens.push_back(std::move(current));
  m_nTokenCount = static_cast<std::int32_t>(m_tokens.size());
}

std::string CTokens::GetToken(std::int32_t index) const {
  if (index < 0 || index >= m_nTokenCount) throw std::out_of_range("Index out of Bounds");
  return m_tokens[static_cast<std::size_t>(index)];
}

}  // namespace LDDM
