# Turns a gzip-compressed PSF1 console font of 256 glyphs, 8 pixels wide, into a
# C++ source file that defines the glyph table of runtime/font.h.
# Run as: cmake -DPSF_GZ=<font.psf.gz> -DOUT=<file.cpp> -P EmbedPsfFont.cmake

find_program(GZIP_EXECUTABLE gzip REQUIRED)
get_filename_component(out_dir "${OUT}" DIRECTORY)
set(raw "${out_dir}/font.psf")
execute_process(COMMAND "${GZIP_EXECUTABLE}" -dc "${PSF_GZ}"
                OUTPUT_FILE "${raw}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "Cannot decompress ${PSF_GZ}")
endif()

file(READ "${raw}" header LIMIT 4 HEX)
string(SUBSTRING "${header}" 0 4 magic)
string(SUBSTRING "${header}" 4 2 mode)
string(SUBSTRING "${header}" 6 2 height)
if(NOT magic STREQUAL "3604")
  message(FATAL_ERROR "${PSF_GZ} is not a PSF1 font")
endif()
if(NOT height STREQUAL "10")
  message(FATAL_ERROR "${PSF_GZ} has glyphs of height 0x${height}, not 16")
endif()
math(EXPR mode_bits "0x${mode} & 1")
if(NOT mode_bits EQUAL 0)
  message(FATAL_ERROR "${PSF_GZ} has 512 glyphs; expected 256")
endif()

# 256 glyphs of 16 rows, one byte a row, right after the 4-byte header.
file(READ "${raw}" glyphs OFFSET 4 LIMIT 4096 HEX)
string(LENGTH "${glyphs}" hex_length)
if(NOT hex_length EQUAL 8192)
  message(FATAL_ERROR "${PSF_GZ} is too short for 256 glyphs")
endif()
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${glyphs}")
# One glyph a line keeps the generated file readable.
string(REGEX REPLACE "((0x[0-9a-f][0-9a-f],){16})" "\\1\n    " bytes "${bytes}")

file(WRITE "${OUT}.tmp"
"// Generated from ${PSF_GZ} by cmake/EmbedPsfFont.cmake. Do not edit.\n"
"#include \"runtime/font.h\"\n\n"
"namespace rt {\n\n"
"const GlyphTable FONT_GLYPHS = {{\n    ${bytes}\n}};\n\n"
"}  // namespace rt\n")
file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.tmp" "${raw}")
