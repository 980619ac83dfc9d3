// SPDX-License-Identifier: Apache-2.0
// The network side of device identification: the GETs through CDevSnmp
// with the request time-out, community and SNMPv3 parameters of the host,
// the row a wanted device becomes, and GetControllerModelType.
#include <algorithm>

#include "engine/identification.h"
#include "platform/win_types.h"
#include "resources/string_ids.h"
#include "snmp/snmp_get.h"
#include "snmp/v3_engine_cache.h"
#include "module/module_model.h"
#include "platform/registry.h"
#include "store/id_file.h"
#include "store/snmp_settings_store.h"
#include "util/address_text.h"
#include "util/host_context.h"

namespace engine {

namespace {

std::string Cut(std::string text, std::size_t length = platform::kMaxTextLength) {
  if (text.size() > length) text.resize(length);
  return text;
}

}  // namespace

namespace {

// A GET through CDevSnmp with the settings of one query.
struct RequestSettings {
  std::string address;
  int version = 1;
  int timeoutSeconds = kDefaultRequestTimeout;
  std::optional<std::string> community;
  const RunCredentials* credentials = nullptr;
};

// The request of one GET with these settings (the OID still to be set).
void Configure(CDevSnmp& request, const RequestSettings& settings) {
  request.SetPduAndTimeoutAndAddress("", settings.timeoutSeconds, settings.address.c_str());
  request.SetSnmpVersion(settings.version);
  if (settings.version == 3 && settings.credentials) store::ApplyV3Credentials(request, *settings.credentials);
  if (settings.community) request.SetReadCommunity(settings.community->c_str());
}

std::optional<std::string> GetValue(const RequestSettings& settings, const std::string& oid) {
  CDevSnmp request;
  Configure(request, settings);
  request.FormPduWithOid(oid.c_str());
  return request.Get();
}

}  // namespace

int GetControllerModelType(const char* lpszPortAddress, std::int32_t appType, util::HLANG language) {
  if (!lpszPortAddress) return 0;
  RequestSettings settings;
  settings.address = lpszPortAddress;
  SnmpGet get = [&](const std::string& oid) { return GetValue(settings, oid); };
  return ControllerModelType(get, appType, ModelTexts::FromLanguage(language));
}

std::optional<std::string> RequestCommunity(std::int32_t appType, const LDDM::CDiscoveryModule* module,
                                            const std::string& community) {
  // The CUPS backend's community comes from its machine settings.
  const bool configured = store::HostChecksCommunity(appType, module) || appType == util::kPrintBackend;
  if (!configured || community.empty()) return std::nullopt;
  return Cut(community);
}

std::string PassCommunity(std::int32_t appType, const LDDM::CDiscoveryModule* module, const std::string& community) {
  return RequestCommunity(appType, module, community).value_or("public");
}

int RequestTimeout(std::int32_t appType, const LDDM::CDiscoveryModule* module, util::HLANG language) {
  platform::HKEY root = nullptr;
  std::string keyPath;
  if (util::IsDiscoveryHost(appType)) {
    root = platform::HKEY_LOCAL_MACHINE;
    keyPath = util::LoadString(language, strings::kDeviceQueryKey);
  } else if (appType == util::kModuleIdentified) {
    int number = module ? module->GetResIDs()->GetResID("RM3_REG_BASE") : -1;
    if (number < 0) return kDefaultRequestTimeout;
    root = platform::HKEY_CURRENT_USER;
    keyPath = util::LoadString(language, number);
  } else {
    return kDefaultRequestTimeout;
  }
  if (keyPath.empty()) return kDefaultRequestTimeout;
  platform::RegKeyHolder key;
  if (platform::RegOpenKeyEx(root, keyPath, key.out()) != platform::ERROR_SUCCESS) return kDefaultRequestTimeout;
  platform::DWORD hundredths = 0;
  if (platform::RegGetDword(key.get(), kTimeoutValueName, hundredths) != platform::ERROR_SUCCESS)
    return kDefaultRequestTimeout;
  // Below one second a request could never be answered; keep one second.
  platform::DWORD seconds = hundredths / 100;
  if (seconds < 1) return 1;
  constexpr platform::DWORD kLongest = 3600;
  return static_cast<int>(std::min(seconds, kLongest));
}

std::string DisplayAddress(const std::string& address) {
  if (!util::IsIpv6Text(address)) return Cut(address);
  std::string bare = address;
  std::string zone;
  if (std::size_t percent = bare.find('%'); percent != std::string::npos) {
    zone = bare.substr(percent);
    bare.resize(percent);
  }
  std::string full, display;
  if (util::ExpandIpv6(bare.c_str(), full) && util::CompressIpv6(full.c_str(), display)) return Cut(display + zone);
  return Cut(address);
}

void AddDiscoveredDevice(DiscoveryRunState& state, DiscoverySink& sink, const std::string& name,
                         const std::string& address, const std::string& location, const std::string& model,
                         bool bHighlight, int version) {
  DiscoveredDevice device;
  device.strName = Cut(name);
  device.strAddress = DisplayAddress(address);
  device.nSnmpVersion = version == store::kCodeV3 ? store::kCodeV3 : store::kCodeV1V2c;
  device.strLocation = Cut(location);
  device.strModel = Cut(model);
  device.bHighlight = bHighlight;
  if (device.strAddress.find_first_of(".:") != std::string::npos)
    state.AppendFoundAddress(DiscoveredAddress{-1, device.strAddress});
  sink.OnDeviceAdded(device);
}

std::optional<PreparedQuery> PrepareQuery(DiscoveryRunState& state, DiscoverySink& sink, const std::string& address,
                                         int version, const RunCredentials& credentials) {
  if (!state.m_hLangLib) {
    sink.OnMessage(util::kLoadFailedText, "");
    return std::nullopt;
  }
  RequestSettings settings;
  settings.address = address;
  if (version == store::kCodeV1V2c) {
    settings.version = 1;
  } else if (version == store::kCodeV3 || version == store::kCodeBoth) {
    if (!credentials.bIdValid) return std::nullopt;
    settings.version = 3;
    settings.credentials = &credentials;
  } else {
    return std::nullopt;
  }
  settings.timeoutSeconds = RequestTimeout(state.m_nAppType, state.m_pModule, state.m_hLangLib);
  settings.community = RequestCommunity(state.m_nAppType, state.m_pModule, state.m_strCommunity);

  PreparedQuery query;
  query.address = address;
  query.version = settings.version;
  CDevSnmp request;
  Configure(request, settings);
  query.request = request.request();
  query.context.appType = state.m_nAppType;
  query.context.families = &state.families;
  query.context.products = state.m_pModule ? &state.m_pModule->Products : nullptr;
  query.context.texts = ModelTexts::FromLanguage(state.m_hLangLib);
  return query;
}

void FinishQuery(DiscoveryRunState& state, DiscoverySink& sink, const PreparedQuery& query,
                 DeviceIdentification& device) {
  {
    std::lock_guard lock(ProductTableMutex());
    if (std::optional<DeviceTexts> texts = device.Decide())
      AddDiscoveredDevice(state, sink, texts->name, query.address, texts->location, texts->model, false,
                          query.version);
  }
  sink.OnDeviceListRepaint();
}

void BroadCastQuery(DiscoveryRunState& state, DiscoverySink& sink, const std::string& address, int version,
                    const RunCredentials& credentials, std::stop_token stop) {
  std::optional<PreparedQuery> query = PrepareQuery(state, sink, address, version, credentials);
  if (!query) return;
  DeviceIdentification device(query->context);
  snmp::V3EngineCache engines;  // the GETs of one query learn the device's engine once
  SnmpGet get = [&](const std::string& oid) {
    CDevSnmp request;
    request.SetRequest(query->request);
    request.FormPduWithOid(oid.c_str());
    request.SetEngineCache(&engines);
    return request.Get();
  };
  if (RunIdentificationGets(device, get, stop))
    FinishQuery(state, sink, *query, device);
  else
    sink.OnDeviceListRepaint();
}

}  // namespace engine
