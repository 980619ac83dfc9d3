// SPDX-License-Identifier: Apache-2.0
// The sink's default for the messages of a run.
#include "engine/discovery_sink.h"

#include "platform/message_box.h"

namespace engine {

void DiscoverySink::OnMessage(const std::string& text, const std::string& caption) {
  platform::MessageBox(nullptr, text, caption, platform::MB_OK);
}

}  // namespace engine
