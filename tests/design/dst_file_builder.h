// Small DST files built in tests: a header of given fields and records of given moves.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace dst_test {

constexpr uint8_t kStitch = 0x00;
constexpr uint8_t kJump = 0x80;
constexpr uint8_t kChange = 0xC0;
constexpr uint8_t kSequin = 0x40;

// One record moving (dx, dy) in 0.1 mm (each at most 121 either way), in balanced ternary over
// the weights 1, 3, 9, 27, 81; `flags` are byte 2's jump and stop bits.
inline std::vector<uint8_t> Record(int dx, int dy, uint8_t flags) {
  struct Bit {
    int byte;
    uint8_t plus, minus;
  };
  const Bit xBits[] = {
      {0, 0x01, 0x02}, {1, 0x01, 0x02}, {0, 0x04, 0x08}, {1, 0x04, 0x08}, {2, 0x04, 0x08}};
  const Bit yBits[] = {
      {0, 0x80, 0x40}, {1, 0x80, 0x40}, {0, 0x20, 0x10}, {1, 0x20, 0x10}, {2, 0x20, 0x10}};
  std::vector<uint8_t> bytes = {0, 0, static_cast<uint8_t>(0x03 | flags)};
  auto put = [&](int v, const Bit(&bits)[5]) {
    for (const Bit& bit : bits) {
      int digit = ((v % 3) + 3) % 3;  // 0, 1 or 2 (2 stands for -1)
      if (digit == 1) bytes[bit.byte] |= bit.plus;
      if (digit == 2) bytes[bit.byte] |= bit.minus;
      v = (v - (digit == 2 ? -1 : digit)) / 3;
    }
    EXPECT_EQ(v, 0) << "move too long";
  };
  put(dx, xBits);
  put(dy, yBits);
  return bytes;
}

inline const std::vector<uint8_t> kEnd = {0x00, 0x00, 0xF3};

// A 512-byte header of `fields` (each "KK:value\r"), closed by 0x1A and padded with spaces,
// then the records as given (add kEnd for a whole design).
inline std::vector<uint8_t> File(const std::string& fields,
                                 const std::vector<std::vector<uint8_t>>& records) {
  std::vector<uint8_t> bytes(fields.begin(), fields.end());
  bytes.push_back(0x1A);
  bytes.resize(512, ' ');
  for (const std::vector<uint8_t>& r : records) bytes.insert(bytes.end(), r.begin(), r.end());
  return bytes;
}

}  // namespace dst_test
