// SPDX-License-Identifier: Apache-2.0
// The discovery settings dialog: construction, opening, the event rules of
// its controls, the product list, OK, Cancel and Help.
#include "dialogs/discovery_settings/discovery_settings_dialog.h"

#include "dialogs/snmp_settings/snmp_settings_dialog.h"
#include "engine/local_network.h"
#include "module/module_model.h"
#include "resources/string_ids.h"
#include "store/id_file.h"
#include "store/snmp_settings_store.h"
#include "util/host_context.h"
#include "util/paths.h"

using namespace discovery_settings;

namespace {

// The language library of a dialog for `appType`: the module's for -1.
std::string LanguageLibraryFor(std::int32_t appType) {
  if (appType != -1) return util::kDefaultLibrary;
  const LDDM::CDiscoveryModule* module = LDDM::GetDiscoveryModule();
  return module ? module->GetLangDLLPath() : std::string();
}

std::uint32_t ToNumber(const IpAddress& address) {
  std::uint32_t number = 0;
  for (int i = 0; i < 4; ++i) number = (number << 8) | address[i];
  return number;
}

// Each cast keeps the low eight bits of the shifted number, so no mask is needed: 0xC0A8010A >> 16
// is 0xC0A8, of which 0xA8, or 168, stays as the second octet.
std::array<std::uint8_t, 4> ToOctets(std::uint32_t number) {
  return {static_cast<std::uint8_t>(number >> 24), static_cast<std::uint8_t>(number >> 16),
          static_cast<std::uint8_t>(number >> 8), static_cast<std::uint8_t>(number)};
}

// Goes through dotted text, the form IpAddress is built from here. std::to_string takes each octet
// as an int, so 10 gives the digits "10" and not a control character.
IpAddress ToAddress(const std::array<std::uint8_t, 4>& octets) {
  const std::string text = std::to_string(octets[0]) + "." + std::to_string(octets[1]) + "." +
                           std::to_string(octets[2]) + "." + std::to_string(octets[3]);
  return IpAddress(text);
}

// The arrow of the list button, on a bitmap of 9 x 5: down while the list
// is closed, up while open.
constexpr ui::Size kArrowSize{9, 5};
void PaintArrow(ui::Painter& painter, bool up) {
  const std::vector<ui::Point> arrow = up ? std::vector<ui::Point>{{0, 5}, {9, 5}, {4, 0}}
                                          : std::vector<ui::Point>{{0, 0}, {9, 0}, {4, 5}};
  painter.FillPolygon(arrow, ui::Colour{0, 0, 0});
}

}  // namespace

CLocalDiscoveryCfgDlg::CLocalDiscoveryCfgDlg(const DiscoverySettingsValues& values, ui::Owner owner)
    : ui::CDialog(DiscoverySettingsTemplate(), owner), m_values(values) {
  // The radio choice follows "use local subnet".
  m_bRangeMode = !m_values.bUseLocalSubnet;
  // The language library.
  SetLanguageLibrary(std::make_unique<util::LanguageLibrary>(LanguageLibraryFor(m_values.appType)));
  // IPv6 needs a recent enough system.
  m_bIpv6Usable =
      engine::Ipv6OsOffered(m_values.appType, LDDM::GetDiscoveryModule(), engine::SystemMajorVersion());
  // What the machine does not offer is not searched.
  if (!m_values.bIpv4Available) {
    m_values.bIpv4Search = false;
    m_values.ipRangeFrom = IpAddress("0.0.0.0");
    m_values.ipRangeTo = IpAddress("0.0.0.0");
  }
  if (!Ipv6Offered()) {
    m_values.bIpv6Search = false;
    m_values.strIpv6RangeFrom.clear();
    m_values.strIpv6RangeTo.clear();
  }
  m_values.strIpv6RangeFrom.resize(std::min<std::size_t>(m_values.strIpv6RangeFrom.size(), kMaxIpv6TextLength));
  m_values.strIpv6RangeTo.resize(std::min<std::size_t>(m_values.strIpv6RangeTo.size(), kMaxIpv6TextLength));
}

