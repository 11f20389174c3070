/*
 * Converts between UTF-8 and code page 852 through one table of 128 code points, indexed to turn a
 * byte into a character and searched to turn a character into a byte. Codes below 0x80 are equal
 * on both sides and bypass the table. Both directions fill the caller's buffer, close it with a
 * zero and return the length without that zero.
 */
#include "platform/codepage.h"

#include <cstdint>
#include <cstring>

namespace {

// Unicode code points of bytes 0x80 to 0xFF.
constexpr uint16_t kCp852High[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x016F, 0x0107, 0x00E7, 0x0142, 0x00EB, 0x0150, 0x0151,
    0x00EE, 0x0179, 0x00C4, 0x0106, 0x00C9, 0x0139, 0x013A, 0x00F4, 0x00F6, 0x013D, 0x013E, 0x015A,
    0x015B, 0x00D6, 0x00DC, 0x0164, 0x0165, 0x0141, 0x00D7, 0x010D, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x0104, 0x0105, 0x017D, 0x017E, 0x0118, 0x0119, 0x00AC, 0x017A, 0x010C, 0x015F, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x011A, 0x015E, 0x2563, 0x2551, 0x2557,
    0x255D, 0x017B, 0x017C, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x0102, 0x0103,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4, 0x0111, 0x0110, 0x010E, 0x00CB,
    0x010F, 0x0147, 0x00CD, 0x00CE, 0x011B, 0x2518, 0x250C, 0x2588, 0x2584, 0x0162, 0x016E, 0x2580,
    0x00D3, 0x00DF, 0x00D4, 0x0143, 0x0144, 0x0148, 0x0160, 0x0161, 0x0154, 0x00DA, 0x0155, 0x0170,
    0x00FD, 0x00DD, 0x0163, 0x00B4, 0x00AD, 0x02DD, 0x02DB, 0x02C7, 0x02D8, 0x00A7, 0x00F7, 0x00B8,
    0x00B0, 0x00A8, 0x02D9, 0x0171, 0x0158, 0x0159, 0x25A0, 0x00A0,
};

// Decodes one UTF-8 character at `s`; returns its length (1 for a byte that starts none).
int DecodeUtf8(const unsigned char* s, int available, uint32_t& codePoint) {
  unsigned char c = s[0];
  // The lead byte's top bits give the length: 0xC5 >> 5 is 6, so two bytes. A stray continuation
  // byte such as 0x80 matches no pattern and gives 0.
  int length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
  // The test against `available` keeps a character cut off at the end of the text from being read
  // past it.
  if (length == 0 || length > available) {
    codePoint = 0xFFFD;
    return 1;
  }
  // Drops the length bits of the lead byte. For C5 AF, 0xC5 & 0x1F is 5, and (5 << 6) | 0x2F gives
  // 0x016F.
  codePoint = length == 1 ? c : c & (0x7F >> length);
  for (int i = 1; i < length; ++i) {
    if ((s[i] & 0xC0) != 0x80) {
      codePoint = 0xFFFD;
      // Consumes the lead byte alone, so the byte that broke the sequence is decoded afresh: C5 41
      // becomes "?" and "A".
      return 1;
    }
    codePoint = (codePoint << 6) | (s[i] & 0x3F);
  }
  return length;
}

}  // namespace

int Utf8ToCp852(const Text& text, char* out) { return Utf8ToCp852(text.bytes, text.size, out); }

int Utf8ToCp852(const char* utf8, int size, char* out) {
  const auto* s = reinterpret_cast<const unsigned char*>(utf8);
  int n = 0;
  for (int i = 0; i < size;) {
    uint32_t codePoint;
    i += DecodeUtf8(s + i, size - i, codePoint);
    // Stays "?" for malformed input too, since 0xFFFD is not in the table.
    char byte = '?';
    if (codePoint < 0x80) {
      byte = static_cast<char>(codePoint);
    } else {
      for (int b = 0; b < 128; ++b) {
        if (kCp852High[b] == codePoint) {
          byte = static_cast<char>(0x80 + b);
          break;
        }
      }
    }
    out[n++] = byte;
  }
  out[n] = 0;
  return n;
}

int Cp852ToUtf8(const char* bytes, int count, char* out) {
  int n = 0;
  for (int i = 0; i < count; ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    const uint32_t codePoint = byte < 0x80 ? byte : kCp852High[byte - 0x80];
    if (codePoint < 0x80) {
      out[n++] = static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
      out[n++] = static_cast<char>(0xC0 | (codePoint >> 6));
      out[n++] = static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
      // Three bytes are enough because the table's entries are 16 bits wide: 0xB3 is 0x2502 and
      // becomes E2 94 82.
      out[n++] = static_cast<char>(0xE0 | (codePoint >> 12));
      out[n++] = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
      out[n++] = static_cast<char>(0x80 | (codePoint & 0x3F));
    }
  }
  out[n] = 0;
  return n;
}

bool IsCp852Codeset(const char* codeset) {
  if (codeset == nullptr) return false;
  char upper[32];
  int i = 0;
  // Stops at 31 characters to leave room for the zero; a name cut here is too long to equal one of
  // those compared below.
  for (; codeset[i] && i < 31; ++i) {
    char c = codeset[i];
    upper[i] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
  }
  upper[i] = 0;
  return std::strcmp(upper, "CP852") == 0 || std::strcmp(upper, "IBM852") == 0 ||
         std::strcmp(upper, "IBM-852") == 0;
}
