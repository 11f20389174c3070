/*
 * Builds a JEF file in memory. The date and the hoop are checked first, so a refused design gives
 * an error and no bytes. The stitches are encoded into a buffer of their own, because the header
 * before them holds their point count; header, hoop rectangles, colour lists and stitches are then
 * joined in file order.
 */
#include "design/formats/jef_writer.h"

#include <algorithm>
#include <ctime>

#include "design/formats/format_bytes.h"
#include "design/formats/jef_format.h"
#include "design/threads/palette_match.h"

namespace {

// Half a side in 0.1 mm is mm * 5, so a 50 mm hoop reaches 250 each way. Each side is tested
// alone: a design from x = 240 to 440 is only 20 mm wide, yet does not fit that hoop.
bool Holds(const DesignExtents& e, int widthMm, int heightMm) {
  return -e.minX <= widthMm * 5 && e.maxX <= widthMm * 5 && -e.minY <= heightMm * 5 &&
         e.maxY <= heightMm * 5;
}

}  // namespace

int JefHoopCode(const DesignExtents& e) {
  // The table's order decides, not the code's value: a design reaching 260 to the right fails the
  // 50 mm hoop (250) and takes the 110 mm one (550), code 0.
  for (const jef::HoopCode& h : jef::kHoops) {
    if (Holds(e, h.widthMm, h.heightMm)) return h.code;
  }
  return -1;
}

// Relies on the table ending with its largest hoop.
int JefLargestHoopWidthMm() { return std::end(jef::kHoops)[-1].widthMm; }
int JefLargestHoopHeightMm() { return std::end(jef::kHoops)[-1].heightMm; }

std::string JefDateNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d%H%M%S", &local);
  return text;
}

EncodedFile WriteJef(const Design& design, const std::string& date) {
  EncodedFile result;
  // The date fills a field of fixed length (8 + 14 + 2 = 24), so another length would shift the
  // fields after it.
  if (date.size() != jef::kDateChars ||
      !std::all_of(date.begin(), date.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    result.error = "datum pro JEF musí mít 14 číslic";
    return result;
  }
  const DesignExtents e = ExtentsOf(design.records);
  const int hoop = JefHoopCode(e);
  if (hoop < 0) {
    result.error = "vzor se nevejde do žádného rámečku, který JEF zná (nejvýš " +
                   std::to_string(JefLargestHoopWidthMm()) + " × " +
                   std::to_string(JefLargestHoopHeightMm()) + " mm kolem počátku)";
    return result;
  }
  const size_t blocks = BlockCount(design);
  const std::vector<int> colours = PaletteIndices(jef::kChart, design, jef::kNeverIndices);

  ByteBuffer stitches;
  uint32_t points = 0;
  auto command = [&](uint8_t code, int dx, int dy) {
    stitches.U8(jef::kCommand);
    stitches.U8(code);
    stitches.I8(dx);
    stitches.I8(dy);
    points += jef::kCommandPoints;
  };
  // Steps within 127 keep dx from being -128, whose byte 0x80 would read as a command.
  for (const Step& s : StepsFor(design, kJefRange)) {
    switch (s.kind) {
      case DesignRecordKind::Stitch:
        stitches.I8(s.dx);
        stitches.I8(s.dy);
        points += jef::kStitchPoints;
        break;
      case DesignRecordKind::Jump: command(jef::kMove, s.dx, s.dy); break;
      case DesignRecordKind::Trim:
        for (int i = 0; i < jef::kTrimJumps; ++i) command(jef::kMove, 0, 0);
        break;
      case DesignRecordKind::ColourChange: command(jef::kColourChange, 0, 0); break;
      case DesignRecordKind::End:
        stitches.U8(jef::kCommand);
        stitches.U8(jef::kEnd);
        points += jef::kEndPoints;
        break;
      case DesignRecordKind::Sequin: break;
    }
  }

  ByteBuffer out;
  out.U32Le(static_cast<uint32_t>(jef::kFixedHeader + 8 * blocks));
  out.U32Le(0x14);
  out.Text(date);
  out.Fill(2, 0);
  out.U32Le(static_cast<uint32_t>(blocks));
  out.U32Le(points);
  out.U32Le(static_cast<uint32_t>(hoop));
  const int32_t left = -e.minX, top = e.maxY, right = e.maxX, bottom = -e.minY;
  for (int32_t v : {left, top, right, bottom}) out.I32Le(v);
  auto edges = [&](int widthMm, int heightMm) {
    const int32_t halfW = widthMm * 5, halfH = heightMm * 5;
    // With a 110 mm hoop and a design reaching 300 to the left, the left distance is 550 - 300 =
    // 250. One negative side turns all four into -1.
    const int32_t d[] = {halfW - left, halfH - top, halfW - right, halfH - bottom};
    const bool fits = std::all_of(std::begin(d), std::end(d), [](int32_t v) { return v >= 0; });
    for (int32_t v : d) out.I32Le(fits ? v : -1);
  };
  for (const jef::HoopCode& h : jef::kEdgeHoops) edges(h.widthMm, h.heightMm);
  for (const jef::HoopCode& h : jef::kHoops) {
    if (h.code == hoop) edges(h.widthMm, h.heightMm);
  }
  // The stitches' offset above allows 8 bytes a block, so both lists need one entry per block.
  for (int c : colours) out.U32Le(static_cast<uint32_t>(c));
  for (size_t i = 0; i < blocks; ++i) out.U32Le(0x0D);
  out.Append(stitches.Bytes());
  result.ok = true;
  result.bytes = out.Take();
  return result;
}
