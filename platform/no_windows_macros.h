// SPDX-License-Identifier: Apache-2.0
// Undefines the macros of the Windows headers that would rename names the
// platform interface declares as functions and constants of its own
// (LoadLibrary, RegOpenKeyEx, ERROR_SUCCESS, HKEY_CURRENT_USER, MB_OK ...).
// platform/win_types.h includes it first, so that an interface header read
// after a library that brings <windows.h> (Net-SNMP does on Windows) keeps
// its names; without that header (Linux) it changes nothing. It has no
// include guard on purpose: each inclusion undefines them again.

// Functions of the interface.
#undef LoadLibrary
#undef LoadString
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
