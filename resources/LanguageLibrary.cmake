# discovery_language_library(TARGET target NAME name TABLE file [OUTPUT_DIRECTORY dir])
# Builds the language library lib<name>.so (loaded by hosts as "<name>.dll")
# from a language table: NUMBER<TAB>TEXT lines, see generate_language_table.cpp.
# The library lands in <build>/bin unless OUTPUT_DIRECTORY says otherwise.
function(discovery_language_library)
  cmake_parse_arguments(ARG "" "TARGET;NAME;TABLE;OUTPUT_DIRECTORY" "" ${ARGN})
  if(NOT ARG_TARGET OR NOT ARG_NAME OR NOT ARG_TABLE)
    message(FATAL_ERROR "discovery_language_library needs TARGET, NAME and TABLE")
  endif()
  get_filename_component(table ${ARG_TABLE} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  set(source ${CMAKE_CURRENT_BINARY_DIR}/${ARG_TARGET}_strings.cpp)
  add_custom_command(OUTPUT ${source}
    COMMAND discovery_generate_language_table ${table} ${source}
    DEPENDS discovery_generate_language_table ${table}
    COMMENT "Language table ${ARG_NAME} from ${ARG_TABLE}"
    VERBATIM)
  add_library(${ARG_TARGET} SHARED ${source})
  set_target_properties(${ARG_TARGET} PROPERTIES OUTPUT_NAME ${ARG_NAME} AUTOMOC OFF)
  if(ARG_OUTPUT_DIRECTORY)
    set_target_properties(${ARG_TARGET} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${ARG_OUTPUT_DIRECTORY})
  endif()
  target_link_libraries(${ARG_TARGET} PRIVATE discovery_warnings)
endfunction()
