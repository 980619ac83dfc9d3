# discovery_warnings: the warning set every target of the project builds with.
add_library(discovery_warnings INTERFACE)
target_compile_options(discovery_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow=local -Wnon-virtual-dtor -Wno-unused-parameter)
if(DISCOVERY_WERROR)
  target_compile_options(discovery_warnings INTERFACE -Werror)
endif()
