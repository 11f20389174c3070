# cmake -DINPUT=file -DOUTPUT=header -DNAME=symbol -P embed.cmake
# Writes `inline constexpr char NAME[] = {...};` holding the file's bytes and a closing zero.
file(READ "${INPUT}" hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x..,){32})" "\\1\n  " bytes "${bytes}")
# Character literals, not integers: bytes of UTF-8 text above 0x7f do not narrow into char.
string(REGEX REPLACE "0x(..)," "'\\\\x\\1'," bytes "${bytes}")
file(WRITE "${OUTPUT}.tmp"
  "// Generated from ${INPUT} at build time; do not edit.\n#pragma once\n\n"
  "inline constexpr char ${NAME}[] = {\n  ${bytes}0x00};\n")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
