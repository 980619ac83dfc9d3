// SPDX-License-Identifier: Apache-2.0
// The network side of device identification (see broadcast_query.h).
#include "engine/broadcast_query.h"

#include "module/module_model.h"
#include "snmp/snmp_get.h"
#include "snmp/v3_engine_cache.h"
#include "store/id_file.h"
#include "store/snmp_settings_store.h"
#include "store/timeout_settings.h"
#include "util/address_text.h"
#include "util/host_context.h"

namespace engine {

namespace {

// A GET through CDevSnmp with the settings of one query.
struct RequestSettings {
  std::string address;
  int version = 1;
  int timeoutSeconds = store::kDefaultRequestTimeout;
  std::optional<std::string> community;
  // Not owned: the credentials must outlive each Configure call that uses these settings. Null
  // means no SNMPv3 parameters are applied, even for version 3.
  const RunCredentials* credentials = nullptr;
};

// The request of one GET with these settings (the OID still to be set).
void Configure(CDevSnmp& request, const RequestSettings& settings) {
  request.SetPduAndTimeoutAndAddress("", settings.timeoutSeconds, settings.address.c_str());
  request.SetSnmpVersion(settings.version);
  if (settings.version == 3 && settings.credentials) store::ApplyV3Credentials(request, *settings.credentials);
  // An absent community leaves the request with whatever CDevSnmp starts with, which is different
  // from setting an empty one.
  if (settings.community) request.SetReadCommunity(settings.community->c_str());
}

// Each GET builds its own request, so nothing carries over from one OID to the next. The OID goes
// in last, after Configure has set up the rest.
std::optional<std::string> GetValue(const RequestSettings& settings, const std::string& oid) {
  CDevSnmp request;
  Configure(request, settings);
  request.FormPduWithOid(oid.c_str());
  return request.Get();
}

}  // namespace

// A null address gives 0 without any network traffic. Otherwise the GETs run with the defaults of
// RequestSettings: version 1, the default time-out and no explicit community, whatever the host
// has configured.
int GetControllerModelType(const char* lpszPortAddress, std::int32_t appType, util::HLANG language) {
  if (!lpszPortAddress) return 0;
  RequestSettings settings;
  settings.address = lpszPortAddress;
  SnmpGet get = [&](const std::string& oid) { return GetValue(settings, oid); };
  return ControllerModelType(get, appType, ModelTexts::FromLanguage(language));
}

std::optional<std::string> RequestCommunity(std::int32_t appType, const LDDM::CDiscoveryModule* module,
                                            const std::string& community) {
  if (!store::HostChecksCommunity(appType, module) || community.empty()) return std::nullopt;
  return CutText(community);
}

// Follows the same decision as RequestCommunity but always yields a text, so a host without a
// configured community gets "public".
std::string PassCommunity(std::int32_t appType, const LDDM::CDiscoveryModule* module, const std::string& community) {
  return RequestCommunity(appType, module, community).value_or("public");
}

std::string DisplayAddress(const std::string& address) {
  if (!util::IsIpv6Text(address)) return CutText(address);
  std::string bare = address;
  std::string zone;
  if (std::size_t percent = bare.find('%'); percent != std::string::npos) {
    zone = bare.substr(percent);
    bare.resize(percent);
  }
  std::string full, display;
  if (util::ExpandIpv6(bare.c_str(), full) && util::CompressIpv6(full.c_str(), display)) return CutText(display + zone);
  return CutText(address);
}

void AddDiscoveredDevice(DiscoverySink& sink, const std::string& name, const std::string& address,
                         const std::string& location, const std::string& model, bool bHighlight, int version) {
  DiscoveredDevice device;
  device.strName = CutText(name);
  device.strAddress = DisplayAddress(address);
  device.nSnmpVersion = version == store::kCodeV3 ? store::kCodeV3 : store::kCodeV1V2c;
  device.strLocation = CutText(location);
  device.strModel = CutText(model);
  device.bHighlight = bHighlight;
  sink.OnDeviceAdded(device);
}

std::optional<PreparedQuery> PrepareQuery(const RunPlan& plan, DiscoverySink& sink, const std::string& address,
                                          int version) {
  if (!plan.language) {
    sink.OnMessage(util::kLoadFailedText, "");
    return std::nullopt;
  }
  RequestSettings settings;
  settings.address = address;
  if (version == store::kCodeV1V2c) {
    settings.version = 1;
  } else if (version == store::kCodeV3 || version == store::kCodeBoth) {
    if (!plan.credentials.bIdValid) return std::nullopt;
    settings.version = 3;
    settings.credentials = &plan.credentials;
  } else {
    return std::nullopt;
  }
  settings.timeoutSeconds = plan.requestTimeout;
  settings.community = plan.requestCommunity;

  PreparedQuery query;
  query.address = address;
  query.version = settings.version;
  CDevSnmp request;
  Configure(request, settings);
  query.request = request.request();
  query.context.appType = plan.host.appType;
  query.context.families = &plan.families;
  query.context.products = plan.host.module ? &plan.host.module->Products : nullptr;
  query.context.texts = ModelTexts::FromLanguage(plan.language);
  return query;
}

void FinishQuery(DiscoverySink& sink, const PreparedQuery& query, DeviceIdentification& device) {
  {
    std::lock_guard lock(ProductTableMutex());
    if (std::optional<DeviceTexts> texts = device.Decide())
      AddDiscoveredDevice(sink, texts->name, query.address, texts->location, texts->model, false, query.version);
  }
  sink.OnDeviceListRepaint();
}

void BroadCastQuery(const RunPlan& plan, DiscoverySink& sink, const std::string& address, int version,
                    std::stop_token stop) {
  std::optional<PreparedQuery> query = PrepareQuery(plan, sink, address, version);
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
    FinishQuery(sink, *query, device);
  else
    sink.OnDeviceListRepaint();
}

}  // namespace engine
