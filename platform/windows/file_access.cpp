// SPDX-License-Identifier: Apache-2.0
// Sharing a file with the readers of another on Windows; see file_access.h.
// The access list of `like` is copied onto the file and protected from what
// its folder passes on, so that the folder's own rights add nobody.
#include "platform/windows/windows_api.h"

#include "platform/file_access.h"

#include "platform/windows/wide_text.h"

namespace platform {

bool ShareReadingLike(const std::string& file, const std::string& like, std::string& whyNot) {
  PACL dacl = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  std::wstring likeName = ToWide(like), fileName = ToWide(file);
  const ::DWORD read = GetNamedSecurityInfoW(likeName.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                                             nullptr, &dacl, nullptr, &descriptor);
  if (read != 0) {
    whyNot = "cannot read the access list of " + like + " (error " + std::to_string(read) + ")";
    return false;
  }
  const ::DWORD written =
      SetNamedSecurityInfoW(fileName.data(), SE_FILE_OBJECT,
                            DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION, nullptr, nullptr, dacl,
                            nullptr);
  LocalFree(descriptor);
  if (written != 0) {
    whyNot = "cannot give " + file + " the access list of " + like + " (error " + std::to_string(written) + ")";
    return false;
  }
  return true;
}

}  // namespace platform
