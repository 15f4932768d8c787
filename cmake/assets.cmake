# The web client files carried inside the server: asset name, then source file.
# The page and the scripts come from variables so that a build of the web
# client can hand its own output in (-DVANTOREL_JQ_JS=..., or set before
# add_subdirectory(src/server)); a target that produces them can be made a
# dependency of vantorel_assets.
set(VANTOREL_WEB_STATIC "${PROJECT_SOURCE_DIR}/web/static")
if(NOT DEFINED VANTOREL_INDEX_HTML)
  set(VANTOREL_INDEX_HTML "${VANTOREL_WEB_STATIC}/index.html")
endif()
if(NOT DEFINED VANTOREL_JQ_JS)
  set(VANTOREL_JQ_JS "${VANTOREL_WEB_STATIC}/jq.js")
endif()
if(NOT DEFINED VANTOREL_DM_JS)
  set(VANTOREL_DM_JS "${VANTOREL_WEB_STATIC}/dm.js")
endif()
if(NOT DEFINED VANTOREL_EX_JS)
  set(VANTOREL_EX_JS "${VANTOREL_WEB_STATIC}/ex.js")
endif()

set(_img "${VANTOREL_WEB_STATIC}/img")
set(_x "×")  # U+00D7, the multiplication sign in the icon names
set(VANTOREL_ASSETS
  "resource/index.html" "${VANTOREL_INDEX_HTML}"
  "resource/jq.js" "${VANTOREL_JQ_JS}"
  "resource/dm.js" "${VANTOREL_DM_JS}"
  "resource/ex.js" "${VANTOREL_EX_JS}"
  "resource/favicon.ico" "${VANTOREL_WEB_STATIC}/favicon.ico"
  "resource/apple-touch-icon.png" "${VANTOREL_WEB_STATIC}/apple-touch-icon.png"
  "resource/apple-touch-icon-precomposed.png" "${VANTOREL_WEB_STATIC}/apple-touch-icon.png"
  "resource/apple-touch-icon72${_x}72.png" "${VANTOREL_WEB_STATIC}/apple-touch-icon72x72.png"
  "resource/apple-touch-icon72${_x}72-precomposed.png" "${VANTOREL_WEB_STATIC}/apple-touch-icon72x72.png"
  "resource/apple-touch-icon114${_x}114.png" "${VANTOREL_WEB_STATIC}/apple-touch-icon114x114.png"
  "resource/apple-touch-icon114${_x}114-precomposed.png" "${VANTOREL_WEB_STATIC}/apple-touch-icon114x114.png"
)
foreach(_pic base.gif empty.gif folder.gif folderopen.gif join.gif joinbottom.gif line.gif
             link.jpeg loading.gif minus.gif minusbottom.gif more.gif nolines_minus.gif
             nolines_plus.gif page.gif plus.gif plusbottom.gif search.gif)
  list(APPEND VANTOREL_ASSETS "resource/static/img/${_pic}" "${_img}/${_pic}")
endforeach()
