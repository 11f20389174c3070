/*
 * Checks ZlibCompressed against a second implementation: its output goes through libdeflate, which
 * verifies the Adler-32 checksum too, and must come back byte for byte. The parameterised cases
 * run from empty input to long runs and random bytes, each with a ceiling on the compressed size.
 * A last test asks for a real gain on text built like a chart page.
 */
#include "draw/zlib_stream.h"

#include <gtest/gtest.h>
#include <libdeflate.h>

#include <random>
#include <string>

namespace {

std::string Inflated(const std::string& stream, size_t size, bool& ok) {
  // The 16 spare bytes let a stream that inflates slightly too long come back longer and fail the
  // comparison; a still longer one fails with ok false.
  std::string out(size + 16, '\0');
  size_t got = 0;
  libdeflate_decompressor* d = libdeflate_alloc_decompressor();
  ok = libdeflate_zlib_decompress(d, stream.data(), stream.size(), out.data(), out.size(),
                                  &got) == LIBDEFLATE_SUCCESS;
  libdeflate_free_decompressor(d);
  out.resize(got);
  return out;
}

struct ZlibCase {
  const char* name;
  std::string data;
};

std::string Random(size_t size) {
  // The fixed seed makes equal calls agree, so "far_repeats" is one block of 40000 bytes twice, a
  // repeat beyond deflate's 32768-byte window.
  std::mt19937 random(7);
  std::string s(size, '\0');
  for (char& c : s) c = static_cast<char>(random());
  return s;
}

// What a chart page draws: many cells' rectangles, much alike.
std::string Drawing() {
  std::string s;
  for (int y = 0; y < 100; ++y) {
    for (int x = 0; x < 71; ++x)
      s += std::to_string(48.5 + x * 7.087) + " " + std::to_string(100 + y * 7.087) +
           " 7.087 7.087 re\n";
  }
  return s;
}

class ZlibStreams : public ::testing::TestWithParam<ZlibCase> {};

// Another inflater reads back every byte, with the stream's checksum; alike data shrinks.
TEST_P(ZlibStreams, InflateToWhatWasCompressed) {
  const std::string& data = GetParam().data;
  const std::string z = ZlibCompressed(data);
  bool ok = false;
  EXPECT_EQ(Inflated(z, data.size(), ok), data);
  EXPECT_TRUE(ok);
  // Stored data never grows by more than the codes' eighth plus the wrapper.
  EXPECT_LE(z.size(), data.size() * 9 / 8 + 16);
}

INSTANTIATE_TEST_SUITE_P(
    Data, ZlibStreams,
    ::testing::Values(ZlibCase{"empty", ""}, ZlibCase{"one_byte", "x"},
                      ZlibCase{"all_bytes",
                               [] {
                                 // Built in a loop because a string literal would end at the zero
                                 // byte.
                                 std::string s;
                                 for (int i = 0; i < 256; ++i) s += static_cast<char>(i);
                                 return s;
                               }()},
                      ZlibCase{"one_byte_long", std::string(100000, 'a')},
                      ZlibCase{"random", Random(200000)},
                      ZlibCase{"far_repeats", Random(40000) + Random(40000)},
                      ZlibCase{"drawing", Drawing()}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(ZlibStream, AChartPagesDrawingShrinksSeveralTimes) {
  const std::string data = Drawing();
  EXPECT_LT(ZlibCompressed(data).size() * 4, data.size());
}

}  // namespace
