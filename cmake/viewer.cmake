# ---- The design viewer: src/design (the design model and its formats), src/draw (Cairo), nitovka-view ----
# src/design needs only its thread charts (nitovka_threads) and is linked by the converter's tests
# as well; the drawing layer and the program need Cairo. Without it the converter and its tests
# still build.
file(GLOB NITOVKA_DESIGN_SOURCES CONFIGURE_DEPENDS src/design/*.cpp src/design/formats/*.cpp
  src/design/threads/*.cpp)
list(REMOVE_ITEM NITOVKA_DESIGN_SOURCES ${NITOVKA_THREAD_SOURCES})
add_library(nitovka_design STATIC ${NITOVKA_DESIGN_SOURCES})
target_include_directories(nitovka_design PUBLIC src)
# The thread charts and their matching (src/design/threads), for the names of a design's threads.
target_link_libraries(nitovka_design PUBLIC nitovka_threads)

# The reader's fuzz target needs no Cairo (see the fuzz targets in CMakeLists.txt).
if(NITOVKA_FUZZ)
  target_compile_options(nitovka_design PRIVATE -fsanitize=fuzzer-no-link)
  add_executable(dst_reader_fuzz fuzz/dst_reader_fuzz.cpp)
  target_link_libraries(dst_reader_fuzz PRIVATE nitovka_design)
  target_compile_options(dst_reader_fuzz PRIVATE -fsanitize=fuzzer)
  target_link_options(dst_reader_fuzz PRIVATE -fsanitize=fuzzer)
  # The home-machine formats' readers, each read design written again in every format.
  foreach(format pes jef exp vp3)
    add_executable(${format}_reader_fuzz fuzz/${format}_reader_fuzz.cpp)
    target_link_libraries(${format}_reader_fuzz PRIVATE nitovka_design)
    target_compile_options(${format}_reader_fuzz PRIVATE -fsanitize=fuzzer)
    target_link_options(${format}_reader_fuzz PRIVATE -fsanitize=fuzzer)
  endforeach()
endif()
if(NITOVKA_TESTS)
  # Seeds for those fuzz targets: DST files written in the four formats (.ci/run).
  add_executable(nitovka_design_seeds fuzz/design_seeds.cpp)
  target_link_libraries(nitovka_design_seeds PRIVATE nitovka_design)
  # The largest costly shapes in every format (64 MB each), made rather than kept.
  add_executable(nitovka_large_seeds fuzz/large_seeds.cpp)
  target_link_libraries(nitovka_large_seeds PRIVATE nitovka_testsupport)
endif()

find_package(PkgConfig QUIET)
if(PkgConfig_FOUND)
  # Fontconfig (a dependency of Cairo's own package) for releasing its caches at the end.
  pkg_check_modules(CAIRO IMPORTED_TARGET cairo fontconfig)
  # The PNG encoder's compression.
  pkg_check_modules(LIBDEFLATE IMPORTED_TARGET libdeflate)
endif()
if(NOT CAIRO_FOUND OR NOT LIBDEFLATE_FOUND)
  message(STATUS "Cairo or libdeflate not found (install libcairo2-dev libdeflate-dev): nitovka-view and its tests are left out")
  return()
endif()

# The player page's scripts, embedded into the program at build time: the drawing (usable by
# any page) and the page's controls.
file(MAKE_DIRECTORY ${NITOVKA_GENERATED}/draw)
set(NITOVKA_PLAYER_SCRIPTS)
foreach(script drawing controls)
  set(header ${NITOVKA_GENERATED}/draw/player_${script}_script.h)
  string(SUBSTRING ${script} 0 1 first)
  string(TOUPPER ${first} first)
  string(SUBSTRING ${script} 1 -1 rest)
  add_custom_command(OUTPUT ${header}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${CMAKE_CURRENT_SOURCE_DIR}/src/draw/player_${script}.js
            -DOUTPUT=${header} -DNAME=kPlayer${first}${rest}Script
            -P ${CMAKE_CURRENT_SOURCE_DIR}/cmake/embed.cmake
    DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/src/draw/player_${script}.js
            ${CMAKE_CURRENT_SOURCE_DIR}/cmake/embed.cmake
    COMMENT "Embedding the player page's ${script} script")
  list(APPEND NITOVKA_PLAYER_SCRIPTS ${header})
endforeach()

file(GLOB NITOVKA_DRAW_SOURCES CONFIGURE_DEPENDS src/draw/*.cpp)
add_library(nitovka_draw STATIC ${NITOVKA_DRAW_SOURCES} ${NITOVKA_PLAYER_SCRIPTS})
target_include_directories(nitovka_draw PUBLIC src ${NITOVKA_GENERATED})
find_package(Threads REQUIRED)
target_link_libraries(nitovka_draw PUBLIC nitovka_design PkgConfig::CAIRO PkgConfig::LIBDEFLATE
  Threads::Threads)

file(GLOB NITOVKA_VIEW_APP_SOURCES CONFIGURE_DEPENDS src/app/view_*.cpp)
add_executable(nitovka-view ${NITOVKA_VIEW_APP_SOURCES})
target_link_libraries(nitovka-view PRIVATE nitovka_draw nitovka_core)

# The argument splitting that both programs' command lines share.
target_sources(nitovka-view PRIVATE src/app/command_line.cpp)

if(NITOVKA_TESTS)
  file(GLOB NITOVKA_VIEW_TEST_SOURCES CONFIGURE_DEPENDS
    tests/design/*.cpp tests/design/formats/*.cpp tests/draw/*.cpp tests/acceptance/view_*_test.cpp)
  # The page's home downloads and result pages, natively: the same code as its module's.
  list(APPEND NITOVKA_VIEW_TEST_SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tests/web/result_pages_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/src/web/result_pages.cpp)
  # The costly shapes, made in memory (the support library is the converter's).
  add_executable(nitovka_view_tests ${NITOVKA_VIEW_TEST_SOURCES} tests/support/large_designs.cpp)
  target_include_directories(nitovka_view_tests PRIVATE tests)
  target_link_libraries(nitovka_view_tests PRIVATE nitovka_draw GTest::gtest GTest::gtest_main)
  target_compile_definitions(nitovka_view_tests PRIVATE
    NITOVKA_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}"
    NITOVKA_VIEW_BINARY="$<TARGET_FILE:nitovka-view>"
    NITOVKA_BINARY="$<TARGET_FILE:nitovka>")
  add_dependencies(nitovka_view_tests nitovka-view nitovka)
  # Every case ends in seconds; the timeout, generous for the sanitizer build, catches a drawing
  # that grows with the square of a large file.
  gtest_discover_tests(nitovka_view_tests WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
    DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 60)
  # The player page: its script's pure parts under node, and the page in headless Chromium
  # (reported as skipped when no browser is found).
  find_program(NODE_EXECUTABLE NAMES node nodejs)
  if(NODE_EXECUTABLE)
    add_test(NAME player_script
      COMMAND ${NODE_EXECUTABLE} --test ${CMAKE_CURRENT_SOURCE_DIR}/tests/draw/player_test.mjs)
    set_tests_properties(player_script PROPERTIES
      ENVIRONMENT "NITOVKA_VIEW_BINARY=$<TARGET_FILE:nitovka-view>")
    add_test(NAME player_browser
      COMMAND ${NODE_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/tests/draw/player_browser_test.mjs
              $<TARGET_FILE:nitovka-view> ${CMAKE_CURRENT_SOURCE_DIR})
    set_tests_properties(player_browser PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120)
  else()
    message(STATUS "node not found: the player page's script and browser tests are left out")
  endif()
endif()
if(NITOVKA_BENCH AND benchmark_FOUND)
  # Reading, drawing and writing the PNG of the converter's largest design, beside the floor.
  add_executable(nitovka_view_bench bench/view_bench.cpp)
  target_link_libraries(nitovka_view_bench PRIVATE nitovka_draw nitovka_acceptance_support
    benchmark::benchmark benchmark::benchmark_main)
  target_compile_definitions(nitovka_view_bench PRIVATE NITOVKA_BINARY="$<TARGET_FILE:nitovka>"
    NITOVKA_VIEW_BINARY="$<TARGET_FILE:nitovka-view>")
  add_dependencies(nitovka_view_bench nitovka nitovka-view)
  # nitovka-view on 64 MB files of the costliest shapes in every format and output.
  add_executable(nitovka_view_large_bench bench/view_large_bench.cpp)
  target_link_libraries(nitovka_view_large_bench PRIVATE nitovka_testsupport
    benchmark::benchmark benchmark::benchmark_main)
  target_compile_definitions(nitovka_view_large_bench PRIVATE
    NITOVKA_VIEW_BINARY="$<TARGET_FILE:nitovka-view>")
  add_dependencies(nitovka_view_large_bench nitovka-view)
endif()
# ---- end of the design viewer ----
