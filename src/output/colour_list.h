// The colour list file and the production summary.
//
// The colour list (ColourListFile, baseName + ".TXT") holds one line per needle colour in
// stitching order: "R=rrr G=ggg B=bbb  RRGGBB", 25 characters and CR LF. Each line is written
// through at once, so that a failing disk shows at the line that fails.
#pragma once

#include <cstdint>

#include "base/text.h"
#include "image/raster.h"
#include "stitch/colour_list_sink.h"

// Creates the colour list file anew; ends the run when it cannot be created.
void CreateColourList();
// Appends the line of `colour`; ends the run when it cannot be written.
void WriteColourListLine(Pixel colour);
// Closes the colour list; a failure is not reported.
void CloseColourList();

// The colour list file as stitch generation's sink.
class ColourListFileSink final : public ColourListSink {
 public:
  void Create() override { CreateColourList(); }
  void WriteLine(Pixel colour) override { WriteColourListLine(colour); }
  void Close() override { CloseColourList(); }
};

// The 25 characters of the colour list line of `colour`, without the line end.
Text ColourListLine(Pixel colour);
// Two upper-case hexadecimal digits.
Text HexByte(uint8_t b);
// The summary line: "Velikost: WxH mm; Počet stehů: N st.; Použ.jehel: N; Odstřihů: N".
Text ProductionSummaryLine();
// The summary line and the centre note, in colour 15.
void ShowProductionSummary();
