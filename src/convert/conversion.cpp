/*
 * Drives a conversion by storing each answer in JobOptions and calling the stages, which share
 * BmpHeader, the Raster and the other stores. ConvertPicture keeps the order, since later
 * questions depend on earlier answers and on the picture as the previous stages left it. The two
 * sources differ only in where the pixels come from. Failures end the run on the spot, so the code
 * after a check relies on its success.
 */
#include "convert/conversion.h"

#include "colour/census.h"
#include "colour/needle_palette.h"
#include "convert/prepared_capture.h"
#include "image/bmp_loader.h"
#include "image/isolated_pixels.h"
#include "image/picture_prep.h"
#include "image/picture_reader.h"
#include "image/raster.h"
#include "output/colour_list.h"
#include "output/dst_writer.h"
#include "run/job_options.h"
#include "run/run_files.h"
#include "stitch/region_tracer.h"

void BmpFileSource::ReadHeader() { ReadBmpHeader(); }

void BmpFileSource::Load(int32_t reduceFactor) {
  LoadPicture(reduceFactor);
  if (reduceFactor > 1) ShrinkPicture(reduceFactor);
}

void PictureBytesSource::ReadHeader() {
  const PictureProbe probe = ProbePicture(bytes_, size_);
  if (!probe.ok) FatalExit(probe.error.c_str());
  // Only the size is known before Load; the shrink question and TooSmallToShrink need no more.
  BmpHeader.biWidth = probe.width;
  BmpHeader.biHeight = probe.height;
}

void PictureBytesSource::Load(int32_t reduceFactor) {
  const PictureLoad load = LoadPictureBytes(bytes_, size_, reduceFactor);
  if (!load.ok) FatalExit(load.error.c_str());
  transparent_ = load.transparent;
}

namespace {

void Say(int colour, const Text& text) {
  WriteColoured(colour, text);
  LineEnd();
}

// True when every preview asked for in this run was written.
bool previewsWritten = true;

// A failed preview does not stop the run. The flag is never raised again within it, so a later
// success cannot hide the failure.
void Preview(PreviewColours* colours = nullptr) {
  if (!WritePreview(colours)) previewsWritten = false;
}

void ChooseCellAndStitch(Answers& answers) {
  JobOptions.crossSize = answers.CrossSize();
  JobOptions.stitchType = answers.Stitch();
  if (JobOptions.crossSize == 1) {
    Say(kColourAdvice, JobOptions.stitchType == StitchType::Satin
                           ? "Použijte slabou nit!"
                           : "Doporurčuje se pouzít slabou nit..");
  }
  JobOptions.profiMode = answers.Profi();
  if (JobOptions.profiMode) {
    // From here on the skipped questions leave JobOptions as it stands after this call.
    TakeProfiChoices(JobOptions);
  } else {
    // The rule stands first, so where it fails the question is skipped and false is stored.
    JobOptions.economicalCrosses =
        EconomicalCrossesApply(JobOptions.stitchType) && answers.EconomicalCrosses();
  }
}

void ChooseShrinkingAndTracing(Answers& answers) {
  if (!JobOptions.profiMode) JobOptions.reduceFactor = answers.ReduceFactor();
  // Checked in both modes. The division is whole: 7 pixels by factor 8 give 0 and fall back to
  // factor 1, while 8 pixels pass.
  if (TooSmallToShrink(BmpHeader.biWidth, BmpHeader.biHeight, JobOptions.reduceFactor)) {
    Say(kColourStage, "Obrázek je příliš malý pro zmenšení!");
    JobOptions.reduceFactor = 1;
  }
  if (!JobOptions.profiMode) JobOptions.fullTracing = answers.FullTracing();
}

void PreparePicture(Answers& answers, PictureSource& picture) {
  Say(kColourStage, "Nahrávám obrázek z disku...");
  picture.Load(JobOptions.reduceFactor);
  // Has to follow Load, which changes the header to the shrunk size.
  UpdateImageSize();
  if (JobOptions.profiMode) return;
  if (answers.ReduceShades()) {
    ReduceShades();
    if (answers.ImagePreview()) {
      Preview();
      if (!answers.PreviewAccepted()) CancelRun();
    } else {
      CloseFile(PictureFile);
    }
  }
  // Done before ChooseColours, so that the census counts the picture as cleaned.
  JobOptions.isolatedPointMode = answers.IsolatedPixels();
  if (JobOptions.isolatedPointMode != IsolatedPixelMode::Leave) {
    CleanIsolatedPixels(JobOptions.isolatedPointMode);
    LineEnd();
  }
}

void ChooseColours(Answers& answers, PreviewColours* previewColours) {
  const CensusResult census = CountColours();
  if (!census.ok) FatalExit(census.error);
  // Asked in PROFI mode too, and before ReduceColours, which reads it: 20 colours with 16 needles
  // are repainted in 16, while 10 colours stay as they are.
  JobOptions.needleCount = answers.NeedleCount();
  JobOptions.compensation = answers.Compensation();
  ReduceColours();
  if (!JobOptions.profiMode && answers.ColourPreview()) Preview(previewColours);
}

void ChooseStitchingOptions(Answers& answers) {
  if (JobOptions.profiMode) return;
  JobOptions.lockMode = answers.Lock();
  JobOptions.fullEndLock = FullEndLockApplies(JobOptions.lockMode) && answers.FullEndLock();
  JobOptions.optimalRoute = OptimalRouteApplies(JobOptions.fullTracing) && answers.OptimalRoute();
  JobOptions.trimAfter = answers.TrimAfter();
}

}  // namespace

bool ConvertPicture(Answers& answers, PictureSource& picture, const ColourOutputs& outputs) {
  // The flag outlives a run, so a failure in an earlier one must be cleared.
  previewsWritten = true;
  picture.ReadHeader();
  ChooseCellAndStitch(answers);
  ChooseShrinkingAndTracing(answers);
  PreparePicture(answers, picture);
  ChooseColours(answers, outputs.previewColours);
  // Taken once the picture has its needle colours and before the stitching options are asked.
  if (outputs.prepared != nullptr) *outputs.prepared = CapturePreparedPicture();
  ChooseStitchingOptions(answers);
  ColourListFileSink plainList;
  GenerateStitches(outputs.colourList ? *outputs.colourList : plainList);
  AppendEndRecord();
  ShowProductionSummary();
  WriteDstFile();
  return previewsWritten;
}

// ConvertPicture does not call this, and a RunEnd can leave it in the middle of a stage, so
// closing is up to the caller on both ways out.
void CloseRunFiles() {
  CloseFile(PictureFile);
  CloseFile(ColourListFile);
  CloseFile(DstFile);
  CloseFile(PreviewFile);
}