CLocalDiscoveryCfgDlg::~CLocalDiscoveryCfgDlg() = default;

// Runs before OnInitDialog tests for the language library, so these handlers are live without one
// too; that is why OnListButton makes the test itself.
void CLocalDiscoveryCfgDlg::ConnectHandlers() {
  OnClicked(ids::kTcpIp, [this] { OnTcpIpClicked(); });
  OnClicked(ids::kIpv4, [this] { OnIpv4Clicked(); });
  OnClicked(ids::kIpv6, [this] { OnIpv6Clicked(); });
  OnClicked(ids::kIpx, [this] { OnIpxClicked(); });
  OnClicked(ids::kRange, [this] { OnRangeSelected(); });
  OnClicked(ids::kLocalSubnet, [this] { OnLocalSubnetSelected(); });
  OnClicked(ids::kListButton, [this] { OnListButton(); });
  OnClicked(ids::kSnmpSettings, [this] { OnSnmpSettings(); });
  OnClicked(ids::kHelp, [this] { OnHelp(); });
}

bool CLocalDiscoveryCfgDlg::OnInitDialog() {
  ShowScrollBars(ids::kProductList, false, false);
  m_nClosedListHeight = ItemRect(ids::kProductList).height;
  for (int id : {ids::kIpv6From, ids::kIpv6To}) SetTextLimit(id, kMaxIpv6TextLength);
  ConnectHandlers();
  // The host ID file as it is at opening, for Cancel: the SNMP settings
  // dialog opened from here may replace it.
  store::SyncLastSelectedIdFile(util::CurrentHostContext(), store::CheckpointMode::Save);

  // Without the language library the dialog stays as the template made it.
  if (!HasLanguage()) {
    LanguageLibraryMissing();
    return true;
  }

  // The values into the controls.
  CheckDlgButton(ids::kTcpIp, m_values.bTcpIpSearch);
  CheckDlgButton(ids::kIpx, m_values.bIpxSearch);
  CheckDlgButton(ids::kIpv4, m_values.bIpv4Search);
  CheckDlgButton(ids::kIpv6, m_values.bIpv6Search);
  CheckDlgButton(m_bRangeMode ? ids::kRange : ids::kLocalSubnet, 1);
  SetAddress(ids::kIpv4From, m_values.bIpv4Available ? ToNumber(m_values.ipRangeFrom) : 0);
  SetAddress(ids::kIpv4To, m_values.bIpv4Available ? ToNumber(m_values.ipRangeTo) : 0);
  if (Ipv6Offered()) {
    SetItemText(ids::kIpv6From, m_values.strIpv6RangeFrom);
    SetItemText(ids::kIpv6To, m_values.strIpv6RangeTo);
  }

  ShowItem(ids::kSnmpSettings, store::SnmpSettingsOffered(util::CurrentHostContext()));

  // What may be chosen.
  EnableItem(ids::kRange, m_values.bTcpIpSearch);
  EnableItem(ids::kLocalSubnet, m_values.bTcpIpSearch);
  EnableItem(ids::kTcpIp, m_values.bTcpIpAvailable);
  EnableItem(ids::kIpx, m_values.bIpxAvailable);
  EnableItem(ids::kIpv4, m_values.bIpv4Available);
  EnableItem(ids::kIpv6, Ipv6Offered());
  m_bRangeMode = IsDlgButtonChecked(ids::kRange) != 0;

  // What the machine does not offer is cleared; IPX is for module hosts only.
  if (!m_values.bTcpIpAvailable) {
    CheckDlgButton(ids::kTcpIp, 0);
    EnableItem(ids::kTcpIp, false);
  }
  if (!m_values.bIpv4Available) {
    CheckDlgButton(ids::kIpv4, 0);
    EnableItem(ids::kIpv4, false);
  }
  if (!Ipv6Offered()) {
    CheckDlgButton(ids::kIpv6, 0);
    EnableItem(ids::kIpv6, false);
  }
  if (!m_values.bIpxAvailable) CheckDlgButton(ids::kIpx, 0);
  if (!IsModuleHost()) {
    CheckDlgButton(ids::kIpx, 0);
    EnableItem(ids::kIpx, false);
  }

  // The range fields.
  for (int id : {ids::kIpv4From, ids::kIpv4To, ids::kIpv4FromLabel, ids::kIpv4ToLabel})
    EnableItem(id, m_values.bIpv4Available);
  EnableItem(ids::kIpv6FromLabel, Ipv6Offered());
  EnableItem(ids::kIpv6ToLabel, Ipv6Offered());

  // The product list, closed: as tall as one row, so no row shows in part.
  FillProductList();
  if (RowCount(ids::kProductList) > 0) {
    m_nClosedListHeight = HeightForRows(ids::kProductList, 1);
    ResizeItem(ids::kProductList, ItemRect(ids::kProductList).width, m_nClosedListHeight);
  }
  SetListBitmap(kBitmapListClosed);

  // The local subnet.
  if (m_values.bTcpIpSearch && !m_bRangeMode) OnLocalSubnetSelected();

  // Texts.
  SetWindowTitle(LoadString(strings::kDiscoverySettingsTitle));
  for (const ui::ControlSpec& control : DiscoverySettingsTemplate().controls)
    if (control.textString != 0) SetItemText(control.id, LoadString(control.textString));

  // The IPv6 rule, and IPX as the box now shows it.
  OnIpv6Clicked();
  m_values.bIpxSearch = IsDlgButtonChecked(ids::kIpx) != 0;

  // The community, for Cancel.
  m_strCommunityAtOpen = store::ReadCommNameFromIniFile();
  m_bCommunitySaved = true;
  return true;
}

