// Length-limited texts of the dialogue.
//
// Every message, question and file name is a Text: UTF-8 bytes of at most 255 characters
// (code points). Joining texts cuts the result at 255 characters. A Text is a fixed store, so
// building messages allocates nothing.
#pragma once

#include <cstdint>

constexpr int kTextMaxChars = 255;

struct Text {
  // 4 bytes are the longest UTF-8 sequence; one more for the terminating zero.
  char bytes[kTextMaxChars * 4 + 1];
  int size;   // bytes in use
  int chars;  // characters in use

  Text() : size(0), chars(0) { bytes[0] = 0; }
  Text(const char* utf8) : Text() { Append(utf8); }  // NOLINT: texts are made from literals

  const char* c_str() const { return bytes; }
  bool empty() const { return size == 0; }

  // Appends as many whole characters as fit below the 255-character limit.
  Text& Append(const char* utf8, int length);
  Text& Append(const char* utf8);
  Text& operator+=(const Text& other) { return Append(other.bytes, other.size); }
  Text& operator+=(const char* utf8) { return Append(utf8); }
};

Text operator+(Text left, const Text& right);
Text operator+(Text left, const char* right);
Text operator+(const char* left, const Text& right);
bool operator==(const Text& left, const Text& right);

// Decimal digits with a leading "-" for negative values; no spaces, no leading zeros.
Text IntToText(int32_t value);

// Puts `fill` in front of `text` until it is `width` characters long; longer texts unchanged.
Text PadLeft(const Text& text, int width, char fill);
