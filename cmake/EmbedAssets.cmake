# Built-in web assets: each file is compressed with the brotli tool at build
# time and the compressed bytes are compiled into the program as a constant
# table keyed by asset path (see src/settings/assets.h). Nothing is fetched.
find_program(CORVANE_BROTLI_TOOL brotli REQUIRED)

# corvane_embed_assets(<target> [FUNCTION <name>] ASSETS <key> <file> [<key> <file>...])
# Adds the generated table source to <target>, defining
# `std::span<const StoredAsset> corvane::settings::<name>()` (built_in_assets
# by default); the file is rebuilt when an asset changes.
function(corvane_embed_assets target)
  cmake_parse_arguments(arg "" "FUNCTION" "ASSETS" ${ARGN})
  if(NOT arg_FUNCTION)
    set(arg_FUNCTION built_in_assets)
  endif()
  list(LENGTH arg_ASSETS count)
  math(EXPR odd "${count} % 2")
  if(count EQUAL 0 OR odd)
    message(FATAL_ERROR "corvane_embed_assets: ASSETS takes pairs of key and file")
  endif()
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/embedded_assets/${target})
  set(keys "")
  set(compressed "")
  math(EXPR last "${count} - 1")
  foreach(i RANGE 0 ${last} 2)
    math(EXPR j "${i} + 1")
    list(GET arg_ASSETS ${i} key)
    list(GET arg_ASSETS ${j} file)
    get_filename_component(file ${file} ABSOLUTE)
    string(MAKE_C_IDENTIFIER "${key}" stem)
    set(out ${dir}/${stem}.br)
    add_custom_command(OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
      COMMAND ${CORVANE_BROTLI_TOOL} --best --force --no-copy-stat -o ${out} ${file}
      DEPENDS ${file}
      COMMENT "Compressing built-in asset ${key}"
      VERBATIM)
    list(APPEND keys ${key})
    list(APPEND compressed ${out})
  endforeach()
  set(source ${dir}/${target}_assets.cpp)
  set(script ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/EmbedAssetsSource.cmake)
  add_custom_command(OUTPUT ${source}
    COMMAND ${CMAKE_COMMAND} "-DKEYS=${keys}" "-DFILES=${compressed}" -DOUTPUT=${source}
            -DFUNCTION=${arg_FUNCTION}
            -P ${script}
    DEPENDS ${compressed} ${script}
    COMMENT "Embedding built-in assets in ${target}"
    VERBATIM)
  target_sources(${target} PRIVATE ${source})
endfunction()
