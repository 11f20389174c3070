/*
 * Turns raw bytes and figures into text for display and JSON. Utf8SequenceLength is the base:
 * PrintableText, JsonString and HeaderNameText walk their input by its result, and each treats a 0
 * in its own way, as a replacement character, an escaped byte or a reason to read the whole name
 * as code page 852. The remaining functions format numbers, with Czech plurals and units.
 */
#include "design/text_bytes.h"

#include <cmath>
#include <cstdio>

#include "base/cp852.h"

namespace {

void AppendHex2(std::string& out, unsigned value) {
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "%02x", value & 0xff);
  out += buffer;
}

}  // namespace

size_t Utf8SequenceLength(const std::string& text, size_t i) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char c = byte(i);
  if (c < 0x80) return 1;
  // Lead bytes C0 and C1 could only start overlong forms, so they give 0 like a stray continuation
  // byte. The size test comes before any following byte is read.
  size_t n = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 && c < 0xF0 ? 3 : c >= 0xC2 && c < 0xE0 ? 2 : 0;
  if (n == 0 || i + n > text.size()) return 0;
  for (size_t k = 1; k < n; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
  }
  if (n == 3 && c == 0xE0 && byte(i + 1) < 0xA0) return 0;   // overlong
  if (n == 3 && c == 0xED && byte(i + 1) >= 0xA0) return 0;  // surrogate
  if (n == 4 && c == 0xF0 && byte(i + 1) < 0x90) return 0;   // overlong
  if (n == 4 && c == 0xF4 && byte(i + 1) >= 0x90) return 0;  // past U+10FFFF
  return n;
}

std::string PrintableText(const std::string& bytes) {
  std::string text;
  for (size_t at = 0; at < bytes.size();) {
    const unsigned char c = static_cast<unsigned char>(bytes[at]);
    const size_t length = Utf8SequenceLength(bytes, at);
    if (length == 0) {
      text += "\xEF\xBF\xBD";  // U+FFFD, the replacement character
      // Steps over one byte only, so that reading can resume at the next valid character; a
      // three-byte character cut after two bytes gives two marks.
      ++at;
    } else if (c < 0x20 || c == 0x7F) {
      text += '?';
      ++at;
    } else {
      text.append(bytes, at, length);
      at += length;
    }
  }
  return text;
}

std::string IsolatedText(const std::string& bytes) {
  return "\xE2\x81\xA8" + PrintableText(bytes) + "\xE2\x81\xA9";
}

std::string JsonString(const std::string& text) {
  std::string out = "\"";
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80) {
      // Valid UTF-8 is kept; any other byte is read as Latin-1, so that nothing is lost.
      if (size_t n = Utf8SequenceLength(text, i)) {
        out.append(text, i, n);
        i += n;
      } else {
        out += "\\u00";
        AppendHex2(out, c);
        ++i;
      }
      continue;
    }
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c == '<' || c == '>' || c == '&' || c == 0x7f) {
      out += "\\u00";
      AppendHex2(out, c);
    } else {
      out += static_cast<char>(c);
    }
    ++i;
  }
  return out + "\"";
}

std::string DecimalText(double value, int decimals, char point) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
  std::string text = buffer;
  // A small negative value can round to zero: -0.04 with one decimal prints as "-0.0" and loses
  // its minus. This must run before the point is replaced, as it looks for ".".
  if (text.find_first_not_of("-0.") == std::string::npos && text[0] == '-') text.erase(0, 1);
  for (char& c : text) {
    if (c == '.') c = point;
  }
  return text;
}

std::string CountText(long count, const char* one, const char* few, const char* many) {
  const char* noun = count == 1 ? one : (count >= 2 && count <= 4 ? few : many);
  return std::to_string(count) + " " + noun;
}

std::string MinutesText(double minutes) {
  // Rounding comes before the choice of form, so 59.6 gives "1 h 00 min" while 59.4 stays "59,4
  // min".
  const long whole = std::lround(minutes);
  if (whole < 60) return DecimalText(minutes, 1, ',') + " min";
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%ld h %02ld min", whole / 60, whole % 60);
  return buffer;
}

std::string HeaderNameText(const std::string& bytes) {
  bool utf8 = true;
  for (size_t i = 0; i < bytes.size() && utf8;) {
    const size_t n = Utf8SequenceLength(bytes, i);
    // One invalid sequence ends the loop, and then every byte of the name is converted, including
    // those that formed valid UTF-8.
    utf8 = n != 0;
    i += n;
  }
  if (utf8) return bytes;
  std::string text;
  for (char byte : bytes) {
    const auto b = static_cast<unsigned char>(byte);
    AppendUtf8(text, b < 0x80 ? b : kCp852High[b - 0x80]);
  }
  return text;
}

void AppendUtf8(std::string& text, uint32_t c) {
  if (c < 0x80) {
    text.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    // The shift binds tighter than the |. U+010D (č) splits into 4 and 0D, giving the bytes C4 8D.
    text.push_back(static_cast<char>(0xC0 | c >> 6));
    text.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    text.push_back(static_cast<char>(0xE0 | c >> 12));
    text.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    text.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}
