#include "convert/part_stitching.h"

#include <algorithm>
#include <cstdlib>

#include "convert/conversion.h"
#include "design/design.h"
#include "image/raster.h"
#include "output/dst_writer.h"
#include "run/job_options.h"
#include "run/run_files.h"
#include "stitch/dst_encoder.h"
#include "stitch/region_tracer.h"

namespace {

// The length of a mark's stitches (0.1 mm) and the longest piece of a jump between marks.
constexpr int32_t kMarkStitch = 10;
constexpr int32_t kMarkJump = 50;

Pixel NeedlePixel(const PreparedPicture& picture, int8_t needle) {
  const ThreadColour& c = picture.needles[static_cast<size_t>(needle)];
  return Pixel{c.b, c.g, c.r};
}

// The colours as stitch generation starts them, kept without a file.
class PartColourSink final : public ColourListSink {
 public:
  PartColourSink(const PreparedPicture& picture, const ColourOrder& order, PartColours& colours)
      : picture_(picture), order_(order), colours_(colours) {}
  void Create() override { colours_.count = 0; }
  void WriteLine(Pixel colour) override {
    for (int32_t i = 0; i < order_.count; ++i) {
      if (NeedlePixel(picture_, order_.needles[i]) == colour) {
        colours_.lines[colours_.count++] = i;
        return;
      }
    }
  }
  void Close() override {}

 private:
  const PreparedPicture& picture_;
  const ColourOrder& order_;
  PartColours& colours_;
};

// A jump of (dx, dy) in pieces that the records hold, evenly along its line.
void JumpBy(int32_t dx, int32_t dy) {
  const int32_t longest = std::max(std::abs(dx), std::abs(dy));
  const int32_t pieces = (longest + kMarkJump - 1) / kMarkJump;
  int32_t doneX = 0, doneY = 0;
  for (int32_t k = 1; k <= pieces; ++k) {
    const int32_t x = dx * k / pieces, y = dy * k / pieces;
    EmitMove(x - doneX, y - doneY, true, false);
    doneX = x;
    doneY = y;
  }
}

// A running-stitch cross around the needle, which it ends on: out and back along each arm.
void SewCross() {
  const int32_t steps = kMarkArm / kMarkStitch;
  for (const int32_t axis : {0, 1}) {
    auto stitch = [&](int32_t sign) {
      EmitMove(axis == 0 ? sign * kMarkStitch : 0, axis == 1 ? sign * kMarkStitch : 0, false,
               false);
    };
    for (int32_t i = 0; i < steps; ++i) stitch(+1);
    for (int32_t i = 0; i < 2 * steps; ++i) stitch(-1);
    for (int32_t i = 0; i < steps; ++i) stitch(+1);
  }
}

// The marks from the origin (the needle point of the part's centre cell), back to it, and a
// colour change: the marks are a block of their own.
void SewMarks(const PartRect& part, const std::vector<GridPoint>& marks) {
  if (marks.empty()) return;
  const int32_t s = CellPitch();
  const int32_t originX = (part.width / 2) * s;
  const int32_t originY = (part.height / 2 + 1) * s;
  int32_t atX = originX, atY = originY;
  for (const GridPoint& mark : marks) {
    const int32_t x = (mark.x - part.x) * s, y = (mark.y - part.y) * s;
    JumpBy(x - atX, y - atY);
    atX = x;
    atY = y;
    SewCross();
  }
  JumpBy(originX - atX, originY - atY);
  EmitMove(0, 0, true, true);
}

// The part's cells into the Raster at the origin, the rest of it as the stitched whole left it.
void LayPart(const PreparedPicture& picture, const PartRect& part) {
  for (int32_t y = 0; y < part.height; ++y) {
    for (int32_t x = 0; x < part.width; ++x) {
      const int8_t needle = picture.At(part.x + x, part.y + y);
      Raster[y][x] =
          needle == PreparedPicture::kBackground ? TransparentColour : NeedlePixel(picture, needle);
    }
  }
  BmpHeader.biWidth = part.width;
  BmpHeader.biHeight = part.height;
}

}  // namespace

ColourOrder WholeColourOrder(const PreparedPicture& picture) {
  ColourOrder order;
  bool seen[kMostPartColours] = {};
  for (const int8_t needle : picture.cells) {
    if (needle == PreparedPicture::kBackground || needle >= kMostPartColours || seen[needle])
      continue;
    seen[needle] = true;
    order.needles[order.count++] = needle;
  }
  return order;
}

PartColours StitchPart(const PreparedPicture& picture, const ColourOrder& order,
                       const PartRect& part, const std::vector<GridPoint>& marks) {
  LayPart(picture, part);
  PartColours colours;
  PartColourSink sink(picture, order, colours);
  Pixel sequence[kMostPartColours];
  for (int32_t i = 0; i < order.count; ++i) sequence[i] = NeedlePixel(picture, order.needles[i]);
  ResetStitchEncoder();
  SewMarks(part, marks);
  GenerateStitchesInOrder(sink, sequence, order.count);
  AppendEndRecord();
  return colours;
}

int ConvertPart(const PreparedPicture& picture, const ColourOrder& order, const PartRect& part,
                const std::vector<GridPoint>& marks, const Text& label, PartColours& colours,
                std::vector<uint8_t>& dst) {
  const Text wholeLabel = DstLabel;
  const int exitCode = RunUntilEnd([&] {
    colours = StitchPart(picture, order, part, marks);
    DstLabel = label;
    BuildDstHeader();
    dst = DstFileBytes();
  });
  DstLabel = wholeLabel;
  BmpHeader.biWidth = picture.width;
  BmpHeader.biHeight = picture.height;
  return exitCode;
}

bool StoredDesignFitsHoop(const HoopSize& hoop) {
  // The machine check's hoop rule on the stored extents' corners: its verdict on the design.
  Design corners;
  corners.records = {{DesignRecordKind::Stitch, DesignExtents.minX, DesignExtents.minY},
                     {DesignRecordKind::Stitch, DesignExtents.maxX, DesignExtents.maxY}};
  MachineCheckOptions check;
  check.hoop = hoop;
  for (const CheckMessage& m : CheckForMachine(corners, DesignFormat::Dst, check)) {
    if (m.kind == CheckKind::TooBig || m.kind == CheckKind::FitsTurned) return false;
  }
  return true;
}

std::vector<ThreadColour> PartBlockColours(const std::vector<ThreadColour>& whole,
                                           const PartColours& colours, bool marksBlock) {
  std::vector<ThreadColour> blocks;
  for (int32_t i = 0; i < colours.count; ++i) {
    const size_t line = static_cast<size_t>(colours.lines[i]);
    if (line < whole.size()) blocks.push_back(whole[line]);
  }
  if (!marksBlock) return blocks;
  const ThreadColour black{0, 0, 0}, white{255, 255, 255};
  const bool firstBlack = !blocks.empty() && blocks.front() == black;
  blocks.insert(blocks.begin(), firstBlack ? white : black);
  return blocks;
}

Text PartLabel(const Text& label, int32_t number) {
  const Text suffix = Text("-") + IntToText(number);
  const int32_t keep = std::min<int32_t>(label.size, kDstLabelChars - suffix.size);
  Text cut;
  cut.Append(label.bytes, keep > 0 ? keep : 0);
  return cut + suffix;
}
