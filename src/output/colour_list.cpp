#include "output/colour_list.h"

#include "colour/needle_palette.h"
#include "run/console.h"
#include "run/job_options.h"
#include "run/run_files.h"
#include "stitch/dst_encoder.h"
#include "stitch/movement.h"

namespace {

constexpr const char* kDiskWriteFailed = "Chyba při zápisu na disk!";

// Bytes of the whole lines written so far.
int64_t listBytes = 0;

Text Channel(uint8_t value) { return PadLeft(IntToText(value), 3, '0'); }

}  // namespace

void CreateColourList() {
  // A typed name so long that the 255-character cut took the extensions off gives the list
  // the picture's own name; creating it would destroy the picture.
  if (ColourListFile.path == PictureFile.path || ColourListFile.path == pictureName) {
    FatalExit(kDiskWriteFailed);
  }
  if (!OpenFile(ColourListFile, OpenMode::Create)) FatalExit(kDiskWriteFailed);
  listBytes = 0;
}

Text HexByte(uint8_t b) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  const char digits[2] = {kDigits[b / 16], kDigits[b % 16]};
  Text result;
  result.Append(digits, 2);
  return result;
}

Text ColourListLine(Pixel colour) {
  return "R=" + Channel(colour.red) + " G=" + Channel(colour.green) + " B=" + Channel(colour.blue) +
         "  " + HexByte(colour.red) + HexByte(colour.green) + HexByte(colour.blue);
}

void WriteColourListLine(Pixel colour) { WriteColourListText(ColourListLine(colour)); }

void WriteColourListText(const Text& text) {
  const Text line = text + "\r\n";
  if (ActiveFiles().Write(ColourListFile.handle, line.bytes, line.size) != line.size) {
    // The file keeps the whole lines before the failing one, not a piece of it.
    if (ActiveFiles().Seek(ColourListFile.handle, listBytes)) {
      ActiveFiles().Truncate(ColourListFile.handle);
    }
    FatalExit(kDiskWriteFailed);
  }
  listBytes += line.size;
}

void CloseColourList() { CloseFile(ColourListFile); }

Text ProductionSummaryLine() {
  return "Velikost: " + IntToText(DesignWidth() / 10) + "x" + IntToText(DesignHeight() / 10) +
         " mm; " + "Počet stehů: " + IntToText(StitchBufferFill / 3) + " st.; " +
         "Použ.jehel: " + IntToText(NeedlesUsed()) + "; " +
         "Odstřihů: " + IntToText(TrimCount);
}

void ShowProductionSummary() {
  WriteColoured(kColourResult, ProductionSummaryLine());
  LineEnd();
  WriteColoured(kColourResult, "Střed výšivky nemusí být uprostřed!");
  LineEnd();
}
