// SPDX-License-Identifier: Apache-2.0
// A discovery session's run state machine and its worker threads.
#include "engine/discovery_session.h"

namespace engine {

DiscoverySession::DiscoverySession() = default;

// Destroying the worker in the body ends its threads while the state they read still exists.
DiscoverySession::~DiscoverySession() { worker_.reset(); }

void DiscoverySession::StartWorker(RunPlan plan, DiscoverySink& sink, const WorkerBackend& backend) {
  worker_.reset();
  plan_ = std::make_unique<const RunPlan>(std::move(plan));
  worker_ = std::make_unique<DiscoveryWorker>(*plan_, sink, backend);
  worker_->Start();
}

bool DiscoverySession::StopWorker() {
  if (!worker_) return false;
  worker_->Stop();
  return true;
}

void DiscoverySession::AwaitWorker() {
  if (worker_) worker_->Wait();
}

std::vector<DiscoveredAddress> DiscoverySession::TakeFoundAddresses() {
  return worker_ ? worker_->TakeFoundAddresses() : std::vector<DiscoveredAddress>{};
}

std::vector<DiscoveredAddress> DiscoverySession::FoundAddresses() const {
  return worker_ ? worker_->FoundAddresses() : std::vector<DiscoveredAddress>{};
}

bool DiscoverySession::EndRun() {
  const bool wasDiscovering = discovering_;
  discovering_ = false;
  return wasDiscovering;
}

}  // namespace engine
