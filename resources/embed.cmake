# Writes a C++ source holding resource files as byte arrays, for platforms whose binaries have no
# resource section of their own.
#   cmake -DOUTPUT=file.cpp -DRESOURCES="TYPE:ID:PATH|..." -P embed.cmake
string(REPLACE "|" ";" RESOURCES "${RESOURCES}")
set(body "")
set(table "")
set(index 0)
foreach(entry IN LISTS RESOURCES)
  string(REGEX MATCH "^([^:]+):([0-9]+):(.+)$" matched "${entry}")
  if(NOT matched)
    message(FATAL_ERROR "bad resource entry: ${entry}")
  endif()
  set(type "${CMAKE_MATCH_1}")
  set(id "${CMAKE_MATCH_2}")
  set(path "${CMAKE_MATCH_3}")
  file(READ "${path}" hex HEX)
  file(SIZE "${path}" size)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(APPEND body "const unsigned char resource${index}[] = {${bytes}};\n")
  string(APPEND table "    {\"${type}\", ${id}, resource${index}, ${size}},\n")
  math(EXPR index "${index} + 1")
endforeach()
file(WRITE "${OUTPUT}.tmp"
"// Generated from the files in resources/: do not edit.
#include \"platform/os/linux/EmbeddedResource.h\"

namespace {
${body}}  // namespace

extern const EmbeddedResource kEmbeddedResources[] = {
${table}};
extern const int kEmbeddedResourceCount = ${index};
")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
