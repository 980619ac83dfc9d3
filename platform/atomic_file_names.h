// SPDX-License-Identifier: Apache-2.0
// What every OS's atomic write shares (atomic_file.cpp): which file a write
// goes to, and the names of its temporaries, which a later write recognises
// and removes when a killed writer left them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/atomic_file.h"

namespace platform {

// Temporary names are the target's name, this suffix and six random
// characters; nothing else is ever removed as a temporary.
inline constexpr std::string_view kTemporarySuffix = ".tmp-";
inline constexpr std::size_t kTemporaryRandomLength = 6;
// A temporary this old is no writer's any more: a writer names its file only
// for the moment between linking and renaming it (or, without unnamed files,
// while it writes; no write of ours takes this long).
inline constexpr int kStaleTemporarySeconds = 120;

// The file that a write of `given` goes to: through a link to its target, so
// that the link stays, when the rule of checked_file.h lets it be written
// (a file that keeps the old one's mode must have a mode worth keeping);
// empty when `given` is empty or refused.
std::string AtomicWriteTarget(const std::string& given, ExistingFile existing);

// A new temporary name beside `file`, with fresh random characters.
std::string RandomTemporaryNameOf(const std::string& file);

// Whether the file name `name` (no folder) is one of the temporaries of `file`.
bool IsTemporaryNameOf(const std::string& name, const std::string& file);

}  // namespace platform
