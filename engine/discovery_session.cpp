// SPDX-License-Identifier: Apache-2.0
// A discovery session's run state machine and its worker threads.
#include "engine/discovery_session.h"

namespace engine {

DiscoverySession::DiscoverySession() = default;

DiscoverySession::~DiscoverySession() { worker_.reset(); }

void DiscoverySession::StartWorker(DiscoverySink& sink, const WorkerBackend& backend) {
  if (!worker_) worker_ = std::make_unique<DiscoveryWorker>(*this, sink, backend);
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

bool DiscoverySession::EndRun() {
  const bool wasDiscovering = discovering_;
  discovering_ = false;
  return wasDiscovering;
}

}  // namespace engine
