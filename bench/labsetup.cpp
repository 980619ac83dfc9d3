// SPDX-License-Identifier: Apache-2.0
// labsetup: the device labs and host settings of the demo and the benchmark.
//   labsetup up demo STATEFILE       ten devices of the sample module's products and a stranger
//   labsetup up bench N STATEFILE    N printers that answer SNMPv1, SNMPv3 and what CUPS's
//                                    snmp backend asks for (IPv4 only)
//                                    up prints the workstation namespace, then one line per
//                                    device: name, IPv4, IPv6 link-local, versions, sysObjectID, model
//   labsetup v3-host --module FILE --version 3|13 [--user NAME]
//                                    stores the host's SNMP version and writes its ID file
//                                    for one of the lab's SNMPv3 users (default shaaes)
//   labsetup rtt --module FILE --version 1|3 ADDRESS...
//                                    identifies each device once as a discovery does, one
//                                    after the other; prints the GETs per identification,
//                                    the median time of one GET and the request time-out
// Labs are torn down, entered and listed with tests/lab/lab.sh (down/exec/info), whose
// state files these are. v3-host and rtt use the host stores of the environment they run
// in (HOME, XDG_CONFIG_HOME, DISCOVERY_MACHINE_DIR): run them with the scan's environment.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/broadcast_query.h"
#include "engine/identification.h"
#include "module/module_file.h"
#include "module/module_model.h"
#include "snmp/snmp_get.h"
#include "store/id_file.h"
#include "store/snmp_registry.h"
#include "store/snmp_settings_store.h"
#include "store/timeout_settings.h"
#include "tests/lab/device_lab.h"
#include "util/host_context.h"
#include "util/language_library.h"

