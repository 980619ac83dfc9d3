// SPDX-License-Identifier: Apache-2.0
// OK: the device list and the chosen device go to the user's section of the
// settings file; the "LastDiscovered" list is rewritten when a run ends.
#include <sys/stat.h>

#include "dialogs/discovery/discovery_layout.h"
#include "dialogs/discovery/discovery_dialog.h"
#include "dialogs/discovery/result_delivery.h"
#include "module/module_model.h"
#include "platform/atomic_file.h"
#include "platform/environment.h"
#include "platform/locations.h"
#include "platform/profile.h"
#include "resources/string_ids.h"
#include "store/settings_file.h"
#include "store/snmp_registry.h"
#include "store/snmp_settings_store.h"
#include "util/host_context.h"

using namespace discovery_dialog;

void CDiscoveryLocal::OnOK() {
  // Without the language library OK does nothing.
  if (!HasLanguage()) {
    LanguageLibraryMissing();
    return;
  }
  // No thread appends rows while the file is written.
  StopThreads();

  // The settings folder and file; the user's section.
  const util::HLANG language = LanguageHandle();
  const std::string folder = store::SettingsFolderPath(language);
  if (folder.empty()) return;
  struct stat info {};
  if (::stat(folder.c_str(), &info) != 0 && !platform::CreateFolders(folder)) return;
  const std::string file = store::SettingsFilePath(language);
  std::string section;
  if (!platform::ExpandEnvironmentStrings("%USERNAME%", section)) return;

  // A community-checking host keeps the user's community in the section.
  const bool keepCommunity = store::HostChecksCommunity(m_nAppType, m_pModule);
  if (keepCommunity) {
    const bool stored = ::stat(file.c_str(), &info) == 0 &&
                        !platform::ReadProfileString(file, section, store::kCommunityKey, "", 256).empty();
    g_strCommunityName = stored ? store::ReadCommNameFromIniFile() : std::string();
  }

  // The user's section is rewritten whole, in one atomic replace of the
  // file: a full disk or a crash leaves the previous results (and the
  // community) whole.
  platform::CreateOwnerOnlyFile(file);
  const std::vector<discovery_dialog::DeviceRow> rows = Rows();
  const int selected = m_listDevices->GetSelectedCount() == 1 ? m_listDevices->GetSelectedRow() : -1;
  const std::string community = keepCommunity ? g_strCommunityName : std::string();
  const bool written = discovery_dialog::WriteResults(file, section, community, rows, selected);

  // A run that OK ended stores the addresses found so far.
  Completion();
  if (!written) {
    // The host would read the previous results as if they were these: the
    // user hears of it, and may free space and press OK again, or Cancel.
    MessageBoxString(strings::kResultsNotSaved);
    return;
  }
  // The help window closes with the dialog.
  if (ui::IsHelpWindow(m_hHelpWnd)) ui::CloseHelpWindow(m_hHelpWnd);
  // The data exchange stores the discovery settings.
  ui::CDialog::OnOK();
}

void CDiscoveryLocal::StoreLastDiscovered() {
  const std::string base = HostString(strings::kLastDiscoveredBaseKey, "DISCOVERY_REG_BASE");
  const std::vector<engine::DiscoveredAddress> found = TakeFoundAddresses();
  if (!base.empty()) discovery_dialog::StoreLastDiscovered(base + "\\LastDiscovered", found);
}
