// SPDX-License-Identifier: Apache-2.0
// The user the backend does its work as. The package installs the backend
// so that only root may execute it (mode 0744), so CUPS starts it as root;
// before anything else it becomes lp with lp's groups from the group
// database. cupsd itself would run a backend as lp with no group but lp,
// and the machine key and the ID files it seals are readable by the group
// "discovery" (of which the packages make lp a member), not by group lp,
// whose members may read every spooled job. Started as any other user, it
// stays that user.
#pragma once

#include <string>

namespace tool {

constexpr const char* kBackendUser = "lp";

// Becomes kBackendUser with its groups when running as root; true when done
// or not needed, else false with the reason.
bool BecomeBackendUser(std::string& whyNot);

}  // namespace tool
