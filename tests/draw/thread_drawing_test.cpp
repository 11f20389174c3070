#include "draw/thread_drawing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "draw/design_painter.h"
#include "draw/picture_probe.h"

namespace {

const ThreadColour kRed{200, 0, 0};
const ThreadColour kGreen{0, 150, 40};
const ThreadColour kLinen{0xf3, 0xec, 0xdc};

// A red stitch 10 mm to the right from the origin, a jump 10 mm down, a colour change, and a
// green stitch up and left across the red one. Box: x 0..100, y -100..50 (0.1 mm); at 10 px/mm
// with the 5 mm margin a position (x, y) lands on px (50 + x, 100 - y).
Design Crossing() { return DesignOf({St(100, 0), Jm(0, -100), Cc(), St(-50, 150)}); }
const std::vector<ThreadColour> kRedGreen{kRed, kGreen};

TEST(ThreadPicture, SizeFollowsTheBoxTheMarginAndTheScale) {
  struct Case {
    double scale, margin;
    int width, height;
  };
  const Case cases[] = {
      {10, 5, 200, 250},  // (10 + 10) mm, (15 + 10) mm
      {2.5, 5, 50, 63},   // 62.5 rounds up
      {7.3, 0, 73, 110},  // 109.5
      {1, 20, 50, 55},
  };
  for (const Case& c : cases) {
    DrawOptions o;
    o.scale = c.scale;
    o.marginMm = c.margin;
    PngProbe png(DesignPng(Coloured(Crossing(), kRedGreen), o));
    ASSERT_TRUE(png.ok()) << c.scale;
    EXPECT_EQ(png.width(), c.width) << c.scale;
    EXPECT_EQ(png.height(), c.height) << c.scale;
    EXPECT_FALSE(png.hasAlpha());
  }
  // A design of nothing but its end: the margin around the origin, and the cross.
  PngProbe empty(DesignPng(DesignOf({}), DrawOptions{}));
  ASSERT_TRUE(empty.ok());
  EXPECT_EQ(empty.width(), 100);
  EXPECT_EQ(empty.height(), 100);
  EXPECT_LT(empty.At(50, 50).r, 80);
  EXPECT_FALSE(DesignSvg(DesignOf({}), DrawOptions{}).empty());
}

// The advice for a picture refused for its size: the largest scale in tenths that fits, or 0
// when not even 0.1 px/mm does.
TEST(ThreadPicture, LargestScaleFitsOrSaysNoneDoes) {
  const struct {
    int32_t side;  // of the design's box, 0.1 mm
    double scale;
  } cases[] = {{2000, 95.2},  {100000, 1.9},    {200000, 0.9},
               {1000000, 0.1}, {2000000, 0},     {3000000, 0}};
  for (const auto& c : cases) {
    const DesignExtents box{0, 0, c.side, c.side};
    const double scale = LargestScale(box, DrawOptions{});
    EXPECT_DOUBLE_EQ(scale, c.scale) << c.side;
    if (scale > 0) {
      DrawOptions fits;
      fits.scale = scale;
      EXPECT_LE(PictureSizeOf(box, fits).width, kMaxPictureSide) << c.side;
    }
  }
}

TEST(ThreadPicture, ThreadOnFabricInStitchingOrderWithTheOriginCross) {
  PngProbe png(DesignPng(Coloured(Crossing(), kRedGreen), DrawOptions{}));
  ASSERT_TRUE(png.ok());
  // Fabric where nothing is stitched: the corners and beside the stitches.
  for (auto [x, y] : {std::pair{0, 0}, {199, 249}, {100, 60}, {70, 180}}) {
    EXPECT_EQ(Distance(png.At(x, y), kLinen), 0) << x << "," << y;
  }
  // Along the red stitch (its middle runs on the line between rows 99 and 100).
  for (int x : {90, 120, 140}) {
    EXPECT_LE(Distance(png.At(x, 99), kRed), 40) << x;
    EXPECT_LE(Distance(png.At(x, 100), kRed), 40) << x;
  }
  // Its edge is darker than its middle.
  EXPECT_LT(png.At(90, 101).r, png.At(90, 100).r - 30);
  // The green stitch, sewn later, lies over the red where they cross, and is green along it.
  EXPECT_LE(Distance(png.At(116, 99), kGreen), 40);
  EXPECT_LE(Distance(png.At(133, 149), kGreen), 40);
  // The origin cross at px (50, 100): a dark line with a light outline, even over thread.
  EXPECT_LT(png.At(50, 100).r, 80);
  EXPECT_LT(png.At(50, 115).r, 80);
  EXPECT_LT(png.At(65, 100).r, 80);
  EXPECT_GT(png.At(51, 115).g, 240);
  EXPECT_GT(png.At(48, 115).g, 240);
  EXPECT_EQ(Distance(png.At(50, 140), kLinen), 0);
}

TEST(ThreadPicture, JumpsOnlyWhenAskedAndFabricOrTransparent) {
  const ThreadColour kNavy{20, 30, 90};
  struct Case {
    bool jumps, transparent;
    ThreadColour fabric;
  };
  const Case cases[] = {{false, false, kLinen},
                        {true, false, kLinen},
                        {true, false, kNavy},
                        {false, true, kLinen},
                        {true, true, kNavy}};
  for (const Case& c : cases) {
    DrawOptions o;
    o.jumps = c.jumps;
    o.transparentFabric = c.transparent;
    o.fabric = c.fabric;
    PngProbe png(DesignPng(Coloured(Crossing(), kRedGreen), o));
    ASSERT_TRUE(png.ok());
    EXPECT_EQ(png.hasAlpha(), c.transparent);
    const PngProbe::Colour corner = png.At(3, 3);
    if (c.transparent) {
      EXPECT_EQ(corner.a, 0);
    } else {
      EXPECT_EQ(Distance(corner, o.fabric), 0);
    }
    EXPECT_EQ(png.At(90, 100).a, 255);
    EXPECT_LE(Distance(png.At(90, 100), kRed), 40);
    // The jump runs down x = 150 from row 100 to row 200, dashed from its start: dark grey,
    // light grey on a dark fabric.
    const PngProbe::Colour onJump = png.At(150, 104);
    if (c.jumps) {
      EXPECT_GT(onJump.a, 100);
      const int sign = c.fabric == kNavy ? 1 : -1;  // lighter or darker than the fabric
      if (c.transparent) {
        EXPECT_LT(std::max({onJump.r, onJump.g, onJump.b}), 90);
      } else {
        EXPECT_GT(sign * (onJump.r - c.fabric.r), 40);
        EXPECT_GT(sign * (onJump.g - c.fabric.g), 40);
        EXPECT_GT(sign * (onJump.b - c.fabric.b), 40);
      }
    } else if (c.transparent) {
      EXPECT_EQ(onJump.a, 0);
    } else {
      EXPECT_EQ(Distance(onJump, o.fabric), 0);
    }
  }
}

// Many stitches of every length and direction, jumps and colour changes, at random.
Design Scatter(unsigned seed, int count) {
  std::mt19937 random(seed);
  std::vector<DstRecord> records;
  for (int i = 0; i < count; ++i) {
    int roll = static_cast<int>(random() % 100);
    int dx = static_cast<int>(random() % 81) - 40, dy = static_cast<int>(random() % 81) - 40;
    if (roll < 3) {
      records.push_back(Cc());
    } else if (roll < 10) {
      records.push_back(Jm(dx * 3, dy * 3));
    } else {
      records.push_back(St(dx, dy));
    }
  }
  return DesignOf(records);
}

// The bands drawn on several threads, with stitches stroked or blended through cached masks,
// are exactly one pass of strokes over the whole picture.
TEST(ThreadPicture, BandsAndMasksAreTheSamePictureAsOnePassOfStrokes) {
  const Design design = Scatter(7, 2500);
  struct Case {
    double scale;
    bool jumps, transparent;
    double thread;
  };
  const Case cases[] = {{10, false, false, 0.4},
                        {10, true, true, 0.4},
                        {7.3, true, false, 0.4},
                        {2.5, false, true, 1.2},
                        {13.7, true, false, 0.25}};
  for (const Case& c : cases) {
    DrawOptions o;
    o.scale = c.scale;
    o.jumps = c.jumps;
    o.transparentFabric = c.transparent;
    o.threadMm = c.thread;
    const PictureRaster whole = DrawPictureRaster(design, o, 1 << 30, 1, StitchMethod::Stroke);
    ASSERT_GT(whole.size.height, 200);
    for (StitchMethod method : {StitchMethod::Stroke, StitchMethod::Sprites}) {
      for (int rows : {1, 7, 64, 1 << 30}) {
        const PictureRaster banded = DrawPictureRaster(design, o, rows, 4, method);
        ASSERT_EQ(banded.count(), whole.count());
        size_t differ = 0;
        for (size_t i = 0; i < whole.count(); ++i) differ += banded.pixels[i] != whole.pixels[i];
        EXPECT_EQ(differ, 0u) << "scale " << c.scale << ", bands of " << rows << " rows, "
                              << (method == StitchMethod::Stroke ? "stroked" : "sprites");
      }
    }
  }
}

// The PNG, written while its bands are drawn (over more bands than the drawing may run ahead
// of the encoder), decodes to exactly the drawn pixels, with and without alpha.
TEST(ThreadPicture, PngHoldsExactlyTheDrawnPixels) {
  const Design design = Scatter(11, 2500);
  for (bool transparent : {false, true}) {
    DrawOptions o;
    o.scale = 12;
    o.jumps = true;
    o.transparentFabric = transparent;
    const PictureRaster raster = DrawPictureRaster(design, o, 64, 4);
    ASSERT_GT(raster.size.height, 64 * 20);
    PngProbe png(DesignPng(design, o));
    ASSERT_EQ(png.width(), raster.size.width);
    ASSERT_EQ(png.height(), raster.size.height);
    ASSERT_EQ(png.hasAlpha(), transparent);
    size_t differ = 0;
    for (int y = 0; y < raster.size.height; ++y) {
      for (int x = 0; x < raster.size.width; ++x) {
        const uint32_t p = raster.pixels[static_cast<size_t>(y) * raster.size.width + x];
        const int a = transparent ? static_cast<int>(p >> 24) : 255;
        auto straight = [&](uint32_t c) {
          return a == 0 ? 0 : static_cast<int>(((c & 0xff) * 255 + a / 2) / a);
        };
        const PngProbe::Colour c = png.At(x, y);
        differ +=
            c.a != a || c.r != straight(p >> 16) || c.g != straight(p >> 8) || c.b != straight(p);
      }
    }
    EXPECT_EQ(differ, 0u) << (transparent ? "transparent" : "on fabric");
  }
}

// A sequin record drops a disc of 3 mm where it ends, in the block's colour; a stitch does not.
TEST(ThreadPicture, SequinsAreDiscs) {
  // At 10 px/mm: a stitch 10 mm right, then a sequin 10 mm further; the origin at px (50, 50).
  const Design design =
      DesignOf({St(100, 0), Rec(RecordKind::Other, 100, 0), St(0, -100), St(0, 0)});
  for (StitchMethod method : {StitchMethod::Sprites, StitchMethod::Stroke}) {
    const PictureRaster raster =
        DrawPictureRaster(Coloured(design, {kRed}), DrawOptions{}, 64, 2, method);
    auto at = [&](int x, int y) {
      const uint32_t p = raster.pixels[static_cast<size_t>(y) * raster.size.width + x];
      return ThreadColour{static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8),
                          static_cast<uint8_t>(p)};
    };
    // 1 mm above the sequin's centre (250, 50) the disc; as far above the stitch's end, fabric.
    const ThreadColour disc = at(250, 40), plain = at(150, 40);
    EXPECT_EQ(plain, kLinen);
    EXPECT_GT(disc.r, 150);
    EXPECT_LT(disc.g, 90);
  }
  const std::string svg = DesignSvg(Coloured(design, {kRed}), DrawOptions{});
  EXPECT_NE(svg.find("<circle cx=\"200\" cy=\"0\" r=\"13.50\""), std::string::npos) << svg;
}

