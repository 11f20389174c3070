/*
 * Compresses a byte string into one zlib stream: a greedy search replaces repeats with length and
 * distance pairs, and the result is written in Deflate's fixed codes. ZlibCompressed walks the
 * input once, follows a chain of earlier positions with the same three-byte hash, and sends either
 * a match or a literal through BitWriter, which appends to the output string. The bit writer must
 * be flushed before the checksum's plain bytes are added.
 */
#include "draw/zlib_stream.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// Entry i belongs to length symbol 257 + i: its smallest length here, and in kLengthExtra the
// number of extra bits that carry the rest.
constexpr uint16_t kLengthBase[] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                    31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr uint8_t kLengthExtra[] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                    2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr uint16_t kDistanceBase[] = {1,    2,    3,    4,    5,    7,     9,     13,    17,  25,
                                      33,   49,   65,   97,   129,  193,   257,   385,   513, 769,
                                      1025, 1537, 2049, 3073, 4097, 6145,  8193,  12289, 16385,
                                      24577};
constexpr uint8_t kDistanceExtra[] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                      6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

constexpr size_t kWindow = 32768;
constexpr size_t kMinMatch = 3, kMaxMatch = 258;
constexpr int kHashBits = 15;
constexpr int kChainTries = 16;
constexpr size_t kGoodEnough = 96;  // a match this long ends the search

// Bits from the least significant up, as Deflate packs them.
class BitWriter {
 public:
  explicit BitWriter(std::string& out) : out_(out) {}
  // Fewer than 8 bits stay behind after a call, so the 64-bit buffer has room for any `value`.
  // Bits of `value` at or above `count` must be 0, or they would spill into the next field.
  void Bits(uint32_t value, int count) {
    buffer_ |= static_cast<uint64_t>(value) << filled_;
    filled_ += count;
    while (filled_ >= 8) {
      out_ += static_cast<char>(buffer_ & 0xFF);
      buffer_ >>= 8;
      filled_ -= 8;
    }
  }
  // A Huffman code: its first bit is its most significant.
  void Code(uint32_t code, int length) {
    uint32_t reversed = 0;
    for (int i = 0; i < length; ++i) reversed |= ((code >> i) & 1) << (length - 1 - i);
    Bits(reversed, length);
  }
  void Flush() {
    if (filled_ > 0) out_ += static_cast<char>(buffer_ & 0xFF);
    buffer_ = 0;
    filled_ = 0;
  }

 private:
  std::string& out_;
  uint64_t buffer_ = 0;
  int filled_ = 0;
};

// The fixed code of a literal or length symbol (0 to 287).
void Symbol(BitWriter& bits, uint32_t symbol) {
  if (symbol < 144) {
    bits.Code(0x30 + symbol, 8);
  } else if (symbol < 256) {
    bits.Code(0x190 + symbol - 144, 9);
  } else if (symbol < 280) {
    bits.Code(symbol - 256, 7);
  } else {
    bits.Code(0xC0 + symbol - 280, 8);
  }
}

// Needs a length of 3 to 258 and a distance of at least 1, so that each loop stops at the largest
// base not above its value. Length 20 at distance 100 gives l = 12 (symbol 269, extra 1 in 2 bits)
// and d = 13 (extra 3 in 5 bits).
void Match(BitWriter& bits, size_t length, size_t distance) {
  size_t l = 28;
  while (kLengthBase[l] > length) --l;
  Symbol(bits, static_cast<uint32_t>(257 + l));
  bits.Bits(static_cast<uint32_t>(length - kLengthBase[l]), kLengthExtra[l]);
  size_t d = 29;
  while (kDistanceBase[d] > distance) --d;
  bits.Code(static_cast<uint32_t>(d), 5);
  bits.Bits(static_cast<uint32_t>(distance - kDistanceBase[d]), kDistanceExtra[d]);
}

// Reads three bytes, so callers first check that they exist. Different triples may share a hash,
// which is why the search compares the bytes themselves.
uint32_t Hash(const unsigned char* p) {
  const uint32_t v = uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
  return (v * 2654435761u) >> (32 - kHashBits);
}

uint32_t Adler32(std::string_view data) {
  uint32_t a = 1, b = 0;
  for (size_t at = 0; at < data.size();) {
    // Sums stay below 2^32 for 5552 bytes between reductions.
    const size_t end = std::min(data.size(), at + 5552);
    for (; at < end; ++at) {
      a += static_cast<unsigned char>(data[at]);
      b += a;
    }
    a %= 65521;
    b %= 65521;
  }
  return b << 16 | a;
}

}  // namespace

std::string ZlibCompressed(std::string_view data) {
  std::string out = "\x78\x01";  // Deflate, a 32 KB window, no dictionary
  BitWriter bits(out);
  bits.Bits(1, 1);  // the last block
  bits.Bits(1, 2);  // of fixed codes
  const auto* p = reinterpret_cast<const unsigned char*>(data.data());
  const size_t n = data.size();
  // `head` has the latest position of each hash and `previous`, a ring of kWindow slots, the one
  // before it with the same hash; -1 ends a chain.
  std::vector<int64_t> head(size_t{1} << kHashBits, -1);
  std::vector<int64_t> previous(kWindow, -1);
  auto insert = [&](size_t at) {
    if (at + kMinMatch > n) return;
    const uint32_t h = Hash(p + at);
    previous[at % kWindow] = head[h];
    head[h] = static_cast<int64_t>(at);
  };
  for (size_t at = 0; at < n;) {
    size_t bestLength = 0, bestDistance = 0;
    if (at + kMinMatch <= n) {
      const size_t limit = std::min(kMaxMatch, n - at);
      int64_t candidate = head[Hash(p + at)];
      for (int tries = 0; candidate >= 0 && tries < kChainTries; ++tries) {
        const size_t from = static_cast<size_t>(candidate);
        // Chains run from near to far, so the candidates after this one would be too far as well.
        if (at - from > kWindow - 1) break;
        // A match may run past `at` into the bytes it produces: "aaaaaa" becomes one literal and a
        // length of 5 at distance 1.
        size_t length = 0;
        while (length < limit && p[from + length] == p[at + length]) ++length;
        if (length > bestLength) {
          bestLength = length;
          bestDistance = at - from;
          if (length >= std::min(limit, kGoodEnough)) break;
        }
        const int64_t next = previous[from % kWindow];
        if (next >= candidate) break;  // the slot was taken by a later position
        candidate = next;
      }
    }
    if (bestLength >= kMinMatch) {
      Match(bits, bestLength, bestDistance);
      // Positions inside the match are indexed too, so that later repeats can start there.
      for (size_t k = 0; k < bestLength; ++k) insert(at + k);
      at += bestLength;
    } else {
      Symbol(bits, p[at]);
      insert(at);
      ++at;
    }
  }
  Symbol(bits, 256);  // the block's end
  bits.Flush();
  const uint32_t adler = Adler32(data);
  // The checksum goes out most significant byte first, unlike the bits before it.
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((adler >> shift) & 0xFF);
  return out;
}
