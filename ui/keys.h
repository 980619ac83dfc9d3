// SPDX-License-Identifier: Apache-2.0
// The keys a dialog's key hook tells apart; every other key is Key::Other.
#pragma once

namespace ui {

enum class Key {
  Other,
  F1,
  Tab,
  Backtab,  // Shift+Tab
  Up,
  Down,
  Left,
  Right,
  Space,
  Return,
  Escape,
};

struct KeyPress {
  Key key = Key::Other;
  bool shift = false;
  bool control = false;
  bool alt = false;
};

}  // namespace ui
