// SPDX-License-Identifier: Apache-2.0
// CLocalDiscoveryCfgDlg: the modal "Discovery Settings" dialog of the
// discovery dialog's Advanced button. The user chooses the products to look
// for (a drop-down check list), IPX and/or TCP/IP, IPv4 and/or IPv6, and the
// local subnet or an address range; the dialog also opens the SNMP settings
// dialog and the help. It stores nothing: the caller hands in the current
// choices and what the network offers, and after OK reads the choices back
// from Values(). Module hosts (application type -1) choose products through
// the product table's Checked flags instead of the family flags.
//
// OK, in this order: save the host ID file as its checkpoint copy; read the
// product rows into the flags (module hosts: into the product table, and
// the family flags become 0); refuse no protocol (98), no product (111),
// TCP/IP without an IP version (136); read the controls; check the ranges
// (see discovery_settings_rules.h). Cancel puts the checkpoint copy back,
// closes the help and restores the community the dialog opened with.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/discovery_settings/discovery_settings_layout.h"
#include "dialogs/discovery_settings/discovery_settings_rules.h"
#include "engine/run_state.h"
#include "platform/win_types.h"
#include "snmp/address_classes.h"
#include "store/search_scope.h"
#include "ui/dialog_base.h"
#include "ui/help_launcher.h"

namespace discovery_settings {

// What the caller hands in (and, for the fields marked, takes back on OK).
// The search scope (the base record) is returned whole; the IPv6 range ends
// as typed (at most 39 characters).
struct DiscoverySettingsValues : store::SearchScope {
  bool bTcpIpAvailable = false;
  bool bIpxAvailable = false;
  bool bIpv4Available = false;
  bool bIpv6Available = false;
  // The twenty family flags, returned (all but bSearch32 as 0 for module
  // hosts; bSearch32 is carried through and never counts as a choice).
  engine::FamilySelection families;
  IpAddress ipSubnetMask;
  IpAddress ipLocalAddress;
  std::int32_t appType = 0;
  std::string text;              // carried, not used
};

}  // namespace discovery_settings

class CLocalDiscoveryCfgDlg : public ui::CDialog {
 public:
  // Copies the values and loads the language library (the module's for
  // application type -1).
  explicit CLocalDiscoveryCfgDlg(const discovery_settings::DiscoverySettingsValues& values, ui::Owner owner = {});
  ~CLocalDiscoveryCfgDlg() override;

  // Handed on to the SNMP settings dialog.
  void SetPrinter(void* printer) { m_hPrinter = printer; }
  void SetIniPath(const std::string& path) { m_szIniPath = path.substr(0, platform::kMaxTextLength); }

  // The values; after OK, the choices the user confirmed.
  const discovery_settings::DiscoverySettingsValues& Values() const { return m_values; }
  discovery_settings::DiscoverySettingsValues& MutableValues() { return m_values; }
  // The community in effect when the dialog opened.
  const std::string& CommunityAtOpen() const { return m_strCommunityAtOpen; }
  // The help shown by Help (the caller closes it after OK).
  ui::HelpWindow HelpWindow() const { return m_hHelpWnd; }
  bool IsHelpOpen() const { return m_bHelpOpen; }

  bool IsIpv6Usable() const { return m_bIpv6Usable; }
  bool IsListOpen() const { return m_bListOpen; }
  bool IsRangeMode() const { return m_bRangeMode; }
  // 205 closed, 206 open.
  int ListButtonBitmap() const { return m_nListBitmap; }

  // Handlers (public so that the caller's tests can drive them as the controls do).
  void OnTcpIpClicked();
  void OnIpv4Clicked();
  void OnIpv6Clicked();
  void OnIpxClicked();
  void OnRangeSelected();
  void OnLocalSubnetSelected();
  void OnListButton();
  void OnSnmpSettings();
  void OnHelp();

 protected:
  bool OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  bool PreTranslateKey(const ui::KeyPress& key) override;

 private:
  bool IsModuleHost() const { return m_values.appType == -1; }
  bool Ipv6Offered() const { return m_values.bIpv6Available && m_bIpv6Usable; }
  void ConnectHandlers();
  void FillProductList();
  void ReadListIntoFlags();
  bool AnyRowChecked() const;
  void ApplyRowsToProducts();
  void OpenList();
  void CloseList();
  void SetListBitmap(int bitmap);
  void ShowLocalSubnetRange();
  bool ExchangeAndCheck();
  void FocusOk();
  void MoveSelection(int step);
  void FlipSelectedRow();

  discovery_settings::DiscoverySettingsValues m_values;
  void* m_hPrinter = nullptr;
  std::string m_szIniPath;
  bool m_bListOpen = false;
  bool m_bRangeMode = false;
  bool m_bIpv6Usable = false;
  ui::HelpWindow m_hHelpWnd = 0;
  bool m_bHelpOpen = false;
  std::string m_strCommunityAtOpen;
  bool m_bCommunitySaved = false;  // read at opening, so Cancel may write it back

  // Priorities of the module rows, in row order.
  std::vector<std::int32_t> m_rowPriorities;
  int m_nClosedListHeight = 0;
  int m_nListBitmap = discovery_settings::kBitmapListClosed;
};
