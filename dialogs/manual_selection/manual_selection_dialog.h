// SPDX-License-Identifier: Apache-2.0
// CManualSelection: the modal dialog in which the user types the address of
// a device the discovery did not find (IPv4, IPv6, or an IPX network and
// node number), with its name and location.
//
// The caller sets what is allowed and the placement y, runs DoModal(), and on
// IDOK reads m_strAddress, m_strName, m_strLocation and m_strCommunityAtOpen.
//
//   opening   the IPv4 control shows 255.255.255.255; IPv4 is chosen when it
//             is allowed, else IPv6 when it is allowed and the system
//             supports it; the IPX fields work only when IPX is allowed;
//             3039 (SNMP Settings) is shown as the host's SNMPv3 rules say;
//   OK        the tests of manual_entry_checks.h; a refusal shows its
//             message (caption 46, error icon), focuses the field and keeps
//             the dialog open;
//   Cancel    puts back the ID file from its checkpoint copy and the
//             community read at opening (the SNMP settings dialog may have
//             changed both).
#pragma once

#include <string>

#include "dialogs/manual_selection/manual_entry_checks.h"
#include "ui/dialog_base.h"

class CManualSelection : public ui::CDialog {
 public:
  // Loads the current host's language library.
  explicit CManualSelection(ui::Owner owner = {});
  ~CManualSelection() override;

  // --- Results (valid after IDOK) ---
  std::string m_strAddress;          // the address in its final form; may be empty
  std::string m_strName;
  std::string m_strLocation;

  // --- Set by the caller ---
  int m_bIpxAllowed = 0;
  int m_bTcpIpAllowed = 0;
  int m_bIpv4Allowed = 0;
  int m_bIpv6Allowed = 0;
  int m_nPlacementY = 0;             // handed to the SNMP settings dialog

  // The community name read when the dialog opened.
  std::string m_strCommunityAtOpen;

  // --- Fields ---
  std::string m_strLocationField;    // edit 1002
  std::string m_strNameField;        // edit 1000
  std::string m_strIpxNetwork;       // edit 219
  std::string m_strIpxNode;          // edit 220
  std::string m_strIpv6Text;         // edit 3014
  int m_bIpv4Selected = 0;
  int m_bIpv6Selected = 0;

  // Whether this system supports IPv6 for the current host: the system's
  // major version must exceed 5 (application hosts) or the module's check
  // "OSVERSION" (module-identified hosts; none without a module).
  static bool Ipv6SupportedBySystem();

  // Handlers (public so that tests can drive them as the buttons do).
  void OnChooseIpv4();
  void OnChooseIpv6();
  void OnSnmpSettings();

 protected:
  bool OnInitDialog() override;
  bool DoDataExchange(bool save) override;
  void OnOK() override;
  void OnCancel() override;

 private:
  manual_selection::AllowedKinds Allowed() const;
  void ShowSnmpSettingsButtonAsHostSays();
  void FocusField(int id, bool clear);
};
