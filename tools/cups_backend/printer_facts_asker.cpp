// SPDX-License-Identifier: Apache-2.0
// The facts thread of the backend; see printer_facts_asker.h.
#include "tools/cups_backend/printer_facts_asker.h"

#include <algorithm>
#include <chrono>
#include <utility>

namespace tool {

struct PrinterFactsAsker::Device {
  snmp::SnmpGetRequest request;
  Done done;
  PrinterFactsChain chain;
  bool ended = false;
};

PrinterFactsAsker::PrinterFactsAsker() : wake_(std::make_unique<platform::WakeSignal>()) {
  thread_ = std::thread([this] { Loop(); });
}

PrinterFactsAsker::~PrinterFactsAsker() { Stop(); }

void PrinterFactsAsker::Ask(snmp::SnmpGetRequest request, Done done) {
  auto device = std::make_unique<Device>();
  device->request = std::move(request);
  device->done = std::move(done);
  {
    std::lock_guard lock(mutex_);
    if (!stopping_) {
      handedOver_.push_back(std::move(device));
      raised_ = true;
      wake_->Raise();
      return;
    }
  }
  device->done(device->chain.facts());
}

void PrinterFactsAsker::Stop() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    raised_ = true;
    wake_->Raise();
  }
  if (thread_.joinable()) thread_.join();
  // The thread has ended: what it left, and what was handed over after its
  // last look, is abandoned.
  std::vector<std::unique_ptr<Device>> left = std::move(pending_);
  {
    std::lock_guard lock(mutex_);
    for (auto& device : handedOver_) left.push_back(std::move(device));
    handedOver_.clear();
  }
  for (auto& device : left)
    if (!device->ended) device->done(device->chain.facts());
}

bool PrinterFactsAsker::TakeNew(std::vector<std::unique_ptr<Device>>& into) {
  std::lock_guard lock(mutex_);
  if (stopping_) return false;
  for (auto& device : handedOver_) into.push_back(std::move(device));
  handedOver_.clear();
  // The signal stays ready once raised: a fresh one for the next hand-over.
  if (raised_) {
    wake_ = std::make_unique<platform::WakeSignal>();
    raised_ = false;
  }
  return true;
}

void PrinterFactsAsker::Next(Device& device) {
  if (const char* oid = device.chain.NextOid()) {
    device.request.oid = oid;
    gets_->Start(device.request, [this, &device](std::optional<std::string> value) {
      device.chain.Answer(value);
      Next(device);
    });
    return;
  }
  device.ended = true;
  device.done(device.chain.facts());
}

void PrinterFactsAsker::Loop() {
  snmp::OverlappedGets gets(&engines_);
  gets_ = &gets;
  std::vector<std::unique_ptr<Device>> fresh;
  while (TakeNew(fresh)) {
    for (auto& device : fresh) {
      Next(*device);
      pending_.push_back(std::move(device));
    }
    fresh.clear();
    std::erase_if(pending_, [](const std::unique_ptr<Device>& device) { return device->ended; });
    // Only this thread replaces the signal, so its handle stays valid here.
    gets.Poll(std::chrono::seconds(1), wake_->handle());
  }
  gets_ = nullptr;
}

}  // namespace tool
