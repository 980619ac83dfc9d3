// SPDX-License-Identifier: Apache-2.0
// The key that seals ID files.
//
// The key is 32 random bytes in a key file; it is never part of the source.
// The file is chosen in this order:
//   1. $DISCOVERY_ID_KEY_FILE, when set: that file. Created on first use when
//      missing.
//   2. <machine data folder>/idfile.key ($DISCOVERY_MACHINE_DIR, default
//      /var/lib/discovery), when it exists and this user can read it. This
//      library never creates it: an administrator installs it.
//   3. <user config folder>/idfile.key (platform::UserConfigFolder(), where
//      every other per-user file lives: $XDG_CONFIG_HOME/discovery, default
//      ~/.config/discovery), created on first use.
// The key file is opened by the rule of platform/checked_file.h: a link is
// followed to a file of the user's or root's that nobody else may write.
// A key file is created owner-only, race-free: the random key goes into a
// fresh temporary file that then takes the final name only if nothing has
// it yet, so two processes starting at once end up with one key.
//
// On Windows the machine data folder is %ALLUSERSPROFILE% (C:\ProgramData)
// and the user config folder %APPDATA%\Discovery (platform/locations.h); a
// new key file takes the security of its folder, which there grants only
// the user, SYSTEM and the administrators.
//
// Sharing ID files between users or machines: an ID file opens only with the
// key that sealed it. To let an ID file made on one machine be picked on
// another, the administrator copies one key file to every machine as
// <machine data folder>/idfile.key, readable by the users of the hosts (for
// example mode 0640 with their group), or points DISCOVERY_ID_KEY_FILE at it.
// Without that, each user has a key of their own and only their own ID files
// open.
#pragma once

#include <array>
#include <string>

namespace store::cipher {

constexpr std::size_t kKeyBytes = 32;
constexpr const char* kKeyFileName = "idfile.key";
constexpr const char* kKeyFileVariable = "DISCOVERY_ID_KEY_FILE";

using Key = std::array<unsigned char, kKeyBytes>;

// The key file the rules above choose.
std::string KeyFilePath();
// The machine key (rule 2) and the user's key (rule 3), whether they exist
// or not.
std::string MachineKeyFilePath();
std::string UserKeyFilePath();

// Loads the key; with `create`, makes the key file first when it is missing
// (and its folder, mode 0700). False when there is no usable key: a missing
// file without `create`, or a file that does not hold exactly 32 bytes.
bool LoadKey(Key& key, bool create);

}  // namespace store::cipher
