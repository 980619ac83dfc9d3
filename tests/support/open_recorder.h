// SPDX-License-Identifier: Apache-2.0
// Records what the shell's "open" is asked for (links, help pages) while it
// lives, answering `answer`, so that no browser starts in a test.
#pragma once

#include <string>
#include <vector>

#include "ui/hyperlink.h"

namespace ui_test {

struct OpenRecorder {
  std::vector<std::string> opened;
  bool answer = true;
  ui::OpenUrlFunction previous;
  OpenRecorder() {
    previous = ui::SetOpenUrlHook([this](const std::string& target) {
      opened.push_back(target);
      return answer;
    });
  }
  ~OpenRecorder() { ui::SetOpenUrlHook(previous); }
  OpenRecorder(const OpenRecorder&) = delete;
  OpenRecorder& operator=(const OpenRecorder&) = delete;
};

}  // namespace ui_test
