# The theory window reads two page files from the directory of the program's executable. Both
# are made at build time beside build/korvidan and installed beside the installed executable:
#   2.bmp  drawn by the picture generator from the schemes' own squares, wiring and minimal sets,
#          so it always shows the schemes this very build has;
#   1.bmp  the embedded theory page again, byte for byte.
# Beside build/korvidan: its RUNTIME_OUTPUT_DIRECTORY is the top of the build tree.
set(KORVIDAN_PAGE_FILES ${PROJECT_BINARY_DIR}/2.bmp ${PROJECT_BINARY_DIR}/1.bmp)
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/2.bmp
  # Drawn offscreen; a sanitizer build's leak report of the font libraries must not fail the build.
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0
    $<TARGET_FILE:make_pictures> --page ${PROJECT_BINARY_DIR}/2.bmp
  DEPENDS make_pictures
  COMMENT "Drawing the theory window's second page"
  VERBATIM)
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/1.bmp
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/assets/theory.bmp ${PROJECT_BINARY_DIR}/1.bmp
  DEPENDS ${PROJECT_SOURCE_DIR}/assets/theory.bmp
  VERBATIM)
add_custom_target(korvidan_pages ALL DEPENDS ${KORVIDAN_PAGE_FILES})
# Building the program builds its pages; so does the test that looks for them.
add_dependencies(korvidan korvidan_pages)
add_dependencies(test_theory korvidan_pages)
target_compile_definitions(test_theory PRIVATE KORVIDAN_PROGRAM_DIR="$<TARGET_FILE_DIR:korvidan>")
