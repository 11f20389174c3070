// The layout sheet of a design cut into parts: an A4 PDF with the whole design's cells, each
// part's rectangle and number, the alignment marks, and the parts in the order of hooping.
#pragma once

#include <string>
#include <vector>

#include "design/machine_check.h"
#include "design/part_plan.h"
#include "design/prepared_picture.h"

struct SheetPart {
  PartRect rect;
  std::string file;  // the part's DST, as shown
  std::string name;  // the part's name in its header
  std::vector<GridPoint> marks;
  double widthMm = 0;
  double heightMm = 0;
  long stitches = 0;
};

struct PartSheetInput {
  std::string title;  // the design's name
  const PreparedPicture* picture = nullptr;
  std::vector<SheetPart> parts;  // in sewing order
  int cellTenths = 20;           // the cell's edge in 0.1 mm
  HoopSize hoop;
};

// The PDF file's bytes ("" where Cairo fails).
std::string PartSheetPdf(const PartSheetInput& input);