// --- Event rules ---------------------------------------------------------

void CLocalDiscoveryCfgDlg::OnTcpIpClicked() {
  const bool tcpIp = IsDlgButtonChecked(ids::kTcpIp) != 0;
  const bool subnet = IsDlgButtonChecked(ids::kLocalSubnet) != 0;
  // Stored before OnIpv4Clicked and OnIpv6Clicked are called below, because both combine it with
  // their own box.
  m_values.bTcpIpSearch = tcpIp;
  for (int id : {ids::kRange, ids::kLocalSubnet, ids::kIpv4FromLabel, ids::kIpv4ToLabel}) EnableItem(id, tcpIp);
  // A first setting that leaves out the IPv4 box. With TCP/IP on, a range chosen and IPv4
  // unticked, the fields are enabled here and disabled again by OnIpv4Clicked. Without IPv4 that
  // handler does nothing, and this line is what keeps them disabled.
  EnableItem(ids::kIpv4From, tcpIp && m_values.bIpv4Available && !subnet);
  EnableItem(ids::kIpv4To, tcpIp && m_values.bIpv4Available && !subnet);
  for (int id : {ids::kIpv6FromLabel, ids::kIpv6ToLabel, ids::kIpv6}) EnableItem(id, tcpIp && Ipv6Offered());
  EnableItem(ids::kIpv4, tcpIp && m_values.bIpv4Available);
  EnableItem(ids::kIpv6From, tcpIp && Ipv6Offered() && !subnet);
  EnableItem(ids::kIpv6To, tcpIp && Ipv6Offered() && !subnet);
  // Switching TCP/IP off makes bIpv4Search false but leaves the tick in the box; switching it on
  // again recovers the choice from that tick.
  OnIpv4Clicked();
  if (m_values.bTcpIpAvailable && Ipv6Offered()) OnIpv6Clicked();
}

