# Writes OUTPUT, a C++ file holding the bytes of INPUT as SYMBOL (plus a trailing
# zero that the size leaves out) and SYMBOL_size. NAME, the file's path within
# its table, heads it: no path of the checkout, so that any clone's file is the same.
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" hex_len)
math(EXPR size "${hex_len} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x..,){32})" "\\1\n" bytes "${bytes}")
file(WRITE "${OUTPUT}.tmp"
"// Generated from ${NAME}; do not edit.
#include <cstddef>
extern \"C\" const unsigned char ${SYMBOL}[];
extern \"C\" const std::size_t ${SYMBOL}_size;
extern \"C\" alignas(8) const unsigned char ${SYMBOL}[] = {
${bytes}0x00};
extern \"C\" const std::size_t ${SYMBOL}_size = ${size};
")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
