// Sets of key codes: the keys that a question accepts.
#pragma once

#include <cstdint>

// A set of character codes: bit c of byte c div 8 stands for code c.
struct KeySet {
  uint8_t bits[32];
  bool Contains(int code) const {
    return code >= 0 && code < 256 && (bits[code / 8] >> (code % 8)) & 1;
  }
};

// The set of the characters of `keys`.
KeySet KeySetOf(const char* keys);
