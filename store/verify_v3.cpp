// SPDX-License-Identifier: Apache-2.0
// CSNMPRegistry::VerifyV3Credentials: does a device answer a request made
// with the credentials of the host ID file?
//
// 1. Open the host ID file with the cipher library (missing file, missing
//    library or unreadable file: no).
// 2. GET the printer's console display text (1.3.6.1.2.1.43.5.1.1.16.1) by
//    SNMPv3 with those credentials; a module host that keeps a community
//    name also sets it as the read community.
// 3. Yes when the answer starts with a letter or a digit; otherwise the
//    reason is the device's: no answer, its refusal, or another answer.
#include <filesystem>
#include <optional>
#include <string>

#include "platform/trace.h"
#include "snmp/printer_name_check.h"
#include "snmp/snmp_get.h"
#include "store/id_file.h"
#include "store/snmp_registry.h"
#include "store/snmp_settings_store.h"
#include "util/host_context.h"

namespace {

constexpr int kTimeoutSeconds = 3;
constexpr int kSnmpV3 = 3;

}  // namespace

bool CSNMPRegistry::VerifyV3Credentials(const std::string& address, std::string* why) {
  const auto refused = [&](const std::string& reason) {
    platform::Trace("[SNMP] VerifyV3Credentials %s: %s", address.c_str(), reason.c_str());
    if (why) *why = reason;
    return false;
  };
  const std::string idFile = IdFilePath();
  std::error_code ignored;
  if (m_strIDFileStem.empty() || !std::filesystem::exists(idFile, ignored)) return refused("no host ID file");

  store::V3Credentials credentials;
  if (!store::ReadIdFile(idFile, credentials, m_host, util::LanguageLibrary().handle()))
    return refused("the ID file could not be read");

  CDevSnmp request(snmp::kPrinterNameOid, kTimeoutSeconds, address.c_str(), kSnmpV3);
  if (store::HostChecksCommunity(m_host.processAppType, m_host.module)) {
    const std::string community = store::ReadCommNameFromIniFile();
    if (!community.empty()) request.SetReadCommunity(community.c_str());
  }
  store::ApplyV3Credentials(request, credentials);
  const std::optional<std::string> value = request.Get();
  if (!value) return refused(request.WhyNoValue());
  if (!snmp::IsPrinterNameAnswer(value))
    return refused("the answer does not start with a letter or a digit");
  platform::Trace("[SNMP] VerifyV3Credentials %s: answered", address.c_str());
  if (why) why->clear();
  return true;
}
