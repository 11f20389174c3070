/*
 * Converts text between UTF-8 and code page 852, both ways through the table kCp852High, which
 * gives the code point of each byte from 0x80 up; lower bytes are ASCII and pass unchanged.
 * Encoding decodes one character at a time and searches the table for it, while decoding indexes
 * the table directly. Both write a closing zero that the returned length leaves out.
 */
#include "platform/codepage.h"

#include <cstdint>
#include <cstring>

#include "base/cp852.h"

namespace {

// Decodes one UTF-8 character at `s`; returns its length (1 for a byte that starts none).
int DecodeUtf8(const unsigned char* s, int available, uint32_t& codePoint) {
  unsigned char c = s[0];
  int length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
  // A stray continuation byte or a sequence cut off by the end of the text uses up one byte only,
  // so decoding picks up again at the next byte.
  if (length == 0 || length > available) {
    codePoint = 0xFFFD;
    return 1;
  }
  // The shift strips the length marker from the lead byte: for C4 8D the mask is 0x7F >> 2 = 0x1F,
  // leaving 4, and the loop makes (4 << 6) | 0x0D = 0x10D.
  codePoint = length == 1 ? c : c & (0x7F >> length);
  for (int i = 1; i < length; ++i) {
    if ((s[i] & 0xC0) != 0x80) {
      codePoint = 0xFFFD;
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
  // Stops at 31 characters to leave room for the zero; a name cut here is already longer than the
  // names compared below.
  for (; codeset[i] && i < 31; ++i) {
    char c = codeset[i];
    upper[i] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
  }
  upper[i] = 0;
  return std::strcmp(upper, "CP852") == 0 || std::strcmp(upper, "IBM852") == 0 ||
         std::strcmp(upper, "IBM-852") == 0;
}
