# SPDX-License-Identifier: Apache-2.0
# discovery_language_library(TARGET target NAME name TABLE file [NAMED] [OUTPUT_DIRECTORY dir])
# Builds the language library lib<name>.so (loaded by hosts as "<name>.dll")
# from a language table: NUMBER<TAB>TEXT lines, or NUMBER<TAB>NAME<TAB>TEXT
# with NAMED; see generate_language_table.cpp. On Windows it is <name>.dll,
# a resource-only DLL (no code, no entry point) with the table as its
# STRINGTABLE, compiled by windres from a resource script generated at build
# time. The library lands in <build>/bin unless OUTPUT_DIRECTORY says
# otherwise.
function(discovery_language_library)
  cmake_parse_arguments(ARG "NAMED" "TARGET;NAME;TABLE;OUTPUT_DIRECTORY" "" ${ARGN})
  if(NOT ARG_TARGET OR NOT ARG_NAME OR NOT ARG_TABLE)
    message(FATAL_ERROR "discovery_language_library needs TARGET, NAME and TABLE")
  endif()
  get_filename_component(table ${ARG_TABLE} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  set(format)
  if(ARG_NAMED)
    set(format --named)
  endif()
  if(WIN32)
    set(source ${CMAKE_CURRENT_BINARY_DIR}/${ARG_TARGET}_strings.rc)
    list(APPEND format --rc)
  else()
    set(source ${CMAKE_CURRENT_BINARY_DIR}/${ARG_TARGET}_strings.cpp)
  endif()
  add_custom_command(OUTPUT ${source}
    COMMAND discovery_generate_language_table ${format} ${table} ${source}
    DEPENDS discovery_generate_language_table ${table}
    COMMENT "Language table ${ARG_NAME} from ${ARG_TABLE}"
    VERBATIM)
  add_library(${ARG_TARGET} SHARED ${source})
  set_target_properties(${ARG_TARGET} PROPERTIES OUTPUT_NAME ${ARG_NAME} AUTOMOC OFF)
  if(WIN32)
    # The host loads "<name>.dll": no "lib" prefix, no import library, and
    # nothing linked in but the resources (entry point address 0).
    set_target_properties(${ARG_TARGET} PROPERTIES PREFIX "" IMPORT_PREFIX "" LINKER_LANGUAGE C)
    target_link_options(${ARG_TARGET} PRIVATE -nostdlib -Wl,-e,0)
    if(ARG_OUTPUT_DIRECTORY)
      set_target_properties(${ARG_TARGET} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${ARG_OUTPUT_DIRECTORY})
    endif()
    return()
  endif()
  if(ARG_OUTPUT_DIRECTORY)
    set_target_properties(${ARG_TARGET} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${ARG_OUTPUT_DIRECTORY})
  endif()
  target_link_libraries(${ARG_TARGET} PRIVATE discovery_warnings)
endfunction()

# discovery_string_ids(TARGET target TABLE file HEADER path)
# Generates, at build time, the header of string IDs of a named language
# table as <build>/generated/<path>, and the interface library `target` that
# puts it on the include path and builds it before anything that links it.
function(discovery_string_ids)
  cmake_parse_arguments(ARG "" "TARGET;TABLE;HEADER" "" ${ARGN})
  if(NOT ARG_TARGET OR NOT ARG_TABLE OR NOT ARG_HEADER)
    message(FATAL_ERROR "discovery_string_ids needs TARGET, TABLE and HEADER")
  endif()
  get_filename_component(table ${ARG_TABLE} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  set(include_dir ${CMAKE_BINARY_DIR}/generated)
  set(header ${include_dir}/${ARG_HEADER})
  get_filename_component(header_dir ${header} DIRECTORY)
  add_custom_command(OUTPUT ${header}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${header_dir}
    COMMAND discovery_generate_language_table --ids ${table} ${header}
    DEPENDS discovery_generate_language_table ${table}
    COMMENT "String IDs ${ARG_HEADER} from ${ARG_TABLE}"
    VERBATIM)
  add_custom_target(${ARG_TARGET}_header DEPENDS ${header})
  add_library(${ARG_TARGET} INTERFACE)
  target_include_directories(${ARG_TARGET} INTERFACE ${include_dir})
  add_dependencies(${ARG_TARGET} ${ARG_TARGET}_header)
endfunction()
