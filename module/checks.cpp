// SPDX-License-Identifier: Apache-2.0
// The named check values and their part of the binary file.
#include "module/checks.h"

#include "module/binary_form.h"

namespace LDDM {

// Looks up and stores named text values and moves them to or from an archive, as a count followed
// by key and value pairs; both branches of Serialize must keep that order.
std::string CChecks::GetCheckValue(std::string_view key) const {
  const std::string* value = m_table.Find(key);
  return value ? *value : std::string();
}

void CChecks::SetCheckValue(std::string_view key, std::string value) { m_table.Set(key, std::move(value)); }

void CChecks::Serialize(CArchive& archive) {
  if (archive.IsStoring()) {
    archive.WriteCount(m_table.Size());
    m_table.ForEach([&](const std::string& key, const std::string& value) {
      archive.WriteString(key);
      archive.WriteString(value);
    });
    return;
  }
  const std::uint32_t count = archive.ReadCount();
  for (std::uint32_t i = 0; i < count; ++i) {
    std::string key = archive.ReadString();
    std::string value = archive.ReadString();
    // Loading merges: a key already present takes the value read last and keeps its place.
    m_table.Set(key, std::move(value));
  }
}

}  // namespace LDDM
