/*
 * Builds and joins texts by whole UTF-8 characters, so that reaching the limit cuts between two of
 * them. The operators, number conversion and padding all go through the Append that takes a
 * length, which keeps bytes, size, chars and the terminating zero in step.
 */
#include "base/text.h"

#include <cstring>

namespace {

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

Text& Text::Append(const char* utf8, int length) {
  int i = 0;
  while (i < length) {
    // One character: a leading byte and the continuation bytes that follow it.
    int end = i + 1;
    while (end < length && IsContinuationByte(utf8[end])) ++end;
    // The byte test matters for malformed input: a long run of continuation bytes counts as one
    // character, yet must not pass the 1020 bytes before the terminating zero.
    if (chars >= kTextMaxChars || size + (end - i) > kTextMaxChars * 4) break;
    std::memcpy(bytes + size, utf8 + i, end - i);
    size += end - i;
    ++chars;
    i = end;
  }
  bytes[size] = 0;
  return *this;
}

Text& Text::Append(const char* utf8) { return Append(utf8, static_cast<int>(std::strlen(utf8))); }

Text operator+(Text left, const Text& right) { return left += right; }
Text operator+(Text left, const char* right) { return left += right; }
Text operator+(const char* left, const Text& right) { return Text(left) += right; }

bool operator==(const Text& left, const Text& right) {
  return left.size == right.size && std::memcmp(left.bytes, right.bytes, left.size) == 0;
}

Text IntToText(int32_t value) {
  char digits[12];
  int n = 0;
  // Work on the magnitude as unsigned so that the most negative value has one too.
  uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
  // Digits come out lowest first, so -305 is stored as 5, 0, 3 and read backwards below; testing
  // at the end gives 0 its one digit.
  do {
    digits[n++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  Text result;
  if (value < 0) result.Append("-", 1);
  while (n > 0) result.Append(&digits[--n], 1);
  return result;
}

Text PadLeft(const Text& text, int width, char fill) {
  Text result;
  // Width counts characters, not bytes: "7" at width 3 gets two fills. Each fill is a single byte,
  // so it has to be ASCII.
  for (int missing = width - text.chars; missing > 0; --missing) result.Append(&fill, 1);
  return result += text;
}
