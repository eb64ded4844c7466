# Compiles files into the program. include() this file, then
#
#   pravix_embed(<target> <function> <file>...)
#     gives the target a generated source defining
#       bool <function>(const char* name, const char** data, int* size);
#     which finds a file of resources/ by its name (without the folder) and
#     gives its bytes, followed by a zero byte that the size does not count.
#
#   pravix_embed_resources(<target> <function> TYPE <type> [BMP <id>...] FILES <file>...)
#     gives the target a generated source defining void <function>(), which
#     registers each file (a full path) as a resource of that type under the
#     number its file name begins with, for FindResourceA (platform/resource.h).
#     The PNG files whose ids are listed after BMP become 32-bit BMP files.
#
# Both are written by one small program, resource_pack, built first; a source
# is made again only when one of its files changes.

if(NOT TARGET resource_pack)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(PRAVIX_PACK_CAIRO REQUIRED IMPORTED_TARGET cairo)
  add_executable(resource_pack ${CMAKE_CURRENT_LIST_DIR}/resource_pack.cpp)
  target_link_libraries(resource_pack PRIVATE PkgConfig::PRAVIX_PACK_CAIRO)
endif()

# _pravix_resource_pack(<target> <output> <form> <function> [<type> [--bmp <id>...]] FILES <file>...)
function(_pravix_resource_pack target output)
  cmake_parse_arguments(RP "" "" "FILES" ${ARGN})
  add_custom_command(
    OUTPUT "${output}"
    # A build tool: leaks at its exit do not matter under the sanitizers.
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
            $<TARGET_FILE:resource_pack> "${output}" ${RP_UNPARSED_ARGUMENTS} -- ${RP_FILES}
    DEPENDS resource_pack ${RP_FILES}
    COMMENT "Compiling resources into ${target}"
    VERBATIM)
  target_sources(${target} PRIVATE "${output}")
  # Data only: in a unity build it stays a source of its own, so that a
  # changed picture does not recompile the code batched with it.
  set_source_files_properties("${output}" PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()

function(pravix_embed target function)
  set(_files "")
  foreach(_file IN LISTS ARGN)
    list(APPEND _files "${PROJECT_SOURCE_DIR}/resources/${_file}")
  endforeach()
  _pravix_resource_pack(${target} "${CMAKE_CURRENT_BINARY_DIR}/${function}.cpp" lookup ${function} FILES ${_files})
endfunction()

function(pravix_embed_resources target function)
  cmake_parse_arguments(PE "" "TYPE" "BMP;FILES" ${ARGN})
  set(_bmp "")
  if(PE_BMP)
    set(_bmp --bmp ${PE_BMP})
  endif()
  _pravix_resource_pack(${target} "${CMAKE_CURRENT_BINARY_DIR}/${function}.cpp" table ${function} ${PE_TYPE} ${_bmp}
                        FILES ${PE_FILES})
endfunction()
