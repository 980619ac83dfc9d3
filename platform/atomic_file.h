// SPDX-License-Identifier: Apache-2.0
// Writing a whole file so that readers and a crash see either the old file or
// the new one, never a part: the bytes go to a temporary file beside the
// target, readable and writable by its owner only, which is flushed to disk
// and then renamed over the target. The temporary has no name while it is
// written (O_TMPFILE) wherever the file system allows, so a writer killed
// meanwhile leaves nothing behind. It is named only for the moment between
// linking and renaming it; a named one that a crash left there ("<file>
// .tmp-XXXXXX", ours) is removed by the next write of the same file: at once
// by a writer that holds the file's write lock, since no other writer can be
// in that moment then, and after two minutes by one that does not. Also the creation of an empty owner-only
// file that the profile functions then fill.
//
// On Windows the temporary is always named (the system has no unnamed
// files) and replaces the target with MoveFileExW, or ReplaceFileW where
// the target keeps its security; a new file takes the security of its
// folder, which for the per-user folders grants only the user, SYSTEM and
// the administrators (the "owner-only" of the comments below).
#pragma once

#include <string>
#include <string_view>

namespace platform {

// What happens to a file that already exists at the target path.
enum class ExistingFile {
  Replace,          // replaced; the new file is owner-only (mode 0600)
  ReplaceKeepMode,  // replaced; the new file keeps the old one's mode and, where allowed, its owner
  Keep,             // kept untouched, and the write fails
};

// Whether the caller holds the target's write lock, which every writer of
// that file takes.
enum class WriteLockHeld { No, Yes };

// Writes `contents` to `file` atomically (temporary file in the same folder,
// fsync, rename, fsync of the folder). A new file is owner-only. A link is
// written through to its target (which the rule of checked_file.h must
// accept), so the link stays. False, and `file` untouched, when any step
// fails or the rule refuses the file; the folder is never created.
bool WriteFileAtomically(const std::string& file, std::string_view contents,
                         ExistingFile existing = ExistingFile::Replace, WriteLockHeld lock = WriteLockHeld::No);

// Creates `file` empty and owner-only when it does not exist; an existing
// file is left as it is. False when it neither exists nor can be created,
// or when the rule of checked_file.h refuses it (a dangling link among them).
bool CreateOwnerOnlyFile(const std::string& file);

// Puts the file `from` in the place of `to` in one step (both in one
// folder): Replace and ReplaceKeepMode replace a file there (a link at `to`
// is itself replaced), Keep fails when `to` exists, so the first of two
// callers wins. `from` is gone when it succeeds and left when it fails.
bool MoveFileAtomically(const std::string& from, const std::string& to, ExistingFile existing);

// Removes the file (or link) `path`; true when nothing is left there.
bool RemoveFile(const std::string& path);

}  // namespace platform
