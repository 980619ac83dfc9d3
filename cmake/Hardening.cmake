# SPDX-License-Identifier: Apache-2.0
# Hardening of optimised builds, as Debian's packaging has it: the stack
# protector, fortified C library calls, and full RELRO with every symbol
# bound at load time. Debug builds (the sanitizer and fuzz presets among
# them) keep plain flags: FORTIFY needs optimisation, and the sanitizers
# check those calls themselves. Flags that the caller's own compiler flags
# already set (dpkg-buildflags) are not added twice. ELF platforms only.
option(DISCOVERY_HARDENING "Harden optimised builds: stack protector, FORTIFY, full RELRO" ON)

set(DISCOVERY_HARDENED OFF)
if(DISCOVERY_HARDENING AND NOT WIN32 AND CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$")
  set(DISCOVERY_HARDENED ON)
  if(NOT CMAKE_CXX_FLAGS MATCHES "-fstack-protector")
    add_compile_options(-fstack-protector-strong)
  endif()
  if(NOT CMAKE_CXX_FLAGS MATCHES "_FORTIFY_SOURCE")
    add_compile_definitions(_FORTIFY_SOURCE=2)
  endif()
  add_link_options(LINKER:-z,relro LINKER:-z,now)
endif()
