// SPDX-License-Identifier: Apache-2.0
// What a discovery leaves for its host: the device list and the chosen device
// in the user's section of the per-user settings file, and the "LastDiscovered"
// registry list of the addresses a run found.
//
// Settings file, section <login name>, for each row i in list order:
//   Address<i>, Name<i>, Location<i>, Model<i>, SNMP Version<i>
// then, when one row is selected, "Last Selected IP", "Last Selected Name",
// "Last Selected Location", "Last Selected Model", "Last Selected SNMP Version".
// Values come from devices on the network: a line break or NUL in one is
// written as a space, so no value can start a line, key or section; spaces
// and quotes around a text are cut, so that a host sees the same value
// whether it reads by the profile rules or with a plain INI reader.
//
// "LastDiscovered" (HKEY_CURRENT_USER\<base>\LastDiscovered, opened, never
// created): string values "0", "1", ... holding each address once (compared
// without case), at most 1028 names; a 1029th new address overwrites "1027".
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/profile.h"
#include "platform/win_types.h"
#include "util/host_context.h"
#include "util/language_library.h"

namespace store {

constexpr int kMaxLastDiscovered = 1028;
constexpr std::size_t kMaxResultValueLength = platform::kMaxTextLength;

// One list row's five texts, as the list shows them.
struct ResultRow {
  std::string name, address, version, location, model;
};

// A device text as it may be written to the settings file: line breaks and
// NULs become spaces, surrounding spaces and quote pairs are cut, and the
// text is cut to 259 bytes (never inside a UTF-8 sequence).
std::string ProfileSafeText(const std::string& text);

// The user's section as OK leaves it: "SNMPCommunityName" first when
// `community` is not empty, then each row's keys, then the selected row's
// keys (`selectedRow` -1: none); device texts made ProfileSafeText.
platform::ProfileEntries ResultEntries(const std::string& community, const std::vector<ResultRow>& rows,
                                      int selectedRow);

// Replaces `section` of `file` with ResultEntries in one atomic rewrite of
// the file. False when it could not be written (errno says why); the file is
// then as it was.
bool WriteResultsSection(const std::string& file, const std::string& section, const std::string& community,
                         const std::vector<ResultRow>& rows, int selectedRow);

// What WriteDiscoveryResults did.
struct ResultsWritten {
  bool written = false;
  // Why nothing was written, for the user: which step failed and the
  // system's reason ("" when written).
  std::string reason;
  // For a host that checks its community, once the file was found: the
  // community kept in the section (the user's stored one, or "" when the
  // section held none). None for other hosts and before that step.
  std::optional<std::string> community;
};

// OK's results for `host` (its application type and module decide whether
// the community is kept), with the settings file named by `language`: the
// settings folder is made when missing, the file created owner-only, and
// the user's section replaced whole by ResultEntries. A failure leaves the
// file as it was.
ResultsWritten WriteDiscoveryResults(const util::HostContext& host, util::HLANG language,
                                     const std::vector<ResultRow>& rows, int selectedRow);

// Replaces the values of the key at `keyPath` with `addresses` as above, in
// one transaction: the old list or the new one, never a part. False when
// the key does not exist (nothing is written) or the hive refused the write.
bool StoreLastDiscovered(const std::string& keyPath, const std::vector<std::string>& addresses);

}  // namespace store
