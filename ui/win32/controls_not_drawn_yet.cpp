// SPDX-License-Identifier: Apache-2.0
// The parts of the toolkit that the Win32 backend does not draw yet: each
// does nothing (or reports nothing there), so that the dialogs link and run
// without these controls. Each moves to its own file as it is built.
#include <string>

#include "ui/dialog_base.h"

namespace ui {


}  // namespace ui
