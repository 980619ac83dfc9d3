// SPDX-License-Identifier: Apache-2.0
// How a discovery run reports to whoever drives it (the discovery dialog,
// the `discovery scan` command, tests). The engine never touches a window:
// rows, progress, messages and the end of a run leave it through this
// interface, so one engine serves every front end.
//
// Threads: every call comes from a worker thread of the run, never from the
// thread that started it. OnPassStarted comes from the broadcast thread, all
// other calls from the query thread, so a sink that only records rows needs
// no lock of its own for them. A sink must not block waiting for the thread
// that started the run (a GUI sink posts queued calls instead), and must not
// call DiscoveryWorker::Stop or Start from inside a callback.
#pragma once

#include <string>
#include <vector>

#include "engine/discovered_device.h"

namespace engine {

enum class Transport { kIpx = 0, kIpv4 = 1, kIpv6 = 2 };

// One broadcast of the schedule.
struct PassInfo {
  Transport transport = Transport::kIpv4;
  int version = 1;          // 1 or 3
  bool shortPass = false;   // the 3-second pass before the full one
  bool sendFailed = false;  // at OnPassFinished: the request could not be sent (no socket, no route)
  // At OnPassFinished: answers the pass's senders owe (a sender answered
  // fewer of the pass's copies than went out); more than 0 shows loss.
  int missedAnswers = 0;
};

// How a run ended.
enum class RunEnd {
  kCompleted,  // the query thread worked through every list
  kStopped,    // DiscoveryWorker::Stop (or destruction) ended it early
};

class DiscoverySink {
 public:
  virtual ~DiscoverySink() = default;

  // A row was appended (rows arrive in query order).
  virtual void OnDeviceAdded(const DiscoveredDevice& device) = 0;
  // The device list should be repainted (after each queried address).
  virtual void OnDeviceListRepaint() {}
  // A broadcast starts (broadcast thread).
  virtual void OnPassStarted(const PassInfo& pass) {}
  // A broadcast has ended: the addresses it added to its list, in the order
  // they answered, and in `pass.sendFailed` whether it went out at all
  // (broadcast thread).
  virtual void OnPassFinished(const PassInfo& pass, const std::vector<std::string>& found) {}
  // An address is about to be queried; `queried` counts it (query thread).
  virtual void OnAddressQueried(const std::string& address, int version, int queried) {}
  // A message the run wants shown (an OK box in a dialog). The engine shows
  // nothing itself: each front end says where its messages go.
  virtual void OnMessage(const std::string& text, const std::string& caption) = 0;
  // The run is over: called exactly once per started run, as the last call
  // of the run, after the broadcast thread has finished its work. This is
  // where the dialog runs its completion.
  virtual void OnRunFinished(RunEnd how) = 0;
};

}  // namespace engine
