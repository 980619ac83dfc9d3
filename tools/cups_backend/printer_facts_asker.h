// SPDX-License-Identifier: Apache-2.0
// One thread that asks the printer facts (printer_facts.h) of many devices
// at once: each device's GETs go one after the other, as PrinterFactsChain
// orders them, while the GETs of all devices overlap (snmp::OverlappedGets).
// The discovery's query threads hand a device over and go on at once, so a
// slow or lossy device never holds up the identification of the others.
// Thread-safe: any thread may call Ask.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/sockets.h"
#include "snmp/overlapped_gets.h"
#include "snmp/v3_engine_cache.h"
#include "tools/cups_backend/printer_facts.h"

namespace tool {

class PrinterFactsAsker {
 public:
  using Done = std::function<void(const PrinterFacts& facts)>;

  PrinterFactsAsker();
  ~PrinterFactsAsker();  // Stop()
  PrinterFactsAsker(const PrinterFactsAsker&) = delete;
  PrinterFactsAsker& operator=(const PrinterFactsAsker&) = delete;

  // Asks one device's facts with GETs of `request`'s settings (its OID is
  // replaced by each GET's own). `done` runs once: on the asker's thread
  // with the whole facts, or, cut short, in Stop (or in Ask itself after
  // Stop) with what was known by then.
  void Ask(snmp::SnmpGetRequest request, Done done);
  // Ends the thread and abandons the GETs in flight; the devices still
  // pending get their `done` here, with what was known of them.
  void Stop();

 private:
  struct Device;
  void Loop();
  void Next(Device& device);
  // Takes the devices handed over since the last call; false once stopping.
  bool TakeNew(std::vector<std::unique_ptr<Device>>& into);

  snmp::V3EngineCache engines_;
  snmp::OverlappedGets* gets_ = nullptr;          // the asker's thread's, while it runs
  std::vector<std::unique_ptr<Device>> pending_;  // the asker's thread only, until it ended

  std::mutex mutex_;
  std::vector<std::unique_ptr<Device>> handedOver_;
  std::unique_ptr<platform::WakeSignal> wake_;  // raised on a hand-over or Stop; replaced once seen
  bool raised_ = false;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace tool
