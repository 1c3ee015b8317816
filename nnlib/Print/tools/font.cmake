# The debug print's built-in font, generated at build time from a Debian bitmap font
# (package xfonts-base) and compiled into nnlib. The generator runs on the build
# machine under the same emulator as the tests.
find_package(Freetype REQUIRED)
set(NN_PRINT_FONT_SOURCE /usr/share/fonts/X11/misc/5x7.pcf.gz
    CACHE FILEPATH "Bitmap font the debug print's 8 x 8 glyphs are made from")
# Sanitizer builds under emulation need their default options linked in, as the
# tests do, or the leak check spins at exit.
add_executable(nnPrintFontGen ${CMAKE_CURRENT_LIST_DIR}/nnPrintFontGen.cc ${VARN_SANITIZER_DEFAULTS})
target_link_libraries(nnPrintFontGen PRIVATE varn_warnings Freetype::Freetype)
set(_nn_font_cpp ${CMAKE_CURRENT_BINARY_DIR}/nnPrintFontImage.cpp)
add_custom_command(
  OUTPUT ${_nn_font_cpp}
  COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:nnPrintFontGen> ${NN_PRINT_FONT_SOURCE} ${_nn_font_cpp}
  DEPENDS nnPrintFontGen ${NN_PRINT_FONT_SOURCE}
  COMMENT "Generating the debug print font"
  VERBATIM)
target_sources(nnlib PRIVATE ${_nn_font_cpp})