// The PNG says its scale, so that it prints at the design's size: pixels per metre, unit 1.
TEST(ThreadPicture, PngCarriesItsResolution) {
  for (double scale : {10.0, 2.5, 37.0}) {
    DrawOptions o;
    o.scale = scale;
    const std::string png = DesignPng(Coloured(Crossing(), kRedGreen), o);
    const size_t at = png.find("pHYs");
    ASSERT_EQ(at, 37u) << "right after the header chunk";
    const auto byte = [&](size_t i) { return static_cast<uint32_t>(static_cast<uint8_t>(png[i])); };
    const uint32_t x = byte(at + 4) << 24 | byte(at + 5) << 16 | byte(at + 6) << 8 | byte(at + 7);
    const uint32_t y = byte(at + 8) << 24 | byte(at + 9) << 16 | byte(at + 10) << 8 | byte(at + 11);
    EXPECT_EQ(x, static_cast<uint32_t>(scale * 1000));
    EXPECT_EQ(y, x);
    EXPECT_EQ(byte(at + 12), 1u);
    EXPECT_TRUE(PngProbe(png).ok());
  }
}

TEST(ThreadPicture, SvgIsInMillimetresWithOnePathPerBlockRun) {
  DrawOptions o;
  o.jumps = true;
  o.scale = 37;  // no pixels in the SVG: the scale changes nothing
  const std::string svg = DesignSvg(Coloured(Crossing(), kRedGreen), o);
  ASSERT_EQ(svg.rfind("<?xml", 0), 0u);
  EXPECT_NE(svg.find("</svg>"), std::string::npos);
  // (10 + 10) mm by (15 + 10) mm; the box from x -5 mm and y 5 mm above the top, in 0.1 mm.
  EXPECT_NE(svg.find("width=\"20.0mm\" height=\"25.0mm\" viewBox=\"-50 -100 200 250\""),
            std::string::npos)
      << svg.substr(0, 400);
  auto count = [&](const std::string& what) {
    size_t n = 0;
    for (size_t at = svg.find(what); at != std::string::npos; at = svg.find(what, at + 1)) ++n;
    return n;
  };
  // One path and its middle tone per block; y turned downwards.
  EXPECT_EQ(count("<path id="), 2u);
  EXPECT_EQ(count("<use "), 2u);
  EXPECT_NE(svg.find("stroke=\"" + HexColour(ShadesOf(kRed).edge) +
                     "\" stroke-width=\"4\"><path id=\"s0\" d=\"M0 0L100 0\""),
            std::string::npos);
  EXPECT_NE(svg.find("stroke=\"" + HexColour(ShadesOf(kGreen).edge) +
                     "\" stroke-width=\"4\"><path id=\"s1\" d=\"M100 100L50 -50\""),
            std::string::npos);
  EXPECT_NE(svg.find("stroke=\"" + HexColour(ShadesOf(kRed).middle) + "\" stroke-width=\"2.20\""),
            std::string::npos);
  // The jump as a dashed line.
  EXPECT_EQ(count("stroke-dasharray"), 1u);
  EXPECT_NE(svg.find("d=\"M100 0L100 100\""), std::string::npos);
}

// Stitches of one block are joined into paths of a few thousand: the SVG of many stitches
// holds a few paths, not one per stitch.
TEST(ThreadPicture, SvgOfManyStitchesHoldsFewPaths) {
  std::vector<DstRecord> records;
  for (int i = 0; i < 10000; ++i) records.push_back(St(i % 2 ? 30 : -30, i % 4 < 2 ? 20 : -20));
  const std::string svg = DesignSvg(Coloured(DesignOf(records), kRedGreen), DrawOptions{});
  size_t paths = 0;
  for (size_t at = svg.find("<path id="); at != std::string::npos;
       at = svg.find("<path id=", at + 1))
    ++paths;
  EXPECT_EQ(paths, 3u);  // 4096 + 4096 + 1808
  EXPECT_LT(svg.size(), 10000u * 20);
}

}  // namespace
