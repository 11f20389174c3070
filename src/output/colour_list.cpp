#include "output/colour_list.h"

#include "app/console.h"
#include "app/job_options.h"
#include "app/run_files.h"
#include "stitch/dst_encoder.h"
#include "stitch/movement.h"

namespace {

constexpr const char* kDiskWriteFailed = "Chyba při zápisu na disk!";

Text Channel(uint8_t value) { return PadLeft(IntToText(value), 3, '0'); }

}  // namespace

void CreateColourList() {
  if (!OpenFile(ColourListFile, OpenMode::Create)) FatalExit(kDiskWriteFailed);
}

Text HexByte(uint8_t b) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  const char digits[2] = {kDigits[b / 16], kDigits[b % 16]};
  Text result;
  result.Append(digits, 2);
  return result;
}

Text ColourListLine(Pixel colour) {
  return "R=" + Channel(colour.red) + " G=" + Channel(colour.green) + " B=" +
         Channel(colour.blue) + "  " + HexByte(colour.red) + HexByte(colour.green) +
         HexByte(colour.blue);
}

void WriteColourListLine() {
  Text line = ColourListLine(TraceColour) + "\r\n";
  if (!ColourListFile.IsOpen() ||
      ActiveFiles().Write(ColourListFile.handle, line.bytes, line.size) != line.size) {
    FatalExit(kDiskWriteFailed);
  }
}

void CloseColourList() { CloseFile(ColourListFile); }

void ShowProductionSummary() {
  WriteColoured(kColourResult,
                "Velikost: " + IntToText(DesignWidth() / 10) + "x" +
                    IntToText(DesignHeight() / 10) + " mm; " + "Počet stehů: " +
                    IntToText(StitchBufferFill / 3) + " st.; " + "Použ.jehel: " +
                    IntToText(JobOptions.needleCount) + "; " + "Odstřihů: " +
                    IntToText(TrimCount));
  LineEnd();
  WriteColoured(kColourResult, "Střed výšivky nemusí být uprostřed!");
  LineEnd();
}
