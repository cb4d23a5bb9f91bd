# Script mode (cmake -P): writes the C++ source of the built-in asset table.
# Takes KEYS and FILES (parallel lists: asset path, compressed file), OUTPUT,
# and FUNCTION: the name of the function returning the table.
list(LENGTH KEYS count)
math(EXPR last "${count} - 1")
set(arrays "")
set(entries "")
foreach(i RANGE 0 ${last})
  list(GET KEYS ${i} key)
  list(GET FILES ${i} file)
  file(READ ${file} hex HEX)
  string(LENGTH "${hex}" hex_length)
  if(hex_length EQUAL 0)
    message(FATAL_ERROR "built-in asset ${key} compressed to nothing")
  endif()
  # Sixteen bytes a line.
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(REGEX REPLACE "((0x..,){16})" "\\1\n    " bytes "${bytes}")
  string(APPEND arrays "constexpr unsigned char kAsset${i}[] = {\n    ${bytes}\n};\n")
  string(APPEND entries "    {\"${key}\", {kAsset${i}, sizeof kAsset${i}}},\n")
endforeach()
set(content "// Generated at build time from built-in web assets; do not edit.
#include \"settings/assets.h\"

namespace corvane::settings {
namespace {

${arrays}
constexpr StoredAsset kStoredAssets[] = {
${entries}};

}  // namespace

std::span<const StoredAsset> ${FUNCTION}() { return kStoredAssets; }

}  // namespace corvane::settings
")
# Rewrite only on change so that dependants are not rebuilt for nothing.
file(CONFIGURE OUTPUT ${OUTPUT} CONTENT "${content}" @ONLY)
