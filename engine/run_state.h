// SPDX-License-Identifier: Apache-2.0
// The state of a discovery run that the discovery dialog owns and the two
// worker threads share: the switches and ranges that decide what a run
// searches, the family selection, the SNMPv3 credentials of the run, the ten
// address lists with their final counts and done flags, and the list of
// discovered addresses.
//
// Sharing rules: everything except the worker state (lists, counts, done
// flags) and the found-address list is set before a run starts and only read
// while it runs (the dialog disables every control that would change it).
// The lists lock themselves; a transport's final counts are stored before its
// done flag, with release order, and read after it with acquire order.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "engine/discovered_device.h"
#include "engine/discovery_sink.h"
#include "snmp/address_classes.h"
#include "store/id_file.h"
#include "store/search_scope.h"
#include "store/snmp_settings_store.h"
#include "util/language_library.h"

namespace LDDM {
class CDiscoveryModule;
}  // namespace LDDM

namespace engine {

// The twenty family selection flags, in the order the discovery settings
// dialog exchanges them (controller flags first).
struct FamilySelection {
  bool bSearchQX7735 = false;
  bool bSearchQX7745 = false;
  bool bSearchRM2 = false;
  bool bSearchOlmarn = false;
  bool bSearchDravik = false;
  bool bSearchMarsk = false;
  bool bSearchVelo = false;
  bool bSearchZelvar = false;
  bool bSearch19 = false;
  bool bSearch20 = false;
  bool bSearch21 = false;
  bool bSearch22 = false;
  bool bSearch25 = false;
  bool bSearch26 = false;
  bool bSearch27 = false;
  bool bSearch28 = false;
  bool bSearch29 = false;
  bool bSearch32 = false;
  bool bSearch33 = false;
  bool bSearch34 = false;

  using Flag = bool FamilySelection::*;
  // The twenty flags in exchange order.
  static const std::array<Flag, 20>& ExchangeOrder();
  // The sixteen product-family flags (from bSearchDravik on).
  static const std::array<Flag, 16>& ProductFamilyFlags();
  bool AnyProductFamily() const;
  bool AnyController() const;  // one of the first four
};

// The SNMPv3 credentials of a run, as the cipher library's DecryptIDFile
// returns them, and whether the ID file could be read. Wiped when cleared or
// destroyed.
struct RunCredentials : store::V3Credentials {
  bool bIdValid = false;

  void clear() {
    bIdValid = false;
    V3Credentials::clear();
  }
};

// The address lists of a run and their publication state.
class WorkerLists {
 public:
  // Index of a full list's final count.
  enum FullList { kIpxV1 = 0, kIpxV3, kIpv4V1, kIpv4V3, kIpv6V1, kIpv6V3, kFullListCount };

  GenAddressCollection ipxV1, ipxV3;
  UdpAddressCollection ipv4V1, ipv4V3, ipv4ShortV1, ipv4ShortV3;
  UdpAddressCollection ipv6V1, ipv6V3, ipv6ShortV1, ipv6ShortV3;

  // The full and short lists of a transport and version (short: null for IPX).
  UdpAddressCollection* FullUdpList(Transport transport, int version);
  UdpAddressCollection* ShortUdpList(Transport transport, int version);
  GenAddressCollection* IpxList(int version);
  static FullList FullListOf(Transport transport, int version);

  // Broadcast thread: the final counts of a transport, then its done flag.
  void PublishFinalCount(FullList list, int count);
  void SetDone(Transport transport);
  // Query thread.
  bool IsDone(Transport transport) const;
  int FinalCount(FullList list) const;
  // The merge step makes a grown full list's count the final one.
  void SetFinalCount(FullList list, int count);

  // Empties every list, zeroes the counts, clears the done flags. Only while
  // no worker thread runs.
  void Reset();

 private:
  std::array<std::atomic<int>, kFullListCount> finalCounts_{};
  std::array<std::atomic<bool>, 3> done_{};
};

// Values of DiscoveryRunState::m_bControllerSearch.
constexpr int kControllerSearchOff = 0;
constexpr int kControllerSearchAtStart = 4;  // as the discovery exports set it
constexpr int kControllerSearchOn = 5;       // the first-use defaults, a module host's run

class DiscoveryRunState : public store::SearchScope {
 public:
  DiscoveryRunState();

  // The host: its application type (-1 module-identified), its module
  // configuration (the front end's, null: none; DetectSearchScope and
  // PrepareRun set both from the host context) and the dialog's language
  // library (owned by the caller; null when it could not load).
  std::int32_t m_nAppType = 0;
  LDDM::CDiscoveryModule* m_pModule = nullptr;
  // The process-wide code (g_nAppType) the run was prepared with: the short
  // pass's community rule goes by it.
  std::int32_t m_nProcessAppType = 0;
  util::HLANG m_hLangLib = nullptr;
  // Non-zero while a controller kind is searched for; only zero versus
  // non-zero is ever tested. Callers turn it on with the value that says who
  // did (kControllerSearchAtStart, kControllerSearchOn).
  int m_bControllerSearch = kControllerSearchOff;

  // SNMP versions of the run: 1, 3 or 13 (version 1 work first).
  int nVersionChoice = store::kCodeV1V2c;
  // The community of module-identified hosts for the run's requests, as the
  // run was prepared (the threads read this copy, not the process-wide one).
  std::string m_strCommunity;
  // Only the 3-second short passes of IPv4 and IPv6, no full pass: for a
  // caller that must finish within a few seconds (the CUPS backend).
  bool bShortPassesOnly = false;
  std::string m_szIDFilePath;  // the stored ID file path the credentials came from
  RunCredentials credentials;

  // What the machine offers (local network detection).
  bool bTcpIpAvailable = false;
  bool bIpxAvailable = false;
  bool bIpv4Available = false;
  bool bIpv6Available = false;
  bool bIpv6Os = true;
  IpAddress ipLocalAddress;
  IpAddress ipSubnetMask;

  // What a run searches: the scope (the base record) and the families.
  FamilySelection families;

  // Worker state.
  WorkerLists lists;

  // The found-address list (appended by AddDiscoveredDevice on the query
  // thread, taken by the dialog when it stores "LastDiscovered").
  void AppendFoundAddress(DiscoveredAddress address);
  std::vector<DiscoveredAddress> TakeFoundAddresses();
  std::vector<DiscoveredAddress> FoundAddresses() const;

  // Empties the lists and clears the done flags (start and completion).
  void ResetWorkerState() { lists.Reset(); }

  bool IsModuleIdentified() const { return m_nAppType == -1; }

 private:
  mutable std::mutex foundMutex_;
  std::vector<DiscoveredAddress> found_;
};

}  // namespace engine
