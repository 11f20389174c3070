/*
 * Starts from an empty set and sets one bit for each byte of the zero-terminated string.
 */
#include "base/key_set.h"

KeySet KeySetOf(const char* keys) {
  KeySet set = {};
  for (const char* k = keys; *k; ++k) {
    // Unsigned, because a negative char would index before the array.
    auto code = static_cast<unsigned char>(*k);
    set.bits[code / 8] |= static_cast<uint8_t>(1u << (code % 8));
  }
  return set;
}
