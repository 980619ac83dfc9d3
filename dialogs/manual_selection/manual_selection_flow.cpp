// SPDX-License-Identifier: Apache-2.0
// The Manual Selection flow of the discovery dialog (see manual_selection_flow.h).
#include "dialogs/manual_selection/manual_selection_flow.h"

#include <filesystem>
#include <string>

#include "dialogs/manual_selection/manual_selection_dialog.h"
#include "engine/run_preparation.h"
#include "module/module_model.h"
#include "platform/text_case.h"
#include "platform/trace.h"
#include "resources/string_ids.h"
#include "snmp/printer_name_check.h"
#include "snmp/snmp_get.h"
#include "store/id_file.h"
#include "store/snmp_registry.h"
#include "store/snmp_settings_store.h"
#include "ui/dialog_base.h"
#include "util/address_text.h"
#include "util/host_context.h"

namespace manual_selection {

namespace {

// Turns a hand-typed device into a row of the device list. RunManualSelection checks its
// preconditions, runs the dialog, rejects duplicates, and then reads the stored SNMP settings to
// choose a check: CheckV3Device, CheckCommunityDevice, or none for a host without a community
// check. Both checks query the device for its printer name and, on success, may drop rows found
// with earlier credentials. They also update or put back the stored ID file or community. The new
// row is appended last, so that these removals cannot take it away.
constexpr int kQueryTimeoutSeconds = 3;

bool Answers(CDevSnmp& query) { return snmp::IsPrinterNameAnswer(query.Get()); }

bool FileExists(const std::string& path) {
  std::error_code ignored;
  // The error_code overload reports a file system error as false instead of throwing.
  return !path.empty() && std::filesystem::exists(path, ignored);
}

// Full form of an IPv6 text shorter than the full form; other texts as they are.
std::string FullFormIfShort(const std::string& address) {
  std::string full = address;
  if (util::IsIpv6Text(address) && address.size() < util::kIpv6FullLength) util::ExpandIpv6(address.c_str(), full);
  return full;
}

bool IsListed(const engine::DeviceList& devices, const std::string& address, const std::string& name) {
  const bool ipv6 = util::IsIpv6Text(address);
  const std::string typedFull = ipv6 ? FullFormIfShort(address) : address;
  for (const engine::DeviceList::Row& row : devices.Rows()) {
    // Name and address must both match; the same address under another name counts as a new
    // device.
    if (!platform::EqualsIgnoringCase(row.device.strName, name)) continue;
    const std::string& listed = row.device.strAddress;
    if (ipv6) {
      const std::string listedFull = FullFormIfShort(listed);
      // Comparing full forms makes "fe80::1" equal to "FE80:0:0:0:0:0:0:1". The length tests leave
      // out texts that could not be brought to the full form.
      if (typedFull.size() == util::kIpv6FullLength && listedFull.size() == util::kIpv6FullLength &&
          platform::EqualsIgnoringCase(listedFull, typedFull))
        return true;
    } else if (platform::EqualsIgnoringCase(listed, address)) {
      return true;
    }
  }
  return false;
}

// The SNMPv3 check of a typed device; false when no row may be added.
bool CheckV3Device(const ManualSelectionTarget& target, const std::string& address, const std::string& idFile,
                   ManualSelectionOutcome& outcome) {
  ui::CDialog& owner = *target.owner;
  const util::HLANG language = owner.LanguageHandle();
  store::V3Credentials stored;
  if (!store::ReadIdFile(idFile, stored, target.host, language)) {
    owner.MessageBoxString(strings::kIdFileUnreadable);
    return false;
  }

  CDevSnmp query(snmp::kPrinterNameOid, kQueryTimeoutSeconds, address.c_str(), 3);
  if (store::HostChecksCommunity(target.host.appType, target.host.module))
    query.SetReadCommunity(store::ReadCommNameFromIniFile().c_str());
  store::ApplyV3Credentials(query, stored);
  const std::string checkpoint = CSNMPRegistry(target.host).CheckpointFilePath();
  const auto setUnchanged = [&outcome](std::uint8_t value) { outcome.idFileUnchanged = value; };

  if (!Answers(query)) {
    platform::Trace("Manual selection: %s did not answer by SNMPv3: %s", address.c_str(),
                    query.LastOutcome() == CDevSnmp::Outcome::kValue ? "the answer is no name"
                                                                      : query.WhyNoValue().c_str());
    owner.MessageBoxString(strings::kV3NoAnswer);
    setUnchanged(0);
    // The stored credentials got no valid answer, so the checkpoint replaces them. Without a
    // checkpoint file the ID file stays as it is.
    if (FileExists(checkpoint)) store::CopyIdFile(checkpoint, idFile);
    return false;
  }

  // With no checkpoint there are no earlier credentials to compare, so no rows are removed and the
  // current ID file becomes the first checkpoint.
  if (!FileExists(checkpoint)) {
    setUnchanged(0);
    if (!checkpoint.empty()) store::CopyIdFile(idFile, checkpoint);
    return true;
  }
  // A checkpoint copy that cannot be read counts as other credentials.
  store::V3Credentials saved;
  // The read comes first in the chain, so the fields of saved are compared only after a successful
  // read.
  const bool same = store::ReadIdFile(checkpoint, saved, target.host, language) && saved.userName == stored.userName &&
                    saved.authPassword == stored.authPassword && saved.privPassword == stored.privPassword;
  if (same) {
    setUnchanged(1);
    return true;
  }
  // Rows found with the earlier credentials may not answer the new ones.
  target.devices->RemoveVersion(3);
  setUnchanged(0);
  // The checkpoint is renewed only after the device has answered, so it does not take over
  // credentials that just failed.
  store::CopyIdFile(idFile, checkpoint);
  return true;
}

// The community check of a module host that keeps a community; false when
// no row may be added.
bool CheckCommunityDevice(const ManualSelectionTarget& target, const std::string& address,
                          const std::string& communityAtOpen) {
  // Read again after the dialog has closed, because the SNMP settings dialog may have stored a new
  // community; communityAtOpen is the earlier one.
  const std::string community = store::ReadCommNameFromIniFile();
  CDevSnmp query(snmp::kPrinterNameOid, kQueryTimeoutSeconds, address.c_str(), 1);
  query.SetReadCommunity(community.c_str());
  if (!Answers(query)) {
    target.owner->MessageBoxString(strings::kCommunityNoAnswer);
    store::WriteCommNameToIniFile(communityAtOpen);
    return false;
  }
  // Rows found with the old community may not answer the new one. An unchanged community keeps
  // them all.
  if (communityAtOpen != community) target.devices->RemoveVersion(1);
  return true;
}

}  // namespace

ManualSelectionOutcome RunManualSelection(const ManualSelectionTarget& target) {
  ManualSelectionOutcome outcome;
  if (!target.owner || !target.devices) return outcome;
  ui::CDialog& owner = *target.owner;
  engine::DeviceList& devices = *target.devices;
  if (!owner.HasLanguage()) {
    owner.LanguageLibraryMissing();
    return outcome;
  }
  // Tested before the dialog opens, so the user does not type an entry that has no room. With 63
  // rows one more still fits.
  if (devices.Count() >= kMaxListedDevices) {
    owner.MessageBoxString(strings::kListFull);
    return outcome;
  }

  CManualSelection dialog(&owner);
  dialog.m_bTcpIpAllowed = target.tcpIpAvailable;
  dialog.m_bIpv4Allowed = target.ipv4Available;
  dialog.m_bIpv6Allowed = target.ipv6Available;
  dialog.m_bIpxAllowed = engine::IpxOffered(target.host) && target.ipxAvailable;
  dialog.m_nPlacementY = owner.WindowTopLeft().y;
  if (dialog.DoModal() != ui::IDOK) return outcome;

  const std::string typed = dialog.m_strAddress;
  const std::string name = dialog.m_strName;
  const std::string location = dialog.m_strLocation;
  const std::string communityAtOpen = dialog.m_strCommunityAtOpen;
  // With no address kind to choose from, OK gives no address: there is no
  // device to list.
  if (typed.empty()) return outcome;

  // Comes before the SNMP checks, so a duplicate causes no query and no removal of rows.
  if (IsListed(devices, typed, name)) {
    owner.MessageBoxString(strings::kAlreadyListed);
    store::WriteCommNameToIniFile(communityAtOpen);
    return outcome;
  }

  // Only the row uses this text; the duplicate test and the queries work with the typed address.
  // IPv4 and IPX addresses are shown as typed.
  std::string shown = typed;
  if (util::IsIpv6Text(typed)) util::CompressIpv6(FullFormIfShort(typed).c_str(), shown);

  int version = 0;
  std::string idFile;
  // Read only now because the settings dialog, opened from the manual one, may have changed the
  // version or the ID file.
  store::ReadDiscoverySnmpSettings(target.host, version, idFile);
  if (version == store::kCodeV3) {
    if (!CheckV3Device(target, typed, idFile, outcome)) return outcome;
  } else if (store::HostChecksCommunity(target.host.appType, target.host.module)) {
    if (!CheckCommunityDevice(target, typed, communityAtOpen)) return outcome;
  }

  // A typed row has no model; its label is string 192 or 193.
  engine::DiscoveredDevice device;
  device.strName = name;
  device.strAddress = shown;
  device.nSnmpVersion = version == store::kCodeV3 ? store::kCodeV3 : store::kCodeV1V2c;
  device.strLocation = location;
  // The label is chosen before the device is moved into the list, as its fields should not be
  // relied on afterwards.
  const int label = device.nSnmpVersion == store::kCodeV3 ? strings::kV3Label : strings::kV1V2Label;
  devices.Append(std::move(device), owner.LoadString(label));
  outcome.added = true;
  return outcome;
}

}  // namespace manual_selection