// Derives the search flag from two boxes and unlocks the range fields when IPv4 is searched and
// the local subnet is not chosen. In subnet mode the fields show a computed range, which must not
// be edited.
void CLocalDiscoveryCfgDlg::OnIpv4Clicked() {
  if (!m_values.bIpv4Available) return;
  m_values.bIpv4Search = m_values.bTcpIpSearch && IsDlgButtonChecked(ids::kIpv4) != 0;
  const bool editable = m_values.bIpv4Search && IsDlgButtonChecked(ids::kLocalSubnet) == 0;
  EnableItem(ids::kIpv4From, editable);
  EnableItem(ids::kIpv4To, editable);
}

// The same rule as for IPv4. OnInitDialog also calls it once, so the IPv6 fields start in the
// state a click would have given them.
void CLocalDiscoveryCfgDlg::OnIpv6Clicked() {
  if (!m_values.bTcpIpAvailable || !Ipv6Offered()) return;
  m_values.bIpv6Search = m_values.bTcpIpSearch && IsDlgButtonChecked(ids::kIpv6) != 0;
  const bool editable = m_values.bIpv6Search && IsDlgButtonChecked(ids::kLocalSubnet) == 0;
  EnableItem(ids::kIpv6From, editable);
  EnableItem(ids::kIpv6To, editable);
}

void CLocalDiscoveryCfgDlg::OnIpxClicked() { m_values.bIpxSearch = IsDlgButtonChecked(ids::kIpx) != 0; }

void CLocalDiscoveryCfgDlg::OnRangeSelected() {
  CheckDlgButton(ids::kRange, 1);
  CheckDlgButton(ids::kLocalSubnet, 0);
  EnableItem(ids::kIpv6, Ipv6Offered());
  CheckDlgButton(ids::kIpv6, m_values.bIpv6Search);
  std::uint32_t address = 0;
  GetAddress(ids::kIpv4From, address);
  m_values.ipRangeFrom = ToAddress(ToOctets(address));
  GetAddress(ids::kIpv4To, address);
  m_values.ipRangeTo = ToAddress(ToOctets(address));
  m_values.strIpv6RangeFrom = GetItemText(ids::kIpv6From);
  m_values.strIpv6RangeTo = GetItemText(ids::kIpv6To);
  m_bRangeMode = true;
  EnableItem(ids::kIpv4From, m_values.bIpv4Available && m_values.bIpv4Search);
  EnableItem(ids::kIpv4To, m_values.bIpv4Available && m_values.bIpv4Search);
  EnableItem(ids::kIpv6From, Ipv6Offered() && m_values.bIpv6Search);
  EnableItem(ids::kIpv6To, Ipv6Offered() && m_values.bIpv6Search);
}

// Also called by OnInitDialog, so it sets both radio buttons itself and does not count on a click
// having done so. No IPv6 range is computed, hence the blank IPv6 fields; the check of the ranges
// is skipped in this mode.
void CLocalDiscoveryCfgDlg::OnLocalSubnetSelected() {
  CheckDlgButton(ids::kLocalSubnet, 1);
  CheckDlgButton(ids::kRange, 0);
  m_bRangeMode = false;
  EnableItem(ids::kIpv6, Ipv6Offered());
  CheckDlgButton(ids::kIpv6, m_values.bIpv6Search);
  SetItemText(ids::kIpv6From, "");
  SetItemText(ids::kIpv6To, "");
  for (int id : {ids::kIpv4From, ids::kIpv4To, ids::kIpv6From, ids::kIpv6To}) EnableItem(id, false);
  if (m_values.bIpv4Available) ShowLocalSubnetRange();
}

void CLocalDiscoveryCfgDlg::ShowLocalSubnetRange() {
  IpAddress from, to;
  engine::ComputeSubnetRange(m_values.ipSubnetMask, m_values.ipLocalAddress, from, to);
  SetAddress(ids::kIpv4From, ToNumber(from));
  SetAddress(ids::kIpv4To, ToNumber(to));
}

