// The files of a design cut into parts (--split): each part's DST and home machines' files,
// named after the whole design's with the part's number, converted, checked for the hoop and
// read back, and the parts in the JSON report.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "design/design.h"
#include "design/formats/design_formats.h"
#include "design/home_files.h"
#include "design/part_plan.h"
#include "design/prepared_picture.h"

// Does the design in the stitch store, just converted, fit `hoop` upright around its origin, as
// the machine check asks? Its verdict without reading the design back.
bool StoredDesignFitsHoop(const HoopSize& hoop);

// "OBRAZKY/KVET.DST" -> "OBRAZKY/KVET-2.DST": the number before the name's extension.
std::string PartPath(const std::string& path, int32_t number);

// "OBRAZKY/KVET.DST" -> "OBRAZKY/KVET-parts.pdf": the layout sheet beside the parts.
std::string PartSheetPath(const std::string& dstPath);

// One file of a part, as the command line writes it through a temporary.
struct PartFile {
  std::optional<DesignFormat> home;  // none: the part's DST
  std::string path;
  std::string temporary;  // where it is written until all outputs are complete
};

struct PartResult {
  int32_t number = 0;  // from 1, in sewing order
  PartRect rect;
  std::vector<PartFile> files;  // the DST first
  double widthMm = 0;
  double heightMm = 0;
  long stitches = 0;
  std::string colourList;  // the colours of its blocks, as a colour list file holds them
  std::vector<HomeFileFinding> findings;
  std::vector<std::vector<uint8_t>> homeBytes;  // one per file after the DST
};

struct PartsRequest {
  const PreparedPicture* picture = nullptr;
  PartPlan plan;
  bool marks = true;
  std::string label;       // the whole design's header name
  std::string colourList;  // the whole design's colour list file
  MachineCheckOptions check;
  std::string jefDate;
};

// Converts each part of `request.plan` into its DST file (at the DST's temporary) and its home
// files' bytes, each checked against the hoop and read back. "" when all are made; else the
// fault (a refused file, a stage's failure), and nothing of the parts is to be kept.
// Requires the stores as the whole conversion left them; `parts` holds each part's files.
std::string ConvertParts(const PartsRequest& request, std::vector<PartResult>& parts);

// The colour list of one part for the design model: the whole list's lines that the part sews,
// after the marks' block (where there is one) in a colour of its own: black, or white where the
// part's first colour is black.
std::string PartColourList(const std::string& wholeList, const int32_t* lines, int32_t count,
                           bool marksBlock);

// The parts as JSON: [{"number": 1, "x": ..., "y": ..., "width": ..., "height": ...,
// "files": [...], "width_mm": ..., "height_mm": ..., "stitches": ..., "checks": [...]}, ...].
std::string PartsJson(const std::vector<PartResult>& parts);
