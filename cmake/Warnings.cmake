# SPDX-License-Identifier: Apache-2.0
# discovery_warnings: the warning set every target of the project builds with.
add_library(discovery_warnings INTERFACE)
target_compile_options(discovery_warnings INTERFACE -Wall -Wextra -Wpedantic -Wnon-virtual-dtor -Wno-unused-parameter)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  target_compile_options(discovery_warnings INTERFACE -Wshadow=local)
endif()
if(DISCOVERY_WERROR)
  target_compile_options(discovery_warnings INTERFACE -Werror)
endif()