// --- Product list --------------------------------------------------------

void CLocalDiscoveryCfgDlg::FillProductList() {
  ClearRows(ids::kProductList);
  m_rowPriorities.clear();
  if (IsModuleHost()) {
    LDDM::CDiscoveryModule* module = LDDM::GetDiscoveryModule();
    if (!module) return;
    for (const ModuleProductRow& row : ModuleProductRows(module->Products)) {
      AddCheckRow(ids::kProductList, LoadString(row.textString, kMaxProductRowLength + 1), row.checked);
      m_rowPriorities.push_back(row.priority);
    }
    return;
  }
  for (const HostProductRow& row : HostProductRows(m_values.appType))
    AddCheckRow(ids::kProductList, LoadString(row.textString), m_values.families.*row.flag);
}

void CLocalDiscoveryCfgDlg::ReadListIntoFlags() {
  const std::vector<HostProductRow> rows = HostProductRows(m_values.appType);
  for (int i = 0; i < static_cast<int>(rows.size()) && i < RowCount(ids::kProductList); ++i)
    m_values.families.*rows[static_cast<std::size_t>(i)].flag = IsRowChecked(ids::kProductList, i);
}

bool CLocalDiscoveryCfgDlg::AnyRowChecked() const {
  for (int i = 0; i < RowCount(ids::kProductList); ++i)
    if (IsRowChecked(ids::kProductList, i)) return true;
  return false;
}

void CLocalDiscoveryCfgDlg::ApplyRowsToProducts() {
  LDDM::CDiscoveryModule* module = LDDM::GetDiscoveryModule();
  if (!module) return;
  std::vector<ModuleProductRow> rows;
  for (int i = 0; i < RowCount(ids::kProductList) && i < static_cast<int>(m_rowPriorities.size()); ++i)
    rows.push_back({m_rowPriorities[static_cast<std::size_t>(i)], -1, IsRowChecked(ids::kProductList, i)});
  ApplyModuleProductRows(module->Products, rows);
}

void CLocalDiscoveryCfgDlg::SetListBitmap(int bitmap) {
  m_nListBitmap = bitmap;
  const bool up = bitmap == kBitmapListOpen;
  SetButtonImage(ids::kListButton, kArrowSize, [up](ui::Painter& painter) { PaintArrow(painter, up); });
}

void CLocalDiscoveryCfgDlg::OpenList() {
  m_bListOpen = true;
  SetCurrentRow(ids::kProductList, -1);
  ShowScrollBars(ids::kProductList, true, false);
  ShowItem(ids::kIpx, false);
  const ui::Rect list = ItemRect(ids::kProductList);
  m_nClosedListHeight = list.height;
  ResizeItem(ids::kProductList, list.width, static_cast<int>(m_nClosedListHeight * kOpenListFactor));
  BringItemToFront(ids::kProductList);
  Invalidate();
  SetListBitmap(kBitmapListOpen);
  if (!HostProductRows(m_values.appType).empty()) {
    ReadListIntoFlags();
    FillProductList();
  }
}

void CLocalDiscoveryCfgDlg::CloseList() {
  m_bListOpen = false;
  SetCurrentRow(ids::kProductList, -1);
  ShowScrollBars(ids::kProductList, false, false);
  ShowItem(ids::kIpx, true);
  // Back to the height it had: dividing the opened height again would lose
  // a pixel on every round for heights that 4.5 does not divide.
  ResizeItem(ids::kProductList, ItemRect(ids::kProductList).width, m_nClosedListHeight);
  Invalidate();
  SetListBitmap(kBitmapListClosed);
  if (!HostProductRows(m_values.appType).empty()) {
    ReadListIntoFlags();
    FillProductList();
  }
}

void CLocalDiscoveryCfgDlg::OnListButton() {
  if (!HasLanguage()) {
    LanguageLibraryMissing();
    return;
  }
  if (m_bListOpen)
    CloseList();
  else
    OpenList();
}

