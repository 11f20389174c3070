/*
 * Returns the converter's global state to its starting values, so that nothing from one run
 * reaches the next. A new global store must be added here as well.
 */
#include "convert/stores.h"

#include <cstring>

#include "colour/census.h"
#include "colour/needle_palette.h"
#include "image/raster.h"
#include "output/dst_writer.h"
#include "run/job_options.h"
#include "run/run_files.h"
#include "stitch/dst_encoder.h"
#include "stitch/movement.h"
#include "stitch/next_start.h"
#include "stitch/tracer_state.h"

void ResetStores() {
  ResetPicture();
  JobOptions = {};
  baseName = Text();
  pictureName = Text();
  // Overwrites the file objects, so files still open must be closed with CloseRunFiles first.
  PictureFile = DstFile = ColourListFile = PreviewFile = FileObject{};
  std::memset(ColourCensus, 0, sizeof ColourCensus);
  colourCount = 0;
  pointCount = 0;
  std::memset(NeedlePalette, 0, sizeof NeedlePalette);
  ResetStitchEncoder();
  TrimCount = 0;
  Tracer = TracerState{};
  EndStartSearch();
  std::memset(DstHeader, 0, sizeof DstHeader);
  DstHeaderFill = 0;
  DstLabel = kDialogueDstLabel;
}
