// SPDX-License-Identifier: Apache-2.0
// Selecting a row: the device is asked for its sysObjectID (which marks the
// module's matching product as found) and a link to its web page is shown.
// OK is enabled once the query has ended; every other change of the list
// disables it.
#include "dialogs/discovery/discovery_dialog.h"
#include "dialogs/discovery/discovery_layout.h"
#include "engine/identification.h"
#include "engine/local_network.h"
#include "module/module_model.h"
#include "resources/string_ids.h"
#include "snmp/snmp_get.h"
#include "store/snmp_registry.h"
#include "store/snmp_settings_store.h"
#include "util/address_text.h"
#include "util/host_context.h"

using namespace discovery_dialog;

namespace {

constexpr int kQueryTimeoutSeconds = 3;
constexpr size_t kIpxAddressLength = 21;

}  // namespace

void CDiscoveryLocal::OnItemNotified(int row, bool stateChanged, bool selected) {
  if (!HasLanguage()) {
    LanguageLibraryMissing();
    return;
  }
  if (!(stateChanged && selected)) {
    EnableItem(kIdOk, false);
    return;
  }
  m_nSelItem = row;
  EnableItem(kIdOk, false);
  if (row >= 0) EnableItem(kIdDeviceLink, true);
  CollapseLink();

  if (row < 0 || row >= m_devices.Count()) return;
  const engine::DiscoveredDevice device = m_devices.At(row).device;
  const std::string& address = device.strAddress;
  CDevSnmp query(engine::kOidSysObjectId, kQueryTimeoutSeconds, address.c_str(), 1);
  const int version = device.nSnmpVersion == 1 ? 1 : 3;
  query.SetSnmpVersion(version);
  if (store::HostChecksCommunity(session_.m_nAppType, session_.m_pModule))
    query.SetReadCommunity(store::ReadCommNameFromIniFile().c_str());

  if (version == 3) {
    int code = 0;
    std::string idFile;
    if (store::ReadDiscoverySnmpSettings(Host(), code, idFile) && store::UsesSnmpV3(code)) {
      store::V3Credentials v3;
      if (!store::ReadIdFile(idFile, v3, Host(), session_.m_hLangLib)) {
        MessageText(LoadString(strings::kIdFileUnreadable), "", ui::MB_OK | ui::MB_ICONERROR);
        return;
      }
      store::ApplyV3Credentials(query, v3);
    }
  }

  const std::optional<std::string> value = query.Get();
  bool productFound = false;
  bool showLink = true;
  if (value && session_.IsModuleIdentified()) {
    if (!engine::ModuleLoaded(LDDM::GetDiscoveryModule())) {
      showLink = false;
    } else if (LDDM::COID* product = LDDM::GetDiscoveryModule()->Products.FindByOID(*value)) {
      product->Found = 1;
      productFound = true;
    }
  }
  // The query may have taken a while: the list can have changed meanwhile.
  if (showLink && row < m_devices.Count()) {
    const bool ipv6 = util::IsIpv6Text(address);
    if (!(productFound && !ipv6 && address.size() >= kIpxAddressLength))
      ShowLink("http://" + (ipv6 ? "[" + address + "]" : address) + ":8080");
  }
  EnableItem(kIdOk, true);
}
