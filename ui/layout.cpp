// SPDX-License-Identifier: Apache-2.0
// Dialog units to pixels, the texts of a layout, and the mnemonic rule of static texts.
#include "ui/layout.h"

#include <cmath>

#include "util/language_library.h"

namespace ui {

// Dividing by 4.0 keeps the fraction for lround, which rounds halves away from zero: 7 units at
// baseX 6 are 10.5, so 11 pixels.
int DialogUnits::toPixelsX(int du) const { return static_cast<int>(std::lround(du * baseX / 4.0)); }
int DialogUnits::toPixelsY(int du) const { return static_cast<int>(std::lround(du * baseY / 8.0)); }

Rect DialogUnits::toPixels(const DuRect& rect) const {
  // Position and size are rounded separately, so a right edge can differ from its own conversion:
  // at baseX 6, x 1 and width 1 end at pixel 4, while toPixelsX(2) is 3.
  return {toPixelsX(rect.x), toPixelsY(rect.y), toPixelsX(rect.width), toPixelsY(rect.height)};
}

std::string LayoutText(int textString, const char* templateText, const util::LanguageLibrary* language) {
  if (textString > 0 && language && language->loaded()) {
    std::string text = language->text(textString);
    if (!text.empty()) return text;
  }
  return templateText ? templateText : "";
}

std::string StripMnemonic(const std::string& text) {
  std::string shown;
  shown.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '&') {
      // A pair is consumed whole, so "&&&x" shows "&x"; a single "&" at the end is dropped.
      if (i + 1 < text.size() && text[i + 1] == '&') {
        shown += '&';
        ++i;
      }
      continue;
    }
    shown += text[i];
  }
  return shown;
}

}  // namespace ui
