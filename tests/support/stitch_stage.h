// Runs of the stitch generation stage alone, for tests and benchmarks: the picture straight
// into the Raster with a given background, the options set, a scripted console and the real
// file system with the colour list in a temporary folder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "image/raster.h"
#include "run/job_options.h"
#include "support/bmp_builder.h"
#include "support/scripted_terminal.h"

struct StitchOptions {
  int32_t crossSize = 2;  // mm
  StitchType stitchType = StitchType::Cross;
  bool economicalCrosses = false;
  bool fullTracing = true;
  int32_t compensation = 0;
  LockMode lockMode = LockMode::StartAndEnd;
  bool fullEndLock = false;
  bool optimalRoute = false;
  int32_t trimAfter = 1;
};

// Copies `picture` into the Raster, sets the picture size and TransparentColour.
void LoadStitchPicture(const TestPicture& picture, Pixel background);
// Sets JobOptions from `options` (the cell size in millimetres, as before the stage).
void SetStitchOptions(const StitchOptions& options);

// Everything a stage run leaves behind.
struct StageResult {
  bool ended = false;  // the run was ended (RunEnd) inside the stage
  int exitCode = 0;
  std::vector<uint8_t> records;  // the StitchBuffer up to StitchBufferFill
  int32_t trimCount = 0;
  std::string colourList;  // the colour list file's bytes
  std::string transcript;
  std::vector<ScriptedTerminal::Shown> shown;
  std::vector<int> pauses;
  bool rasterClear = false;  // every picture cell has TransparentColour
};

// Calls `stage` (GenerateStitches or a stand-in with the same contract) with a fresh console
// and the colour list file (a fresh binding) as its sink, on `files` (the real file system
// when null); a RunEnd is caught and recorded.
class FileSystem;
class ColourListSink;
StageResult RunStitchStage(void (*stage)(ColourListSink&), FileSystem* files = nullptr);
