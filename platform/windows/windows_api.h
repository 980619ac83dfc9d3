// SPDX-License-Identifier: Apache-2.0
// <windows.h>, and the few other system headers used, for the Windows
// implementations of the platform services. The Windows headers define as
// macros many names that the platform interface declares as functions and
// constants of its own (LoadLibrary, RegOpenKeyEx, ERROR_SUCCESS,
// HKEY_CURRENT_USER, MB_OK ...); platform/no_windows_macros.h undefines
// them after these headers, so that the interface's names keep their
// meaning in every file that includes this one, in any order. Code here
// calls the wide ("W") functions by their full names; the constants of the
// interface carry the Windows values.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// The other system headers that the implementations need, so that the
// names below stay undefined after them too.
#include <aclapi.h>
#include <sddl.h>
#include <userenv.h>
#include <winspool.h>

#include "platform/no_windows_macros.h"

// The interface's own values of the names undefined above.
#include "platform/win_types.h"
