// SPDX-License-Identifier: Apache-2.0
// OK: the device list and the chosen device go to the user's section of the
// settings file (store/discovery_results.h); the "LastDiscovered" list is
// rewritten when a run ends.
#include "dialogs/discovery/discovery_dialog.h"
#include "dialogs/discovery/discovery_layout.h"
#include "module/module_model.h"
#include "resources/string_ids.h"
#include "store/discovery_results.h"
#include "store/discovery_settings_store.h"
#include "util/host_context.h"

using namespace discovery_dialog;

namespace {

// String 270, for a language library that lacks it.
constexpr const char* kResultsNotSavedFallback =
    "The discovery results could not be saved: %s. The results saved before are kept. Correct this and click OK "
    "again, or click Cancel.";

}  // namespace

std::string discovery_dialog::ResultsNotSavedText(const std::string& languageText, const std::string& reason) {
  std::string text = languageText.empty() ? kResultsNotSavedFallback : languageText;
  // The reason goes where the text names it; a text without the place (a
  // library of an earlier release) gets it after itself.
  if (const auto at = text.find("%s"); at != std::string::npos) return text.replace(at, 2, reason);
  return text + "\n\n" + reason;
}

void CDiscoveryLocal::OnOK() {
  // Without the language library OK does nothing.
  if (!HasLanguage()) {
    LanguageLibraryMissing();
    return;
  }
  // No thread appends rows while the file is written.
  StopThreads();
  util::HostContext host = Host();
  host.module = session_.m_pModule;
  const int selected = m_listDevices->GetSelectedCount() == 1 ? m_listDevices->GetSelectedRow() : -1;
  const store::ResultsWritten results = store::WriteDiscoveryResults(host, LanguageHandle(), Rows(), selected);
  if (results.community) g_strCommunityName = *results.community;

  // A run that OK ended stores the addresses found so far, and the dialog
  // comes to rest whether or not the results could be written.
  Completion();
  if (!results.written) {
    // The host would read the previous results as if they were these: the
    // user hears why, and may mend it and press OK again, or Cancel. The
    // discovery settings chosen meanwhile do not depend on the file: they
    // are kept either way.
    DoDataExchange(true);
    MessageText(ResultsNotSavedText(LoadString(strings::kResultsNotSaved), results.reason),
                LoadString(strings::kErrorCaption));
    return;
  }
  // The help window closes with the dialog.
  if (ui::IsHelpWindow(m_hHelpWnd)) ui::CloseHelpWindow(m_hHelpWnd);
  // The data exchange stores the discovery settings.
  ui::CDialog::OnOK();
}

void CDiscoveryLocal::StoreLastDiscovered() {
  const std::string base = HostString(strings::kLastDiscoveredBaseKey, "DISCOVERY_REG_BASE");
  std::vector<std::string> addresses;
  for (const engine::DiscoveredAddress& found : session_.TakeFoundAddresses()) addresses.push_back(found.szAddress);
  if (!base.empty()) store::StoreLastDiscovered(base + "\\LastDiscovered", addresses);
}
