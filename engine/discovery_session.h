// SPDX-License-Identifier: Apache-2.0
// The state of one discovery session apart from any window: what a front end
// that lets a user run discoveries one after the other (the discovery
// dialog, which holds one) keeps while it is open. It is the scope and
// families the user edits between runs, the state machine of the runs
// (idle, discovering, idle again), the plan of the run in progress with its
// worker threads, and what the session saved when it opened so that Cancel
// can put it back.
//
// Runs are numbered: the end report of a run that has since been stopped or
// followed by another carries an old number and is ignored, so the front
// end's completion runs once per run.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/discovery_sink.h"
#include "engine/run_plan.h"
#include "engine/run_state.h"
#include "engine/worker.h"
#include "store/id_file.h"

namespace engine {

class DiscoverySession : public DiscoveryRunState {
 public:
  DiscoverySession();
  // Ends a run still going (waiting for its threads).
  ~DiscoverySession();
  DiscoverySession(const DiscoverySession&) = delete;
  DiscoverySession& operator=(const DiscoverySession&) = delete;

  // Saved when the session opened, put back by Cancel.
  std::string m_strCommunityAtOpen;
  struct SavedV3 {
    store::V3Credentials credentials;
    std::string path;
  } m_savedV3;
  bool m_bV3Saved = false;  // the host ID file existed and was read at opening

  bool m_bAdvancedUsed = false;         // the settings exchange was confirmed once
  std::uint8_t m_bIdFileUnchanged = 0;  // the last v3 manual entry found the checkpoint's credentials

  // Enters Discovering and numbers the new run; returns its number, which
  // the caller's sink tags its reports with. Then StartWorker starts the
  // threads of `plan` (PlanRun), reporting to `sink`, after the threads of
  // an earlier run have ended. The session keeps the plan until the next
  // run: the threads read it, and nothing changes it.
  int BeginRun() {
    discovering_ = true;
    return ++run_;
  }
  void StartWorker(RunPlan plan, DiscoverySink& sink, const WorkerBackend& backend);
  // Ends the threads of the run in progress and waits for them; false when
  // no run has started yet.
  bool StopWorker();
  // Waits for the threads of a run that reported its end by itself: they
  // only return after that report, and once they have, nothing of the run
  // touches the state any more (the completion may reset it). Never call it
  // from one of the run's threads.
  void AwaitWorker();
  // Leaves Discovering; true when a run was in progress.
  bool EndRun();
  // True from BeginRun until EndRun.
  bool IsDiscovering() const { return discovering_; }
  // True when an end report of run `run` belongs to the run in progress.
  bool IsCurrentRun(int run) const { return run == run_ && discovering_; }

  // The plan of the latest run (null before the first).
  const RunPlan* Plan() const { return plan_.get(); }
  // The found addresses of the latest run (see DiscoveryWorker).
  std::vector<DiscoveredAddress> TakeFoundAddresses();
  std::vector<DiscoveredAddress> FoundAddresses() const;
  // Where the queries of the run in progress report (DiscoveryWorker::Reports);
  // only while a run has started.
  DiscoverySink& RunReports() { return worker_->Reports(); }

 private:
  std::unique_ptr<const RunPlan> plan_;
  // Declared after the plan it reads: destroyed (and its threads ended) first.
  std::unique_ptr<DiscoveryWorker> worker_;
  int run_ = 0;
  bool discovering_ = false;
};

}  // namespace engine
