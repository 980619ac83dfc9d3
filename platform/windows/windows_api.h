// SPDX-License-Identifier: Apache-2.0
// <windows.h> (and the few other system headers used) for the Windows implementations of the platform services. The
// Windows headers define as macros many names that the platform interface
// declares as functions and constants of its own (LoadLibrary, RegOpenKeyEx,
// ERROR_SUCCESS, HKEY_CURRENT_USER, MB_OK ...); they are undefined here, so
// that the interface's names keep their meaning in every file that includes
// this one, in any order. Code here calls the wide ("W") functions by their
// full names; the constants of the interface carry the Windows values.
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

// Functions of the interface.
#undef LoadLibrary
#undef MessageBox
#undef ExpandEnvironmentStrings
#undef GetPrivateProfileString
#undef GetPrivateProfileInt
#undef GetPrivateProfileSectionNames
#undef WritePrivateProfileString
#undef RegOpenKeyEx
#undef RegCreateKeyEx
#undef RegQueryValueEx
#undef RegSetValueEx
#undef RegEnumValue
#undef RegDeleteValue
#undef GetPrinterData
// Constants of the interface (platform/win_types.h, registry.h, message_box.h).
#undef ERROR_SUCCESS
#undef ERROR_FILE_NOT_FOUND
#undef ERROR_ACCESS_DENIED
#undef ERROR_INVALID_HANDLE
#undef ERROR_OUTOFMEMORY
#undef ERROR_INVALID_PARAMETER
#undef ERROR_ALREADY_EXISTS
#undef ERROR_MORE_DATA
#undef ERROR_NO_MORE_ITEMS
#undef ERROR_BADDB
#undef ERROR_BADKEY
#undef ERROR_CANTREAD
#undef ERROR_CANTWRITE
#undef RPC_S_SERVER_UNAVAILABLE
#undef ERROR_UNSUPPORTED_TYPE
#undef HKEY_CURRENT_USER
#undef HKEY_LOCAL_MACHINE
#undef REG_NONE
#undef REG_SZ
#undef REG_DWORD
#undef MB_OK
#undef MB_OKCANCEL
#undef MB_YESNO
#undef MB_ICONERROR
#undef MB_ICONQUESTION
#undef MB_ICONWARNING
#undef MB_ICONINFORMATION
#undef IDOK
#undef IDCANCEL
#undef IDYES
#undef IDNO

// The interface's own values of the names undefined above.
#include "platform/win_types.h"
