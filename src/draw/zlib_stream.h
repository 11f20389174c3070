// A small zlib (Deflate) compressor of our own, for the chart's own PDF writer where no zlib is at
// hand (the browser page): matches of 3 to 258 bytes found by a hash of three bytes in the last
// 32 KB, coded with Deflate's fixed codes in one block. Far from the best compression, but the
// chart's pages of repeated drawing shrink several times.
#pragma once

#include <string>
#include <string_view>

// `data` as a zlib stream (RFC 1950 around RFC 1951), as PDF's FlateDecode reads it.
std::string ZlibCompressed(std::string_view data);
