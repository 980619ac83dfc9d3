// SPDX-License-Identifier: Apache-2.0
// Layout 15010: the discovery dialog (332 x 295 dialog units).
#include "dialogs/discovery/discovery_layout.h"

#include "resources/string_ids.h"

namespace discovery_dialog {

using ui::ControlKind;
namespace st = ui::style;

// The template is built on the first call, and later calls return the same object.
const ui::DialogTemplate& DiscoveryTemplate() {
  // Rectangles are x, y, width, height in dialog units: Help ends at 267 + 59 = 326 of 332 across
  // and 277 + 13 = 290 of 295 down. OK starts disabled until a row's query ends or a run leaves
  // rows. The animation mark stays hidden because only its top left corner is used, as the place
  // where frames are painted.
  static const ui::DialogTemplate layout{
      15010, strings::kDiscoveryTitle, "Network Device Discovery", 332, 295, "MS Shell Dlg", 8,
      {
          {ControlKind::ListView, kIdDeviceList, {8, 8, 319, 175}, st::SingleSelection | st::ShowSelectionAlways | st::Border, 0, ""},
          {ControlKind::StaticText, kIdAnimationMark, {14, 193, 32, 32}, st::Hidden, 0, ""},
          {ControlKind::StaticText, kIdStatus, {66, 192, 125, 34}, 0, strings::kStatusPreparing, ""},
          {ControlKind::Button, kIdStartStop, {236, 198, 90, 13}, 0, strings::kStart, "&Start"},
          {ControlKind::Button, kIdAdvanced, {236, 216, 90, 13}, 0, strings::kAdvanced, "&Advanced..."},
          {ControlKind::Button, kIdManualSelection, {236, 240, 90, 13}, 0, strings::kManualSelection, "&Manual Selection"},
          {ControlKind::StaticText, kIdLinkCaption, {7, 247, 132, 10}, 0, strings::kDeviceWebPageLabel, ""},
          {ControlKind::LinkStatic, kIdDeviceLink, {7, 258, 319, 8}, st::NoPrefix, 0, ""},
          {ControlKind::EtchedLine, kIdSeparator, {7, 272, 319, 1}, 0, 0, ""},
          {ControlKind::DefaultButton, kIdOk, {131, 277, 59, 13}, st::Disabled, strings::kOk, "OK"},
          {ControlKind::Button, kIdCancel, {199, 277, 59, 13}, 0, strings::kCancel, "Cancel"},
          {ControlKind::Button, kIdHelp, {267, 277, 59, 13}, 0, strings::kHelp, "&Help"},
      }};
  // The reference stays valid after return because the layout is static.
  return layout;
}

}  // namespace discovery_dialog
