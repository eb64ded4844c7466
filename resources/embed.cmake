# Compiles files of resources/ into a library: include() this file and call
#   pravix_embed(<target> <function> <file>...)
# and the target gets a generated source defining
#   bool <function>(const char* name, const char** data, int* size);
# which finds a file by its name (without the folder) and gives its bytes,
# followed by a zero byte that the size does not count. The source is made
# again at build time whenever one of the files changes.
#
# Run as a script (cmake -P) it writes that source:
#   -DOUTPUT=<file.cpp> -DFUNCTION=<name> -DFILES=<file;file...>

if(CMAKE_SCRIPT_MODE_FILE)
  set(_out "// Made from resources/ by resources/embed.cmake when the build runs.\n")
  string(APPEND _out "#include <cstring>\n\nnamespace {\n\n")
  set(_table "")
  set(_index 0)
  foreach(_file IN LISTS FILES)
    file(READ "${_file}" _hex HEX)
    file(SIZE "${_file}" _size)
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," _bytes "${_hex}")
    string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n" _bytes "${_bytes}")
    get_filename_component(_name "${_file}" NAME)
    string(APPEND _out "const unsigned char kFile${_index}[] = {\n${_bytes}0x00};\n\n")
    string(APPEND _table "    {\"${_name}\", kFile${_index}, ${_size}},\n")
    math(EXPR _index "${_index} + 1")
  endforeach()
  string(APPEND _out "struct Entry {\n  const char* name;\n  const unsigned char* data;\n  int size;\n};\n\n")
  string(APPEND _out "const Entry kEntries[] = {\n${_table}};\n\n}  // namespace\n\n")
  string(APPEND _out "bool ${FUNCTION}(const char* name, const char** data, int* size) {\n")
  string(APPEND _out "  for (const Entry& e : kEntries) {\n")
  string(APPEND _out "    if (std::strcmp(e.name, name) == 0) {\n")
  string(APPEND _out "      *data = reinterpret_cast<const char*>(e.data);\n      *size = e.size;\n      return true;\n    }\n  }\n")
  string(APPEND _out "  return false;\n}\n")
  file(WRITE "${OUTPUT}.tmp" "${_out}")
  file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
  file(REMOVE "${OUTPUT}.tmp")
  return()
endif()

function(pravix_embed target function)
  set(_files "")
  foreach(_file IN LISTS ARGN)
    list(APPEND _files "${PROJECT_SOURCE_DIR}/resources/${_file}")
  endforeach()
  set(_output "${CMAKE_CURRENT_BINARY_DIR}/${function}.cpp")
  add_custom_command(
    OUTPUT "${_output}"
    COMMAND ${CMAKE_COMMAND} -DOUTPUT=${_output} -DFUNCTION=${function} "-DFILES=${_files}"
            -P "${PROJECT_SOURCE_DIR}/resources/embed.cmake"
    DEPENDS ${_files} "${PROJECT_SOURCE_DIR}/resources/embed.cmake"
    COMMENT "Compiling resources into ${function}"
    VERBATIM)
  target_sources(${target} PRIVATE "${_output}")
endfunction()
