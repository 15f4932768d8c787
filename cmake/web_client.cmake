# The browser client, bundled from web/src by `node web/build.mjs` into the
# build folder; its page and scripts replace the stand-ins under
# web/static in the embedded asset table. Included before src/server.
#   -DVANTOREL_WEB=OFF   embed the stand-ins (a server without its client)
option(VANTOREL_WEB "Bundle the web client and embed it" ON)
if(NOT VANTOREL_WEB)
  return()
endif()

set(_web "${PROJECT_SOURCE_DIR}/web")
set(_without "or configure with -DVANTOREL_WEB=OFF for a server without its client")
find_program(VANTOREL_NODE node)
if(NOT VANTOREL_NODE)
  message(FATAL_ERROR "node is missing: the web client is bundled with Node.js. "
                      "Run ./scripts/deps.sh (or install Debian's nodejs and npm), ${_without}.")
endif()
# A fresh clone has no packages yet: they are installed once, from the lock file.
if(NOT EXISTS "${_web}/node_modules/esbuild/package.json")
  find_program(VANTOREL_NPM npm)
  if(NOT VANTOREL_NPM)
    message(FATAL_ERROR "npm is missing, and web/node_modules with it: install Debian's npm "
                        "and run `(cd web && npm ci)`, ${_without}.")
  endif()
  message(STATUS "Installing the web client's packages (npm ci)")
  execute_process(COMMAND ${VANTOREL_NPM} ci --no-audit --no-fund WORKING_DIRECTORY "${_web}"
                  RESULT_VARIABLE _npm_result)
  if(NOT _npm_result EQUAL 0)
    message(FATAL_ERROR "`npm ci` in web/ failed; run it by hand to see why, ${_without}.")
  endif()
endif()

set(_out "${CMAKE_BINARY_DIR}/web")
set(VANTOREL_INDEX_HTML "${_out}/index.html")
set(VANTOREL_JQ_JS "${_out}/jq.js")
set(VANTOREL_DM_JS "${_out}/dm.js")
set(VANTOREL_EX_JS "${_out}/ex.js")
# Any file under web/src may end up in a bundle; a new file reconfigures.
# The decoder imports the table of the format's numbers from the encoder.
file(GLOB_RECURSE _web_sources CONFIGURE_DEPENDS "${_web}/src/*")
list(APPEND _web_sources "${PROJECT_SOURCE_DIR}/src/convert/encode/format_table.json")
add_custom_command(
  OUTPUT ${VANTOREL_INDEX_HTML} ${VANTOREL_JQ_JS} ${VANTOREL_DM_JS} ${VANTOREL_EX_JS}
  COMMAND ${VANTOREL_NODE} "${_web}/build.mjs" "${_out}"
  DEPENDS ${_web_sources} "${_web}/build.mjs" "${_web}/package-lock.json"
  WORKING_DIRECTORY "${_web}"
  COMMENT "Bundling the web client"
  VERBATIM)
add_custom_target(vantorel_web DEPENDS ${VANTOREL_INDEX_HTML} ${VANTOREL_JQ_JS} ${VANTOREL_DM_JS} ${VANTOREL_EX_JS})
