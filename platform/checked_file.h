// SPDX-License-Identifier: Apache-2.0
// The one rule for every file opened on a user's behalf: ID files, the ID
// file key, settings (profile) files, registry hives, the trace file,
// language libraries and the runtime folder.
//
// Links are followed. The file, every link on the way to it, and the folders
// that hold them must belong to the acting user or to root, and nobody else
// may write them (a group of the acting user's own counts as the user's); a
// folder further up may be writable by others only when it is sticky (/tmp),
// which keeps them from renaming what lies in it. Anything else is refused
// with a text that names the file and says why: a file or link of another
// user, a file or link in a folder another user may write (sticky or not), a
// link that leads nowhere (nothing is ever created through it), a loop of
// links, anything that is not a regular file (a FIFO is refused without
// waiting on it). A write goes to the file a link leads to, so the link
// stays.
//
// The acting user is the process's effective user; when that is root and the
// home folder belongs to another user (an administrator running a tool with
// that user's HOME), root acts for that user. Root then also refuses to write
// a file of root's own that a link of that user's leads to (or that has a
// second name): the user chose where it leads and could not write the file.
#pragma once

#include <string>

namespace platform {

// What the caller will do with a file.
enum class FileUse {
  Read,     // read it; a missing file is just missing
  Write,    // write it in place; a missing one is created where the path leads
  Replace,  // put a new file in its place (a rename), so its own mode does not matter
};

struct CheckedPath {
  enum class State { Accepted, Missing, Refused };
  State state = State::Refused;
  // The file itself, every link resolved (Accepted, Missing): the name to open
  // or create. Opening it needs no link to be followed.
  std::string path;
  std::string refusal;  // Refused: "<path as given>: <why>"
  bool notRegular = false;  // Refused because it is a folder, a FIFO, a device...
  unsigned long long device = 0, inode = 0;  // Accepted: the file that was checked

  bool accepted() const { return state == State::Accepted; }
  bool refused() const { return state == State::Refused; }
};

// Checks `path` by the rule without opening anything. A relative path is
// taken from the current folder. Missing: the file (or a folder on the way)
// does not exist, and `path` names where it would be; a dangling link is
// refused, never Missing.
CheckedPath CheckFile(const std::string& path, FileUse use);

// Opens `path` by the rule: the checked file, opened without following a
// link and checked again through its descriptor (same file, still a regular
// file of a trusted owner that nobody else may write). `flags` are open(2)
// access flags (O_RDONLY, O_WRONLY, O_RDWR, O_APPEND); with O_CREAT a missing
// file is created with `mode` (never through a link, never over a file that
// appeared meanwhile). -1 with errno set when it cannot be opened: ENOENT
// for a missing file, EACCES for a refused one, whose reason is traced and
// put in `refusal` when given.
int OpenCheckedFile(const std::string& path, int flags, unsigned mode = 0600, std::string* refusal = nullptr);

// The file that a write of `path` for `use` goes to: the file itself, every
// link resolved (so a link stays and its target is written), or empty, with
// the refusal traced, when the rule refuses it.
std::string CheckedWriteTarget(const std::string& path, FileUse use);

// As OpenCheckedFile, without the trace: for the trace sink itself.
int OpenCheckedFileQuietly(const std::string& path, int flags, unsigned mode, std::string* refusal);

// Makes `folder` (and its missing parents, mode 0700) when it is missing and
// checks it as a private folder: a real folder, not a link, of the acting
// user or root, that nobody else may read, write or enter. False with the
// reason in `refusal` otherwise.
bool MakePrivateFolder(const std::string& folder, std::string* refusal);

}  // namespace platform
