/*
 * Checks membership for each code from 0 to 255, both through Contains() and in the stored bits,
 * and that codes outside that range are refused.
 */
#include "base/key_set.h"

#include <gtest/gtest.h>

namespace {

TEST(KeySet, Bits) {
  KeySet set = KeySetOf("0AZ");
  for (int code = 0; code < 256; ++code) {
    bool expected = code == '0' || code == 'A' || code == 'Z';
    EXPECT_EQ(set.Contains(code), expected) << code;
    // Code 65, 'A', is bit 1 of byte 8.
    EXPECT_EQ((set.bits[code / 8] >> (code % 8)) & 1, expected ? 1 : 0) << code;
  }
  EXPECT_FALSE(set.Contains(-1));
  EXPECT_FALSE(set.Contains(256));
}

}  // namespace
