// SPDX-License-Identifier: Apache-2.0
// The trace hook. Every line carries "[NEW_DISCOVERY] ". Silent by default;
// DISCOVERY_TRACE=stderr sends it to stderr, DISCOVERY_TRACE=/path/file
// appends to that file. Callers never pass a password.
#pragma once

namespace platform {

#if defined(__GNUC__)
__attribute__((format(printf, 1, 2)))
#endif
void Trace(const char* format, ...);

bool TraceEnabled();

}  // namespace platform
