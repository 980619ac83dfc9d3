# SPDX-License-Identifier: Apache-2.0
# discovery_library(NAME [DEPS lib...] [SOURCES_GLOB pattern...])
# A static subsystem library made of every .cpp file in the calling folder
# (or the given patterns), linked into libDiscovery.so and the tools. A folder
# that has no sources yet yields an interface library, so that the targets
# above it configure all the same.
function(discovery_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;SOURCES_GLOB" ${ARGN})
  if(NOT ARG_SOURCES_GLOB)
    set(ARG_SOURCES_GLOB ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${ARG_SOURCES_GLOB})
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE discovery_warnings)
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# discovery_runtime_dependencies(target [extra...])
# Builds, before `target`, what the product loads at run time from beside
# itself: the language, cipher and SNMPv3 support libraries and the help
# pages (those this build declares), and any `extra` targets.
function(discovery_runtime_dependencies target)
  foreach(needed DSCLANG DSCCIPHER DSCSNMPV3 discovery_help_pages ${ARGN})
    if(TARGET ${needed})
      add_dependencies(${target} ${needed})
    endif()
  endforeach()
endfunction()
