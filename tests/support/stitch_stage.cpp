/*
 * Runs one stitch stage over the converter's global stores and collects what it leaves there.
 * LoadStitchPicture and SetStitchOptions must come before RunStitchStage, which sets neither
 * picture nor options itself. Since those stores are shared, the results are copied into a
 * StageResult, and two runs must not overlap.
 */
#include "support/stitch_stage.h"

#include "output/colour_list.h"
#include "platform/files_posix.h"
#include "run/console.h"
#include "run/job_options.h"
#include "run/run_files.h"
#include "stitch/dst_encoder.h"
#include "stitch/movement.h"

void LoadStitchPicture(const TestPicture& picture, Pixel background) {
  BmpHeader.biWidth = picture.width;
  BmpHeader.biHeight = picture.height;
  // Cells outside the picture's width and height keep what an earlier picture left.
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) Raster[y][x] = picture.at(x, y);
  TransparentColour = background;
}

void SetStitchOptions(const StitchOptions& options) {
  // Resets everything first, so fields not set below carry nothing over from an earlier test.
  JobOptions = {};
  JobOptions.crossSize = options.crossSize;
  JobOptions.stitchType = options.stitchType;
  JobOptions.economicalCrosses = options.economicalCrosses;
  JobOptions.fullTracing = options.fullTracing;
  JobOptions.compensation = options.compensation;
  JobOptions.lockMode = options.lockMode;
  JobOptions.fullEndLock = options.fullEndLock;
  JobOptions.optimalRoute = options.optimalRoute;
  JobOptions.trimAfter = options.trimAfter;
  JobOptions.needleCount = 16;
}

StageResult RunStitchStage(void (*stage)(ColourListSink&), FileSystem* files) {
  ScriptedTerminal terminal;
  PosixFileSystem posix;
  TempDir dir;
  UseTerminal(&terminal);
  UseFiles(files ? files : &posix);
  ColourListFile = FileObject{Text(dir.File("OBRAZ.TXT").c_str()), -1};
  StageResult result;
  try {
    ColourListFileSink colourList;
    stage(colourList);
  } catch (const RunEnd& end) {
    result.ended = true;
    result.exitCode = end.exitCode;
  }
  // Reached after a normal return and after a RunEnd alike, so the list can be read back either
  // way.
  CloseFile(ColourListFile);
  result.records.assign(StitchBuffer, StitchBuffer + StitchBufferFill);
  result.trimCount = TrimCount;
  std::vector<uint8_t> list = ReadFileBytes(dir.File("OBRAZ.TXT"));
  result.colourList.assign(list.begin(), list.end());
  result.transcript = terminal.transcript();
  result.shown = terminal.shown();
  result.pauses = terminal.pauses();
  // One cell of another colour is enough to turn this false.
  result.rasterClear = true;
  for (int y = 0; y < BmpHeader.biHeight; ++y)
    for (int x = 0; x < BmpHeader.biWidth; ++x)
      if (!PixelIsTransparent(x, y)) result.rasterClear = false;
  // The terminal is a local, so it is unbound before it goes out of scope.
  UseTerminal(nullptr);
  return result;
}
