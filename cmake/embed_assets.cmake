# Script mode: turns the asset manifest (lines "name<TAB>file") into a C++
# source holding each file gzip-compressed. Files named twice are stored once.
#   cmake -DMANIFEST=<file> -DOUTPUT=<file.cpp> -DWORK_DIR=<dir> -P embed_assets.cmake
file(STRINGS "${MANIFEST}" lines ENCODING UTF-8)
file(MAKE_DIRECTORY "${WORK_DIR}")

set(blobs "")
set(entries "")
set(count 0)
foreach(line IN LISTS lines)
  string(FIND "${line}" "\t" tab)
  string(SUBSTRING "${line}" 0 ${tab} name)
  math(EXPR from "${tab} + 1")
  string(SUBSTRING "${line}" ${from} -1 path)
  if(NOT EXISTS "${path}")
    message(FATAL_ERROR "asset ${name}: ${path} is missing")
  endif()
  string(SHA1 key "${path}")
  if(NOT DEFINED blob_${key})
    set(blob_${key} "blob${count}")
    set(gz "${WORK_DIR}/${key}.gz")
    file(ARCHIVE_CREATE OUTPUT "${gz}" PATHS "${path}" FORMAT raw COMPRESSION GZip COMPRESSION_LEVEL 9)
    file(READ "${gz}" hex HEX)
    file(REMOVE "${gz}")
    # No modification time in the gzip header: the same files give the same source.
    string(SUBSTRING "${hex}" 0 8 head)
    string(SUBSTRING "${hex}" 16 -1 tail)
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${head}00000000${tail}")
    string(APPEND blobs "const unsigned char blob${count}[] = {${bytes}};\n")
    math(EXPR count "${count} + 1")
  endif()
  set(blob "${blob_${key}}")
  string(APPEND entries "    {\"${name}\", ${blob}, sizeof ${blob}},\n")
endforeach()

set(source "// Made by cmake/embed_assets.cmake from the files under web/; do not edit.
#include \"server/assets.h\"

namespace vantorel {

namespace {
${blobs}
const EmbeddedAsset kAssets[] = {
${entries}};
}  // namespace

std::span<const EmbeddedAsset> EmbeddedAssets() { return kAssets; }

}  // namespace vantorel
")
file(WRITE "${OUTPUT}" "${source}")