namespace {

constexpr const char* kUsage =
    "usage: labsetup up demo STATEFILE | up bench N STATEFILE\n"
    "       labsetup v3-host --module FILE --version 3|13 [--user NAME]\n"
    "       labsetup rtt --module FILE --version 1|3 ADDRESS...\n";
constexpr const char* kVendor = "1.3.6.1.4.1.1129.2.3.";
// hrDeviceDescr.1 and ppmPortServiceNameOrURI.1.1: a printer to CUPS's snmp backend.
constexpr const char* kDeviceDescrOid = "1.3.6.1.2.1.25.3.2.1.3.1";
constexpr const char* kPortUriOid = "1.3.6.1.4.1.2699.1.2.1.3.1.1.4.1.1";

int Usage() {
  std::fputs(kUsage, stderr);
  return 2;
}

lab::V3User LabUser(const std::string& name) {
  for (const lab::V3User& user : lab::AllV3Combinations())
    if (user.name == name) return user;
  return {};
}

lab::LabDevice Device(const std::string& name, const std::string& product, const std::string& model,
                      const std::string& location) {
  lab::LabDevice d;
  d.name = name;
  d.sysObjectId = kVendor + product;
  d.model = model;
  d.location = location;
  d.v3Users = {};
  return d;
}

// The demo lab: the sample module admits its checked products (laser and
// inkjet printers) by default; the MFP and scanner are unchecked until the
// user ticks them in the discovery settings, and the stranger is not a
// product of the host at all. Three devices also answer SNMPv3 (user
// shaaes), one of them SNMPv3 only; one device has no IPv4 address. The
// printers and the MFP say they print, report an IEEE 1284 device ID and
// take jobs on their raw port (9100), keeping what they receive; the
// scanner and the router say neither.
std::vector<lab::LabDevice> DemoDevices() {
  std::vector<lab::LabDevice> d = {
      Device("Front desk laser", "28.1", "Arc Laser 28", "Front desk"),
      Device("Accounts laser", "28.2", "Arc Laser 28 duplex", "Accounts, 2nd floor"),
      Device("Warehouse laser", "28.7", "Arc Laser 28 wide", "Warehouse"),
      Device("Lab laser (IPv6 only)", "28.3", "Arc Laser 28", "Lab 3"),
      Device("Studio inkjet", "29.1", "Arc Inkjet 29", "Studio"),
      Device("Board room inkjet", "29.4", "Arc Inkjet 29 photo", "Board room"),
      Device("Mail room inkjet (SNMPv3 only)", "29.2", "Arc Inkjet 29", "Mail room"),
      Device("Copy room MFP", "33.1", "Arc MFP 33", "Copy room"),
      Device("Archive scanner", "34.1", "Arc Scanner 34", "Archive"),
      Device("Someone else's router", "9999.1", "Router", "Closet"),
  };
  d[3].ipv4 = false;           // reached only over IPv6 (link-local multicast)
  for (int i : {1, 6, 7}) d[static_cast<std::size_t>(i)].v3Users = {LabUser("shaaes")};
  d[6].community = "private";  // answers no "public" request: SNMPv3 only
  d[9].sysObjectId = "1.3.6.1.4.1.9999.1";
  for (lab::LabDevice& device : d) {
    const bool prints = device.model.find("Scanner") == std::string::npos && device.model != "Router";
    device.printer = prints;
    device.rawPort = prints;
    if (prints)
      device.deviceId = "MFG:Arc;MDL:" + device.model.substr(device.model.find(' ') + 1) +
                        ";CMD:PJL,PCL,POSTSCRIPT;CLS:PRINTER;";
  }
  return d;
}

// Laser printers of the sample module, so the benchmark's host is the demo's.
std::vector<lab::LabDevice> BenchDevices(std::size_t count) {
  std::vector<lab::LabDevice> devices = lab::Devices(count);
  for (std::size_t i = 0; i < devices.size(); ++i) {
    lab::LabDevice& d = devices[i];
    d.sysObjectId = std::string(kVendor) + "28." + std::to_string(i + 1);
    d.model = "Arc Laser 28";
    d.ipv6 = false;  // the peers search IPv4 only: every tool sees the same N addresses
    d.v3Users = {LabUser("shaaes")};
    d.extraOids[kDeviceDescrOid] = d.model;
    d.extraOids[kPortUriOid] = "ipp://198.18.0." + std::to_string(i + 2) + "/ipp/print";
  }
  return devices;
}

int Up(const std::vector<std::string>& args) {
  std::vector<lab::LabDevice> devices;
  std::string stateFile;
  if (args.size() == 3 && args[1] == "demo") {
    devices = DemoDevices();
    stateFile = args[2];
  } else if (args.size() == 4 && args[1] == "bench") {
    int count = std::atoi(args[2].c_str());
    if (count < 1 || count > 250) return std::fputs("labsetup: N must be 1..250\n", stderr), 2;
    devices = BenchDevices(static_cast<std::size_t>(count));
    stateFile = args[3];
  } else {
    return Usage();
  }
  std::string why;
  auto lab = lab::DeviceLab::Create(devices, &why, true);
  if (!lab) return std::fprintf(stderr, "labsetup: %s\n", why.c_str()), 1;
  std::filesystem::copy_file(lab->StateFile(), stateFile, std::filesystem::copy_options::overwrite_existing);
  std::printf("%s\n", lab->WorkstationNamespace().c_str());
  // The inventory, one tab-separated line per device: name, IPv4 address,
  // IPv6 link-local address, SNMP versions, sysObjectID, model.
  for (std::size_t i = 0; i < lab->size(); ++i) {
    const lab::LabDevice& d = lab->device(i);
    std::string versions = d.community == "public" ? "v1" : "";
    if (!d.v3Users.empty()) versions += versions.empty() ? "v3" : "+v3";
    std::printf("%s\t%s\t%s\t%s\t%s\t%s\n", d.name.c_str(), d.ipv4 ? lab->DeviceIpv4(i).c_str() : "-",
                d.ipv6 ? lab->DeviceIpv6LinkLocal(i).c_str() : "-", versions.c_str(), d.sysObjectId.c_str(),
                d.model.c_str());
  }
  return 0;
}

struct HostOptions {
  std::string module;
  int version = 0;
  std::string user = "shaaes";
  std::vector<std::string> rest;
};

std::optional<HostOptions> ParseHost(const std::vector<std::string>& args) {
  HostOptions o;
  for (std::size_t i = 1; i < args.size(); ++i) {
    bool hasValue = i + 1 < args.size();
    if (args[i] == "--module" && hasValue) o.module = args[++i];
    else if (args[i] == "--version" && hasValue) o.version = std::atoi(args[++i].c_str());
    else if (args[i] == "--user" && hasValue) o.user = args[++i];
    else o.rest.push_back(args[i]);
  }
  if (o.module.empty()) return std::nullopt;
  return o;
}

// Loads the module of a module-identified host and makes it the current host.
bool LoadHost(const std::string& path) {
  LDDM::CDiscoveryModule* module = LDDM::GetDiscoveryModule();
  const LDDM::ModuleFileLoad load = module ? LDDM::LoadModuleFile(*module, path) : LDDM::ModuleFileLoad{};
  if (!load.loaded) {
    std::fprintf(stderr, "labsetup: could not load the module file %s: %s\n", path.c_str(), load.reason.c_str());
    return false;
  }
  g_nAppType = util::kModuleIdentified;
  return true;
}

// What an administrator does in the SNMP settings dialog for the host:
// picks the version and types a lab user's credentials, which the dialog
// seals into the host's ID file.
int V3Host(const std::vector<std::string>& args) {
  std::optional<HostOptions> o = ParseHost(args);
  if (!o || !store::UsesSnmpV3(o->version) || !o->rest.empty()) return Usage();
  lab::V3User user = LabUser(o->user);
  if (user.name.empty()) return std::fprintf(stderr, "labsetup: no lab user %s\n", o->user.c_str()), 2;
  if (!LoadHost(o->module)) return 1;
  util::LanguageLibrary language;
  if (!language.loaded()) return std::fprintf(stderr, "labsetup: %s\n", util::kLoadFailedText), 1;

  store::SnmpSettingsRecord record;
  store::ComputeLocations(record, util::CurrentHostContext(), language.handle());
  store::V3Credentials credentials;
  credentials.context = store::kGeneratedContext;
  credentials.userName = user.name;
  credentials.authPassword = user.authPassword;
  credentials.privPassword = user.priv.empty() ? "" : user.privPassword;
  credentials.authProtocol = store::AuthProtocolCode(user.auth == "SHA" ? 1 : 0);
  credentials.privProtocol = store::PrivProtocolCode(user.priv.empty() ? 0 : user.priv == "DES" ? 1 : 2);
  if (record.m_strGeneratedIDFilePath.empty())
    return std::fputs("labsetup: the host has no ID file place (no profile folder)\n", stderr), 1;
  store::CipherLibrary cipher = store::CipherLibrary::ForHost(util::CurrentHostContext(), language.handle());
  std::filesystem::create_directories(std::filesystem::path(record.m_strGeneratedIDFilePath).parent_path());
  if (!cipher.loaded() || !cipher.EncryptIDFile(record.m_strGeneratedIDFilePath, credentials))
    return std::fprintf(stderr, "labsetup: could not write the ID file %s\n", record.m_strGeneratedIDFilePath.c_str()), 1;

  record.m_nSNMPVersion = o->version == 3 ? store::kVersionIndexV3 : store::kVersionIndexBoth;
  record.m_nSNMPV3Option = store::kOptionUserName;
  record.m_strIDFilePath = record.m_strGeneratedIDFilePath;  // what the dialog keeps for typed credentials
  record.m_bBothAllowed = 1;
  const bool stored = store::WriteSettingsRecord(record, util::CurrentHostContext(), language.handle());
  if (!stored) return std::fputs("labsetup: could not store the SNMP settings\n", stderr), 1;
  std::printf("version %d, ID file %s (user %s)\n", o->version, record.m_strGeneratedIDFilePath.c_str(),
              user.name.c_str());
  return 0;
}

int Rtt(const std::vector<std::string>& args) {
  std::optional<HostOptions> o = ParseHost(args);
  if (!o || (o->version != 1 && o->version != 3) || o->rest.empty()) return Usage();
  const std::vector<std::string>& addresses = o->rest;
  if (!LoadHost(o->module)) return 1;
  util::LanguageLibrary language;
  if (!language.loaded()) return std::fprintf(stderr, "labsetup: %s\n", util::kLoadFailedText), 1;

  store::V3Credentials credentials;
  if (o->version == 3) {
    CSNMPRegistry settings(util::CurrentHostContext());
    store::CipherLibrary cipher = store::CipherLibrary::ForHost(util::CurrentHostContext(), language.handle());
    if (!cipher.loaded() || !cipher.DecryptIDFile(settings.IdFilePath(), credentials))
      return std::fputs("labsetup: the host's ID file could not be read (run v3-host first)\n", stderr), 1;
  }
  int timeout = store::ReadRequestTimeout(g_nAppType, LDDM::GetDiscoveryModule(), language.handle());
  std::optional<std::string> community = engine::RequestCommunity(g_nAppType, LDDM::GetDiscoveryModule(), g_strCommunityName);

  // The GETs exactly as a discovery's identification sends them, each timed.
  std::vector<double> times;
  int gets = 0;
  std::string address;
  engine::SnmpGet get = [&](const std::string& oid) {
    ++gets;
    CDevSnmp request(oid.c_str(), timeout, address.c_str(), o->version);
    if (o->version == 3)
      request.PopulateV3Parameters("", credentials.privPassword.c_str(), credentials.userName.c_str(),
                                   credentials.authPassword.c_str(), credentials.context.c_str(), "", 3,
                                   store::SecurityLevelOf(credentials.privProtocol), 1,
                                   credentials.authProtocol, credentials.privProtocol);
    if (community) request.SetReadCommunity(community->c_str());
    auto start = std::chrono::steady_clock::now();
    std::optional<std::string> value = request.Get();
    times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    return value;
  };
  engine::IdentifyContext context;
  context.appType = g_nAppType;
  LDDM::CDiscoveryModule* module = LDDM::GetDiscoveryModule();
  module->Products.ApplyDefaultChecks();
  context.products = &module->Products;
  context.texts = engine::ModelTexts::FromLanguage(language.handle());
  for (const std::string& each : addresses) {
    address = each;
    if (!engine::IdentifyDevice(get, context))
      return std::fprintf(stderr, "labsetup: the host does not admit the device at %s\n", each.c_str()), 1;
  }
  const int count = static_cast<int>(addresses.size());
  std::sort(times.begin(), times.end());
  std::printf("gets_per_device %d get_median_ms %.3f request_timeout_s %d\n", gets / count,
              times[times.size() / 2] * 1000, timeout);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) return Usage();
  if (args[0] == "up") return Up(args);
  if (args[0] == "v3-host") return V3Host(args);
  if (args[0] == "rtt") return Rtt(args);
  return Usage();
}
