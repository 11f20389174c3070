// Fuzz target: the DST reader and the design's summary on arbitrary bytes as the file, and
// the colour list parser on the same bytes as text. Checks what every reader of the design
// relies on, besides the sanitizers' checks of every read.
#include <cstddef>
#include <cstdint>
#include <string>

#include "design/design.h"
#include "design/design_summary.h"
#include "design/formats/colour_list_reader.h"
#include "design/formats/dst_design.h"
#include "design/thread_colours.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  DstDesign design = ReadDst(data, size);
  if (!design.ok) {
    if (size >= 512 && data[0] == 'L' && data[1] == 'A' && data[2] == ':') __builtin_trap();
    return 0;
  }
  if (design.positions.size() != design.records.size()) __builtin_trap();
  if (design.records.size() > (size - 512) / 3) __builtin_trap();
  if (design.hasEnd != (!design.records.empty() && design.records.back().end)) __builtin_trap();
  for (const std::vector<DstWarning>* list : {&design.warnings, &design.notes}) {
    for (const DstWarning& w : *list) {
      if (w.offset > size) __builtin_trap();
    }
  }

  DesignSummary summary = SummariseDesign(DesignFromDst(design, {}), kDefaultSpeed);
  long ends = design.hasEnd ? 1 : 0;
  if (summary.records != static_cast<long>(design.records.size()) ||
      summary.stitches + summary.sequins + summary.jumps + summary.colourChanges + ends !=
          summary.records ||
      summary.trims > summary.jumps + summary.colourChanges || summary.timeMin < 0)
    __builtin_trap();
  // The colour blocks cover the records end to end, one more than the colour changes.
  if (summary.blocks.size() != static_cast<size_t>(summary.colourChanges) + 1) __builtin_trap();
  size_t next = 0;
  long stitches = 0;
  for (const ColourBlockSummary& b : summary.blocks) {
    if (b.firstRecord != next || b.endRecord < b.firstRecord || b.threadM < 0) __builtin_trap();
    next = b.endRecord;
    stitches += b.stitches;
  }
  if (next != design.records.size() || stitches != summary.stitches) __builtin_trap();
  DesignExtents box = summary.bounds;
  if (box.minX > 0 || box.minY > 0 || box.maxX < 0 || box.maxY < 0) __builtin_trap();
  // Every position within the reach, so that sizes made from them cannot overflow.
  if (box.minX < -kMaxReach || box.minY < -kMaxReach || box.maxX > kMaxReach ||
      box.maxY > kMaxReach)
    __builtin_trap();

  ColourListRead list = ParseColourList(std::string(data, data + size), "F.TXT");
  if (list.ok != list.error.empty()) __builtin_trap();
  return 0;
}
