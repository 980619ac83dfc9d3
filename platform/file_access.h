// SPDX-License-Identifier: Apache-2.0
// Who may read a file: a file meant for every user who may read another one
// (an ID file sealed by the machine key is for whoever may read that key).
#pragma once

#include <string>

namespace platform {

// Lets exactly those who may read `like` read `file`: on Linux the group of
// `like` and mode 0640 (only the owner writes it); on Windows the access
// list of `like` itself, no longer inherited from the folder. False with the
// reason in `whyNot`.
bool ShareReadingLike(const std::string& file, const std::string& like, std::string& whyNot);

}  // namespace platform
