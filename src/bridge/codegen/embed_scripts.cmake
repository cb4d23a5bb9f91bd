# Script mode (cmake -P): writes a C++ source that holds page scripts.
# Takes SCRIPTS (the files, in order), FUNCTION (the name of the function in
# bridge/page_scripts.h that returns them) and OUTPUT.
set(entries "")
set(arrays "")
set(index 0)
foreach(file IN LISTS SCRIPTS)
  file(READ ${file} text)
  string(FIND "${text}" ")corvane_js\"" clash)
  if(NOT clash EQUAL -1)
    message(FATAL_ERROR "${file} holds the raw-string delimiter )corvane_js\"")
  endif()
  get_filename_component(name ${file} NAME)
  string(APPEND arrays "constexpr char kScript${index}[] = R\"corvane_js(${text})corvane_js\";\n")
  string(APPEND entries "    {\"${name}\", {kScript${index}, sizeof kScript${index} - 1}},\n")
  math(EXPR index "${index} + 1")
endforeach()
set(content "// Generated from src/bridge/js/ at build time; do not edit.
#include \"bridge/page_scripts.h\"

namespace corvane::bridge {
namespace {

${arrays}
constexpr PageScriptSource kSources[] = {
${entries}};

}  // namespace

std::span<const PageScriptSource> ${FUNCTION}() { return kSources; }

}  // namespace corvane::bridge
")
# Rewritten only when different, so an unchanged script set rebuilds nothing.
if(EXISTS ${OUTPUT})
  file(READ ${OUTPUT} previous)
  if(previous STREQUAL content)
    return()
  endif()
endif()
file(WRITE ${OUTPUT} "${content}")
