#include "design/threads/ciede2000.h"

#include <gtest/gtest.h>

namespace {

struct DeltaEPair {
  Lab first, second;
  double deltaE;
};

// The 34 pairs of Table 1 in G. Sharma, W. Wu, E. N. Dalal, "The CIEDE2000 color-difference
// formula: implementation notes, supplementary test data, and mathematical observations",
// Color Research and Application 30(1), 21-30, 2005. They reach the formula's special cases:
// the mean hue and hue difference across 0/360 degrees, a' made of a zero chroma, near-black.
const DeltaEPair kSharmaPairs[] = {
    {{50.0000, 2.6772, -79.7751}, {50.0000, 0.0000, -82.7485}, 2.0425},
    {{50.0000, 3.1571, -77.2803}, {50.0000, 0.0000, -82.7485}, 2.8615},
    {{50.0000, 2.8361, -74.0200}, {50.0000, 0.0000, -82.7485}, 3.4412},
    {{50.0000, -1.3802, -84.2814}, {50.0000, 0.0000, -82.7485}, 1.0000},
    {{50.0000, -1.1848, -84.8006}, {50.0000, 0.0000, -82.7485}, 1.0000},
    {{50.0000, -0.9009, -85.5211}, {50.0000, 0.0000, -82.7485}, 1.0000},
    {{50.0000, 0.0000, 0.0000}, {50.0000, -1.0000, 2.0000}, 2.3669},
    {{50.0000, -1.0000, 2.0000}, {50.0000, 0.0000, 0.0000}, 2.3669},
    {{50.0000, 2.4900, -0.0010}, {50.0000, -2.4900, 0.0009}, 7.1792},
    {{50.0000, 2.4900, -0.0010}, {50.0000, -2.4900, 0.0010}, 7.1792},
    {{50.0000, 2.4900, -0.0010}, {50.0000, -2.4900, 0.0011}, 7.2195},
    {{50.0000, 2.4900, -0.0010}, {50.0000, -2.4900, 0.0012}, 7.2195},
    {{50.0000, -0.0010, 2.4900}, {50.0000, 0.0009, -2.4900}, 4.8045},
    {{50.0000, -0.0010, 2.4900}, {50.0000, 0.0010, -2.4900}, 4.8045},
    {{50.0000, -0.0010, 2.4900}, {50.0000, 0.0011, -2.4900}, 4.7461},
    {{50.0000, 2.5000, 0.0000}, {50.0000, 0.0000, -2.5000}, 4.3065},
    {{50.0000, 2.5000, 0.0000}, {73.0000, 25.0000, -18.0000}, 27.1492},
    {{50.0000, 2.5000, 0.0000}, {61.0000, -5.0000, 29.0000}, 22.8977},
    {{50.0000, 2.5000, 0.0000}, {56.0000, -27.0000, -3.0000}, 31.9030},
    {{50.0000, 2.5000, 0.0000}, {58.0000, 24.0000, 15.0000}, 19.4535},
    {{50.0000, 2.5000, 0.0000}, {50.0000, 3.1736, 0.5854}, 1.0000},
    {{50.0000, 2.5000, 0.0000}, {50.0000, 3.2972, 0.0000}, 1.0000},
    {{50.0000, 2.5000, 0.0000}, {50.0000, 1.8634, 0.5757}, 1.0000},
    {{50.0000, 2.5000, 0.0000}, {50.0000, 3.2592, 0.3350}, 1.0000},
    {{60.2574, -34.0099, 36.2677}, {60.4626, -34.1751, 39.4387}, 1.2644},
    {{63.0109, -31.0961, -5.8663}, {62.8187, -29.7946, -4.0864}, 1.2630},
    {{61.2901, 3.7196, -5.3901}, {61.4292, 2.2480, -4.9620}, 1.8731},
    {{35.0831, -44.1164, 3.7933}, {35.0232, -40.0716, 1.5901}, 1.8645},
    {{22.7233, 20.0904, -46.6940}, {23.0331, 14.9730, -42.5619}, 2.0373},
    {{36.4612, 47.8580, 18.3852}, {36.2715, 50.5065, 21.2231}, 1.4146},
    {{90.8027, -2.0831, 1.4410}, {91.1528, -1.6435, 0.0447}, 1.4441},
    {{90.9257, -0.5406, -0.9208}, {88.6381, -0.8985, -0.7239}, 1.5381},
    {{6.7747, -0.2908, -2.4247}, {5.8714, -0.0985, -2.2286}, 0.6377},
    {{2.0776, 0.0795, -1.1350}, {0.9033, -0.0636, -0.5514}, 0.9082},
};

class SharmaPairs : public testing::TestWithParam<DeltaEPair> {};

// To the table's four decimals, and the same either way round.
TEST_P(SharmaPairs, MatchTheTableToFourDecimals) {
  const DeltaEPair& pair = GetParam();
  EXPECT_NEAR(DeltaE2000(pair.first, pair.second), pair.deltaE, 0.5e-4);
  EXPECT_NEAR(DeltaE2000(pair.second, pair.first), pair.deltaE, 0.5e-4);
}

INSTANTIATE_TEST_SUITE_P(Table1, SharmaPairs, testing::ValuesIn(kSharmaPairs));

TEST(DeltaE2000, IsZeroForTheSameColour) {
  EXPECT_EQ(DeltaE2000({53.2, 80.1, 67.2}, {53.2, 80.1, 67.2}), 0);
  EXPECT_EQ(DeltaE2000({0, 0, 0}, {0, 0, 0}), 0);
}

struct KnownLab {
  uint8_t r, g, b;
  Lab lab;
};

// CIE Lab (D65) of sRGB colours as the usual colour calculators give them.
const KnownLab kKnownLab[] = {
    {0, 0, 0, {0, 0, 0}},
    {255, 255, 255, {100, 0, 0}},
    {255, 0, 0, {53.24, 80.09, 67.20}},
    {0, 255, 0, {87.73, -86.18, 83.18}},
    {0, 0, 255, {32.30, 79.19, -107.86}},
    {128, 128, 128, {53.59, 0, 0}},
    {1, 1, 1, {0.27, 0, 0}},  // the transfer curve's linear part near black
    {255, 255, 0, {97.14, -21.55, 94.48}},
};

class SrgbToLabKnown : public testing::TestWithParam<KnownLab> {};

TEST_P(SrgbToLabKnown, GivesTheKnownValues) {
  const KnownLab& known = GetParam();
  const Lab lab = SrgbToLab(known.r, known.g, known.b);
  EXPECT_NEAR(lab.L, known.lab.L, 0.01);
  EXPECT_NEAR(lab.a, known.lab.a, 0.01);
  EXPECT_NEAR(lab.b, known.lab.b, 0.01);
}

INSTANTIATE_TEST_SUITE_P(Colours, SrgbToLabKnown, testing::ValuesIn(kKnownLab));

}  // namespace
