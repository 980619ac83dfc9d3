// SPDX-License-Identifier: Apache-2.0
// The rule for files opened on a user's behalf (see checked_file.h), on
// Windows. Owners and rights come from each object's security descriptor
// (GetSecurityInfo): trusted are the acting user (the process's), SYSTEM,
// the administrators and TrustedInstaller; "writable by others" means an
// access-allowed entry that gives anyone else a right to change the file
// (or, for a folder, to add to it or delete from it). A folder further up
// may let others add to it (C:\ lets every user make folders), but never
// let them delete or rename what lies in it. Reparse points (symbolic links,
// junctions) are links: the link itself is checked like a file, then its
// target; one that leads nowhere is refused. A name that opens something
// other than a file on disk (a pipe, NUL, COM1, CON) is refused without
// waiting: CreateFileW never blocks on them.
#include "platform/windows/windows_api.h"

#include "platform/checked_file.h"

#include <cerrno>

#include <fcntl.h>
#include <io.h>

#include <vector>

#include "platform/locations.h"
#include "platform/trace.h"
#include "platform/windows/wide_text.h"

namespace platform {

namespace {

// Rights that change a file, its security or its place.
constexpr ::DWORD kFileWriteRights = FILE_WRITE_DATA | FILE_APPEND_DATA | FILE_WRITE_EA | DELETE | WRITE_DAC |
                                     WRITE_OWNER | GENERIC_WRITE | GENERIC_ALL;
// Rights that let someone put, remove or rename what a folder holds.
constexpr ::DWORD kFolderWriteRights =
    FILE_ADD_FILE | FILE_ADD_SUBDIRECTORY | FILE_DELETE_CHILD | DELETE | WRITE_DAC | WRITE_OWNER | GENERIC_WRITE |
    GENERIC_ALL;
// Rights on a folder further up that let someone take away what lies in it.
constexpr ::DWORD kAncestorRights = FILE_DELETE_CHILD | DELETE | WRITE_DAC | WRITE_OWNER | GENERIC_ALL;
// More links than this on one path are taken for a loop.
constexpr int kMostLinks = 32;

struct Sid {
  std::vector<BYTE> bytes;
  PSID get() const { return const_cast<BYTE*>(bytes.data()); }
};

Sid SidOf(PSID sid) {
  Sid copy;
  copy.bytes.resize(GetLengthSid(sid));
  CopySid(static_cast<::DWORD>(copy.bytes.size()), copy.get(), sid);
  return copy;
}

Sid WellKnown(WELL_KNOWN_SID_TYPE type) {
  Sid sid;
  ::DWORD size = SECURITY_MAX_SID_SIZE;
  sid.bytes.resize(size);
  if (!CreateWellKnownSid(type, nullptr, sid.get(), &size)) sid.bytes.clear();
  else sid.bytes.resize(size);
  return sid;
}

// The SIDs whose files and rights are trusted.
const std::vector<Sid>& Trusted() {
  static const std::vector<Sid> trusted = [] {
    std::vector<Sid> sids;
    HANDLE token = nullptr;
    if (OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) {
      std::vector<BYTE> buffer(256);
      ::DWORD size = 0;
      if (!GetTokenInformation(token, TokenUser, buffer.data(), static_cast<::DWORD>(buffer.size()), &size) &&
          GetLastError() == ERROR_INSUFFICIENT_BUFFER) {
        buffer.resize(size);
        GetTokenInformation(token, TokenUser, buffer.data(), static_cast<::DWORD>(buffer.size()), &size);
      }
      if (size) sids.push_back(SidOf(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid));
      CloseHandle(token);
    }
    for (WELL_KNOWN_SID_TYPE type : {WinLocalSystemSid, WinBuiltinAdministratorsSid, WinCreatorOwnerSid,
                                     WinCreatorOwnerRightsSid})
      if (Sid sid = WellKnown(type); !sid.bytes.empty()) sids.push_back(std::move(sid));
    // TrustedInstaller, which owns the system's own files.
    PSID installer = nullptr;
    if (ConvertStringSidToSidW(L"S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464", &installer)) {
      sids.push_back(SidOf(installer));
      LocalFree(installer);
    }
    return sids;
  }();
  return trusted;
}

bool IsTrusted(PSID sid) {
  for (const Sid& trusted : Trusted())
    if (EqualSid(sid, trusted.get())) return true;
  return false;
}

std::string SidText(PSID sid) {
  LPWSTR text = nullptr;
  if (!ConvertSidToStringSidW(sid, &text)) return "another user";
  std::string result = "user " + FromWide(text);
  LocalFree(text);
  return result;
}

// Why the object behind `handle` may not be used: an untrusted owner, or an
// untrusted entry with any of `rights`; empty when it may.
std::string SecurityProblem(HANDLE handle, const std::string& name, ::DWORD rights) {
  PSID owner = nullptr;
  PACL dacl = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (GetSecurityInfo(handle, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &owner,
                      nullptr, &dacl, nullptr, &descriptor) != ERROR_SUCCESS)
    return name + ": its security cannot be read";
  std::string problem;
  if (!owner || !IsTrusted(owner)) {
    problem = name + " belongs to " + (owner ? SidText(owner) : std::string("nobody")) + ", not to this user";
  } else if (!dacl) {
    problem = name + " may be written by other users (it has no access list)";
  } else {
    for (::DWORD i = 0; i < dacl->AceCount && problem.empty(); ++i) {
      ACE_HEADER* header = nullptr;
      if (!GetAce(dacl, i, reinterpret_cast<void**>(&header)) || header->AceType != ACCESS_ALLOWED_ACE_TYPE ||
          (header->AceFlags & INHERIT_ONLY_ACE))
        continue;
      auto* ace = reinterpret_cast<ACCESS_ALLOWED_ACE*>(header);
      PSID sid = &ace->SidStart;
      if ((ace->Mask & rights) && !IsTrusted(sid)) problem = name + " may be written by " + SidText(sid);
    }
  }
  LocalFree(descriptor);
  return problem;
}

// Opens the object at `path` to read its attributes and security: the link
// itself when `link`, else what it leads to. Never blocks: a pipe or a device
// opens or fails at once.
HANDLE OpenForCheck(const std::wstring& path, bool link) {
  return CreateFileW(path.c_str(), READ_CONTROL | FILE_READ_ATTRIBUTES,
                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                     FILE_FLAG_BACKUP_SEMANTICS | (link ? FILE_FLAG_OPEN_REPARSE_POINT : 0), nullptr);
}

bool IsMissing(::DWORD error) {
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_INVALID_NAME;
}

std::wstring FullPath(const std::wstring& path) {
  std::wstring full(32768, L'\0');
  const ::DWORD length = GetFullPathNameW(path.c_str(), static_cast<::DWORD>(full.size()), full.data(), nullptr);
  if (length == 0 || length >= full.size()) return path;
  full.resize(length);
  return full;
}

// "\\?\C:\x" names C:\x; "\\?\UNC\server\share" names \\server\share.
std::wstring WithoutPrefix(std::wstring path) {
  if (path.rfind(L"\\\\?\\UNC\\", 0) == 0) return L"\\\\" + path.substr(8);
  if (path.rfind(L"\\\\?\\", 0) == 0) return path.substr(4);
  return path;
}

std::wstring FinalPath(HANDLE handle) {
  std::wstring path(32768, L'\0');
  const ::DWORD length =
      GetFinalPathNameByHandleW(handle, path.data(), static_cast<::DWORD>(path.size()), FILE_NAME_NORMALIZED);
  if (length == 0 || length >= path.size()) return {};
  path.resize(length);
  return WithoutPrefix(path);
}

std::wstring ParentOf(const std::wstring& path) {
  const std::size_t slash = path.find_last_of(L"\\/");
  if (slash == std::wstring::npos) return {};
  std::wstring parent = path.substr(0, slash);
  // "C:" is the drive's root "C:\"; "\\server" (or "\\." of a device) alone
  // is no folder, so "\\server\share" is the last one up.
  if (parent.size() == 2 && parent[1] == L':') return slash + 1 < path.size() ? parent + L"\\" : std::wstring();
  if (parent.find_first_not_of(L"\\") == std::wstring::npos) return {};
  if (parent.rfind(L"\\\\", 0) == 0 && parent.find(L'\\', 2) == std::wstring::npos) return {};
  return parent;
}

// Why the folders that hold `path` may not: the one that holds it, then each
// further up. A folder that does not exist (a missing file's) is passed over.
std::string FoldersProblem(const std::wstring& path) {
  bool holder = true;
  for (std::wstring folder = ParentOf(path); !folder.empty(); folder = ParentOf(folder)) {
    HANDLE handle = OpenForCheck(folder, false);
    if (handle == INVALID_HANDLE_VALUE) {
      if (IsMissing(GetLastError())) continue;
      return "folder " + FromWide(folder) + " cannot be checked";
    }
    const std::string problem =
        SecurityProblem(handle, "folder " + FromWide(folder), holder ? kFolderWriteRights : kAncestorRights);
    CloseHandle(handle);
    if (!problem.empty()) return problem;
    holder = false;
  }
  return {};
}

CheckedPath Refuse(const std::string& given, const std::string& why, bool notRegular = false) {
  CheckedPath checked;
  checked.state = CheckedPath::State::Refused;
  checked.refusal = given + ": " + why;
  checked.notRegular = notRegular;
  return checked;
}

}  // namespace

CheckedPath CheckFile(const std::string& given, FileUse use) {
  std::wstring path = FullPath(ToWide(given));
  for (int links = 0;; ++links) {
    if (links > kMostLinks) return Refuse(given, "too many links (a loop)");
    // The file's own folders first: a link or a file in a folder others may
    // write is refused whatever it is.
    std::string problem = FoldersProblem(path);
    if (!problem.empty()) return Refuse(given, problem);
    HANDLE object = OpenForCheck(path, true);
    if (object == INVALID_HANDLE_VALUE) {
      const ::DWORD error = GetLastError();
      if (!IsMissing(error)) return Refuse(given, FromWide(path) + " cannot be opened (error " + std::to_string(error) + ")");
      CheckedPath missing;
      missing.state = CheckedPath::State::Missing;
      missing.path = FromWide(path);
      return missing;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    const bool onDisk = GetFileType(object) == FILE_TYPE_DISK && GetFileInformationByHandle(object, &info);
    if (!onDisk) {
      CloseHandle(object);
      return Refuse(given, FromWide(path) + " is not a regular file", true);
    }
    if (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
      // A link: trusted itself, then followed to what it leads to.
      problem = SecurityProblem(object, "link " + FromWide(path), kFileWriteRights);
      CloseHandle(object);
      if (!problem.empty()) return Refuse(given, problem);
      HANDLE target = OpenForCheck(path, false);
      if (target == INVALID_HANDLE_VALUE)
        return Refuse(given, IsMissing(GetLastError()) ? "the link leads nowhere" : "the link cannot be followed");
      const std::wstring next = FinalPath(target);
      CloseHandle(target);
      if (next.empty()) return Refuse(given, "the link cannot be followed");
      path = next;
      continue;
    }
    if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      CloseHandle(object);
      return Refuse(given, FromWide(path) + " is not a regular file", true);
    }
    if (use != FileUse::Replace) problem = SecurityProblem(object, FromWide(path), kFileWriteRights);
    CloseHandle(object);
    if (!problem.empty()) return Refuse(given, problem);
    CheckedPath accepted;
    accepted.state = CheckedPath::State::Accepted;
    accepted.path = FromWide(path);
    accepted.device = info.dwVolumeSerialNumber;
    accepted.inode = (static_cast<unsigned long long>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    return accepted;
  }
}

int OpenCheckedFileQuietly(const std::string& path, int flags, unsigned /*mode*/, std::string* refusal) {
  const int access = flags & (_O_RDONLY | _O_WRONLY | _O_RDWR);
  const FileUse use = access == _O_RDONLY ? FileUse::Read : FileUse::Write;
  ::DWORD rights = access == _O_RDONLY ? GENERIC_READ : access == _O_WRONLY ? GENERIC_WRITE : GENERIC_READ | GENERIC_WRITE;
  if (flags & _O_APPEND) rights = (rights & ~GENERIC_WRITE) | FILE_APPEND_DATA | SYNCHRONIZE;
  // A file replaced between the check and the open is checked once more.
  for (int attempt = 0; attempt < 3; ++attempt) {
    const CheckedPath checked = CheckFile(path, use);
    if (checked.refused()) {
      if (refusal) *refusal = checked.refusal;
      errno = EACCES;
      return -1;
    }
    const bool missing = checked.state == CheckedPath::State::Missing;
    if (missing && !(flags & _O_CREAT)) {
      errno = ENOENT;
      return -1;
    }
    // A new file never replaces one that appeared meanwhile; an existing one
    // is opened as the link-free name that was checked.
    HANDLE file = CreateFileW(ToWide(checked.path).c_str(), rights, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, missing ? CREATE_NEW : OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
      const ::DWORD error = GetLastError();
      if (error == ERROR_FILE_EXISTS || IsMissing(error)) continue;
      errno = error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION ? EACCES : EIO;
      return -1;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    const bool same = missing || (GetFileType(file) == FILE_TYPE_DISK && GetFileInformationByHandle(file, &info) &&
                                  !(info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) &&
                                  info.dwVolumeSerialNumber == checked.device &&
                                  ((static_cast<unsigned long long>(info.nFileIndexHigh) << 32) | info.nFileIndexLow) ==
                                      checked.inode);
    if (!same) {
      CloseHandle(file);
      continue;
    }
    if ((flags & _O_TRUNC) && !missing) {
      SetFilePointer(file, 0, nullptr, FILE_BEGIN);
      SetEndOfFile(file);
    }
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(file), (flags & (access | _O_APPEND)) | _O_BINARY);
    if (fd < 0) CloseHandle(file);
    return fd;
  }
  if (refusal) *refusal = path + ": changed while it was being opened";
  errno = EACCES;
  return -1;
}

bool MakePrivateFolder(const std::string& folder, std::string* refusal) {
  auto refuse = [&](const std::string& why) {
    if (refusal) *refusal = folder + ": " + why;
    return false;
  };
  const std::wstring path = FullPath(ToWide(folder));
  const std::wstring parent = ParentOf(path);
  if (!parent.empty() && !CreateFolders(FromWide(parent))) return refuse("its parent cannot be made");
  // Made for this user alone: SYSTEM and the administrators keep their
  // rights, nobody else gets any, and nothing is inherited.
  LPWSTR user = nullptr;
  if (Trusted().empty() || !ConvertSidToStringSidW(Trusted().front().get(), &user))
    return refuse("the user's identity cannot be read");
  const std::wstring sddl = L"D:P(A;OICI;FA;;;" + std::wstring(user) + L")(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)";
  LocalFree(user);
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1, &descriptor, nullptr))
    return refuse("no private security descriptor");
  SECURITY_ATTRIBUTES attributes{sizeof attributes, descriptor, FALSE};
  const bool made = CreateDirectoryW(path.c_str(), &attributes);
  const ::DWORD error = GetLastError();
  LocalFree(descriptor);
  if (!made && error != ERROR_ALREADY_EXISTS) return refuse("cannot be made (error " + std::to_string(error) + ")");
  HANDLE handle = OpenForCheck(path, true);
  if (handle == INVALID_HANDLE_VALUE) return refuse("cannot be opened");
  BY_HANDLE_FILE_INFORMATION info{};
  const bool isFolder = GetFileInformationByHandle(handle, &info) && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
  const bool isLink = info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT;
  // Any right at all for anyone else: they may read or enter it.
  const std::string problem = isFolder && !isLink ? SecurityProblem(handle, "folder " + folder, ~0u) : std::string();
  CloseHandle(handle);
  if (!isFolder) return refuse("is not a folder");
  if (isLink) return refuse("is a link");
  std::string holders = FoldersProblem(path);
  if (!holders.empty()) return refuse(holders);
  if (!problem.empty()) return refuse(problem);
  return true;
}

}  // namespace platform
