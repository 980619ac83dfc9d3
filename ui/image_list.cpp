// SPDX-License-Identifier: Apache-2.0
// The process-wide image lists.
#include "ui/image_list.h"

#include <map>
#include <mutex>
#include <tuple>

namespace ui {

ImageList ImageList::Bundled(const std::string& name, Size imageSize, Colour maskColour) {
  using Key = std::tuple<std::string, int, int, int, int, int>;
  static std::mutex mutex;
  // Kept to the end of the process and never destroyed: a host may end its
  // toolkit (Qt's application) before static objects go.
  static auto* const lists = new std::map<Key, ImageList>();
  const Key key{name, imageSize.width, imageSize.height, maskColour.red, maskColour.green, maskColour.blue};
  const std::lock_guard<std::mutex> lock(mutex);
  auto found = lists->find(key);
  if (found == lists->end()) found = lists->emplace(key, CutBundled(name, imageSize, maskColour)).first;
  return found->second;
}

}  // namespace ui