void CLocalDiscoveryCfgDlg::MoveSelection(int step) {
  const int current = CurrentRow(ids::kProductList);
  int next = current;
  if (step > 0)
    next = std::min(current + 1, RowCount(ids::kProductList) - 1);
  else if (current > 0)
    next = current - 1;
  if (next != current && next >= 0) SetCurrentRow(ids::kProductList, next);
}

void CLocalDiscoveryCfgDlg::FlipSelectedRow() {
  const int row = SelectedRow(ids::kProductList);
  if (row < 0) return;
  SetRowChecked(ids::kProductList, row, !IsRowChecked(ids::kProductList, row));
}

bool CLocalDiscoveryCfgDlg::PreTranslateKey(const ui::KeyPress& press) {
  using ui::Key;
  const Key key = press.key;
  if (key == Key::F1) {
    OnHelp();
    return true;
  }
  if (!m_bListOpen) return false;
  switch (key) {
    case Key::Tab:
    case Key::Backtab:
      CloseList();
      return false;  // the focus moves on as usual
    case Key::Down:
    case Key::Up:
    case Key::Left:
    case Key::Right:
      if (key == Key::Down) MoveSelection(1);
      if (key == Key::Up) MoveSelection(-1);
      FocusOk();
      return true;
    case Key::Space:
      FlipSelectedRow();
      return true;
    default:
      return false;
  }
}

// --- SNMP settings and help ----------------------------------------------

void CLocalDiscoveryCfgDlg::OnSnmpSettings() {
  CSNMPSettingsDlg dialog(this);
  dialog.SetApplicationType(g_nAppType);
  dialog.SetBothAllowed(true);
  const ui::Point corner = WindowTopLeft();
  dialog.SetPlacementPoint(corner.x, corner.y);
  dialog.DoModal();
}

void CLocalDiscoveryCfgDlg::OnHelp() {
  int helpString = strings::kHelpFolder;
  if (IsModuleHost()) {
    // A module without its own help entry gets the library's help.
    const LDDM::CDiscoveryModule* module = LDDM::GetDiscoveryModule();
    // Any negative number, be it from a missing module or a missing entry, keeps the default help
    // string.
    const int moduleHelp = module ? module->GetResIDs()->GetResID("HELP") : -1;
    if (moduleHelp >= 0) helpString = moduleHelp;
  }
  const std::string file = util::ModuleRelativePath(LoadString(helpString));
  m_hHelpWnd = ui::HtmlHelp(this, file, ui::HH_HELP_CONTEXT, kHelpContext);
  // Says that help was asked for, not that its window still exists; the user may have closed it.
  // Whoever closes it therefore asks IsHelpWindow as well.
  m_bHelpOpen = true;
}

// --- OK and Cancel -------------------------------------------------------

void CLocalDiscoveryCfgDlg::FocusOk() { SetFocusItem(ids::kOk); }

