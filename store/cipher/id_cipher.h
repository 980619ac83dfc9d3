// SPDX-License-Identifier: Apache-2.0
// The two functions of the cipher library (libDSCCIPHER.so), which writes and
// reads SNMPv3 credential (ID) files. Callers load the library at run time
// and look the functions up by these names.
//
// EncryptIDFile writes the ID file at `path` (created or replaced, mode 0600)
// from the NUL-terminated texts and the two protocol codes; `reserved` points
// to an integer holding 0. Each text may hold at most 255 characters; a longer
// one makes the call fail rather than store a value that could not be read
// back whole. Non-zero means success.
//
// DecryptIDFile reads the ID file at `path` into the caller's buffers (each at
// least 256 bytes: at most 255 characters and a NUL are written into each) and
// the two integers. Non-zero means success; on failure nothing is written.
//
// The key both functions use is described in key_file.h.
#pragma once

extern "C" {

using EncryptIDFileFunction = unsigned char (*)(char* path, const char* context, const char* userName,
                                                const char* authPassword, const char* privPassword,
                                                int* authProtocol, int* privProtocol, int* reserved);
using DecryptIDFileFunction = unsigned char (*)(const char* path, char* context, char* userName,
                                                char* authPassword, char* privPassword, int* authProtocol,
                                                int* privProtocol);

}  // extern "C"

namespace store::cipher {

constexpr const char* kEncryptSymbol = "EncryptIDFile";
constexpr const char* kDecryptSymbol = "DecryptIDFile";
// Longest text of a credential set, without the terminating NUL.
constexpr int kMaxTextLength = 255;

}  // namespace store::cipher
