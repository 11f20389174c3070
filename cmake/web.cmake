# ---- The browser page: the converter compiled to WebAssembly, one self-contained nitovka.html ----
# scripts/build-web.sh does the building (emscripten's em++, then node to assemble the page);
# CMake runs it when emscripten and node are installed and otherwise leaves the page out.
option(NITOVKA_WEB "Build the browser page with emscripten when it is installed" ON)
find_program(NITOVKA_EMXX NAMES em++)
find_program(NITOVKA_NODE NAMES node nodejs)
if(NOT NITOVKA_WEB)
  return()
endif()
if(NOT NITOVKA_EMXX OR NOT NITOVKA_NODE)
  message(STATUS "em++ (emscripten) or node not found: the browser page (nitovka.html) is left out")
  return()
endif()

set(NITOVKA_WEB_DIR ${CMAKE_CURRENT_BINARY_DIR}/web)
file(GLOB_RECURSE NITOVKA_WEB_INPUTS CONFIGURE_DEPENDS
  src/base/* src/platform/* src/run/* src/image/* src/colour/* src/stitch/* src/output/*
  src/convert/* src/design/* src/draw/player_page.* src/draw/player_*.js src/draw/*.h
  src/draw/chart_layout.cpp src/draw/pdf_writer.cpp src/draw/true_type.cpp src/draw/chart_fonts.cpp
  src/draw/zlib_stream.cpp
  scripts/chart_font_subset.cpp src/web/* data/threads/*)
add_custom_command(OUTPUT ${NITOVKA_WEB_DIR}/nitovka.html
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/scripts/build-web.sh ${NITOVKA_WEB_DIR}
  DEPENDS ${NITOVKA_WEB_INPUTS} ${CMAKE_CURRENT_SOURCE_DIR}/scripts/build-web.sh
          ${CMAKE_CURRENT_SOURCE_DIR}/scripts/web-page.mjs ${CMAKE_CURRENT_SOURCE_DIR}/cmake/embed.cmake
          ${CMAKE_CURRENT_SOURCE_DIR}/THIRD_PARTY.md
  COMMENT "Building the browser page (WebAssembly)")
add_custom_target(nitovka_web ALL DEPENDS ${NITOVKA_WEB_DIR}/nitovka.html)

if(NITOVKA_TESTS)
  # The page in headless Chromium against the converter's own files (skipped without a browser).
  add_test(NAME web_page
    COMMAND ${NITOVKA_NODE} ${CMAKE_CURRENT_SOURCE_DIR}/tests/web/page_browser_test.mjs
            ${NITOVKA_WEB_DIR}/nitovka.html ${CMAKE_CURRENT_SOURCE_DIR} $<TARGET_FILE:nitovka>
            "$<$<TARGET_EXISTS:nitovka-view>:$<TARGET_FILE:nitovka-view>>")
  set_tests_properties(web_page PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 180)
endif()
# ---- end of the browser page ----
