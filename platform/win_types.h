// SPDX-License-Identifier: Apache-2.0
// Windows-shaped basic types and status codes used by the platform stand-ins,
// so that the library's steps read like the host-OS calls they replace.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/no_windows_macros.h"

// `constinit` for objects that hold a std::string: GCC evaluates libstdc++'s
// constexpr string at compile time, clang 14 (the fuzz build) cannot, and
// there the objects are initialised dynamically instead.
#if defined(__clang__)
#define DISCOVERY_CONSTINIT_STRING
#else
#define DISCOVERY_CONSTINIT_STRING constinit
#endif

namespace platform {

using DWORD = std::uint32_t;
using LONG = std::int32_t;
using BOOL = int;
using BYTE = std::uint8_t;
using UINT = unsigned int;

// The hosts keep texts (paths, names, device values, settings) in fixed
// buffers of 260 bytes: at most 259 bytes and the NUL. Wherever such a cut
// is observable, it is this one.
inline constexpr std::size_t kTextBufferSize = 260;
inline constexpr std::size_t kMaxTextLength = kTextBufferSize - 1;

// Status codes (the values of the Windows error codes they stand for).
constexpr LONG ERROR_SUCCESS = 0;
constexpr LONG ERROR_FILE_NOT_FOUND = 2;
constexpr LONG ERROR_ACCESS_DENIED = 5;
constexpr LONG ERROR_INVALID_HANDLE = 6;
constexpr LONG ERROR_OUTOFMEMORY = 14;
constexpr LONG ERROR_INVALID_PARAMETER = 87;
constexpr LONG ERROR_ALREADY_EXISTS = 183;
constexpr LONG ERROR_MORE_DATA = 234;
constexpr LONG ERROR_NO_MORE_ITEMS = 259;
constexpr LONG ERROR_BADDB = 1009;      // the hive file is not a usable database
constexpr LONG ERROR_BADKEY = 1010;     // malformed key path
constexpr LONG ERROR_CANTREAD = 1012;   // the hive could not be read (busy, I/O)
constexpr LONG ERROR_CANTWRITE = 1013;  // the hive could not be written
constexpr LONG RPC_S_SERVER_UNAVAILABLE = 1722;  // the print server could not be reached
constexpr LONG ERROR_UNSUPPORTED_TYPE = 1630;  // the value has another type than the one asked for

}  // namespace platform