void CLocalDiscoveryCfgDlg::OnOK() {
  // The host ID file as it is now becomes the checkpoint copy.
  store::SyncLastSelectedIdFile(util::CurrentHostContext(), store::CheckpointMode::Save);
  // Without the language library OK does nothing more.
  if (!HasLanguage()) {
    LanguageLibraryMissing();
    return;
  }
  // The product choices.
  const bool anyRow = IsModuleHost() && AnyRowChecked();
  if (!HostProductRows(m_values.appType).empty()) {
    if (m_bListOpen)
      ReadListIntoFlags();
    else
      OpenList();
  } else if (IsModuleHost()) {
    if (anyRow) ApplyRowsToProducts();
    const bool carried = m_values.families.bSearch32;
    for (auto flag : engine::FamilySelection::ExchangeOrder()) m_values.families.*flag = false;
    m_values.families.bSearch32 = carried;
  }

  // Some protocol.
  if (!m_values.bTcpIpSearch && !m_values.bIpxSearch && m_values.bTcpIpAvailable) {
    if (m_bListOpen) CloseList();
    MessageBoxString(strings::kNoProtocol);
    FocusOk();
    return;
  }
  if (!m_values.bIpxSearch && m_values.bIpxAvailable && !m_values.bTcpIpAvailable) {
    if (m_bListOpen)
      CloseList();
    else
      OpenList();
    MessageBoxString(strings::kNoProtocol);
    FocusOk();
    return;
  }
  // Some product (bSearch32 is carried, never chosen).
  engine::FamilySelection chosen = m_values.families;
  chosen.bSearch32 = false;
  if (!chosen.AnyController() && !chosen.AnyProductFamily() && !anyRow) {
    if (!m_bListOpen) OpenList();
    MessageBoxString(strings::kNoProduct);
    FocusOk();
    return;
  }
  // TCP/IP needs an IP version.
  if (m_values.bTcpIpSearch && !m_values.bIpv4Search && !m_values.bIpv6Search) {
    if (m_bListOpen) CloseList();
    MessageBoxString(strings::kNoIpVersion);
    FocusOk();
    return;
  }
  // The controls into the values and the range checks; OK ends the dialog when they pass.
  if (ExchangeAndCheck()) EndDialog(ui::IDOK);
}

bool CLocalDiscoveryCfgDlg::ExchangeAndCheck() {
  // The controls into the values (a disabled box gives what it shows).
  m_values.bTcpIpSearch = IsDlgButtonChecked(ids::kTcpIp) != 0;
  m_values.bIpxSearch = IsDlgButtonChecked(ids::kIpx) != 0;
  m_values.bIpv4Search = IsDlgButtonChecked(ids::kIpv4) != 0;
  m_values.bIpv6Search = IsDlgButtonChecked(ids::kIpv6) != 0;
  m_values.bUseLocalSubnet = IsDlgButtonChecked(ids::kLocalSubnet) != 0;
  m_values.strIpv6RangeFrom = GetItemText(ids::kIpv6From);
  m_values.strIpv6RangeTo = GetItemText(ids::kIpv6To);
  std::uint32_t from = 0;
  std::uint32_t to = 0;
  GetAddress(ids::kIpv4From, from);
  GetAddress(ids::kIpv4To, to);
  m_values.ipRangeFrom = ToAddress(ToOctets(from));
  m_values.ipRangeTo = ToAddress(ToOctets(to));

  // The ranges.
  RangeCheckInput check;
  check.checkIpv4 = m_values.bIpv4Available && m_values.bTcpIpSearch && m_values.bIpv4Search && m_bRangeMode;
  check.checkIpv6 = m_values.bTcpIpAvailable && Ipv6Offered() && m_values.bIpv6Search && m_values.bTcpIpSearch &&
                    m_bRangeMode;
  check.ipv4From = ToOctets(from);
  check.ipv4To = ToOctets(to);
  check.ipv6From = m_values.strIpv6RangeFrom;
  check.ipv6To = m_values.strIpv6RangeTo;
  const std::optional<RangeRefusal> refusal = CheckRanges(check);
  if (!refusal) return true;
  if (m_bListOpen) CloseList();
  MessageBoxString(refusal->textString, refusal->captionString, refusal->flags);
  SetFocusItem(refusal->focusField);
  if (refusal->selectText) SelectAllText(refusal->focusField);
  return false;
}

void CLocalDiscoveryCfgDlg::OnCancel() {
  store::SyncLastSelectedIdFile(util::CurrentHostContext(), store::CheckpointMode::Restore);
  if (m_bHelpOpen && ui::IsHelpWindow(m_hHelpWnd)) ui::CloseHelpWindow(m_hHelpWnd);
  // Without a community read at opening there is nothing to put back.
  if (m_bCommunitySaved) store::WriteCommNameToIniFile(m_strCommunityAtOpen);
  EndDialog(ui::IDCANCEL);
}
