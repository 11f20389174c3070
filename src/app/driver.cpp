#include "app/driver.h"

#include <cstring>

#include "colour/census.h"
#include "colour/needle_palette.h"
#include "image/bmp_loader.h"
#include "image/isolated_pixels.h"
#include "image/picture_prep.h"
#include "image/raster.h"
#include "output/colour_list.h"
#include "output/dst_writer.h"
#include "run/console.h"
#include "run/job_options.h"
#include "run/run_files.h"
#include "stitch/dst_encoder.h"
#include "stitch/movement.h"
#include "stitch/next_start.h"
#include "stitch/region_tracer.h"
#include "stitch/tracer_state.h"

namespace {

// The one-key questions of the run, each written once.
struct Question {
  const char* message;
  const char* keys;
};

constexpr Question kCrossSize = {"Zadejte velikost křížku v mm [1-4]", "1234"};
constexpr Question kStitchType = {"Typ stehů pro vyšívku? [1=křížky,2=satén,3=mini,4=židle,5=V]",
                                  "12345"};
constexpr Question kProfi = {"Použít PROFI režim? [A/N]", "AN"};
constexpr Question kEconomical = {"Použít úsporné křížky? [A/N]", "AN"};
constexpr Question kFullTracing = {"Použít plný režim trasování? [A/N]", "AN"};
constexpr Question kShades = {"Snížit 32x počet odstínů? [A/N]", "AN"};
constexpr Question kImagePreview = {"Uložit náhled obrázku pro kontrolu? [A/N]", "AN"};
constexpr Question kPreviewOk = {"Je náhled v pořádku? [A/N]", "AN"};
constexpr Question kIsolated = {"Operace s osamocenými body: [B=nahradit,O=odstranit,N=nechat]",
                                "BNO"};
constexpr Question kNeedles = {"Zadejte max. počet jehel [0-9 => 1-10; A-F => 11-16]",
                               "0123456789ABCDEF"};
constexpr Question kCompensation = {"Zadejte kompenzaci v 0.1 mm [0-9 => 0-0.9 mm]", "0123456789"};
constexpr Question kColourPreview = {"Uložit náhled barev? [A/N]", "AN"};
constexpr Question kLockMode = {"Zapošívat? [0=ano,1=start,2=konec,3=ne]", "0123"};
constexpr Question kFullEndLock = {"Použít plné koncové zapošití? [A,N]", "AN"};
constexpr Question kOptimalRoute = {"Hledat optimalní trasu? [Ano,Ne]", "AN"};
constexpr Question kTrimAfter = {"Stříhat vždy po zapošití? [0=ano; 1-9=počet]", "0123456789"};

// Asks `question` and ends its line; returns the key.
char Ask(const Question& question) {
  char key = AskKey(question.message, KeySetOf(question.keys));
  LineEnd();
  return key;
}

char Ask(const Text& message, const char* keys) {
  char key = AskKey(message, KeySetOf(keys));
  LineEnd();
  return key;
}

bool AskYes(const Question& question) { return Ask(question) == 'A'; }

int32_t DigitValue(char key) { return key - '0'; }

void Say(int colour, const Text& text) {
  WriteColoured(colour, text);
  LineEnd();
}

Text SizeInMillimetres() {
  return IntToText(BmpHeader.biWidth * JobOptions.crossSize) + "x" +
         IntToText(BmpHeader.biHeight * JobOptions.crossSize);
}

void AskNameAndOpenPicture() {
  WriteColoured(kColourQuestion, "> Zadejte jmeno obrazku BMP: ");
  Text typed = ReadLine();
  if (typed.empty()) CancelRun();
  MakeFileNames(typed);
  if (!OpenPictureFile()) FatalExit("Obrazek " + pictureName + " nelze otevřít!");
}

void AskCellAndStitch() {
  JobOptions.crossSize = DigitValue(Ask(kCrossSize));
  JobOptions.stitchType = static_cast<StitchType>(DigitValue(Ask(kStitchType)) - 1);
  if (JobOptions.crossSize == 1) {
    Say(kColourAdvice, JobOptions.stitchType == StitchType::Satin
                           ? "Použijte slabou nit!"
                           : "Doporurčuje se pouzít slabou nit..");
  }
  JobOptions.profiMode = AskYes(kProfi);
  if (JobOptions.profiMode) {
    JobOptions.economicalCrosses = true;
  } else if (JobOptions.stitchType == StitchType::Cross) {
    JobOptions.economicalCrosses = AskYes(kEconomical);
  }
}

void AskShrinkingAndTracing() {
  if (JobOptions.profiMode) {
    JobOptions.reduceFactor = 1;
  } else {
    JobOptions.reduceFactor = DigitValue(Ask(
        "Rozměry výšivky budou " + SizeInMillimetres() + " mm. Zmenšit? [1=NE,2x,4x,8x]", "1248"));
  }
  if (BmpHeader.biWidth / JobOptions.reduceFactor == 0 ||
      BmpHeader.biHeight / JobOptions.reduceFactor == 0) {
    // The question's line end stands before the message.
    Say(kColourStage, "Obrázek je příliš malý pro zmenšení!");
    JobOptions.reduceFactor = 1;
  }
  JobOptions.fullTracing = JobOptions.profiMode ? true : AskYes(kFullTracing);
}

void PreparePicture() {
  Say(kColourStage, "Nahrávám obrázek z disku...");
  LoadPicture(JobOptions.reduceFactor);
  if (JobOptions.reduceFactor > 1) ShrinkPicture(JobOptions.reduceFactor);
  UpdateImageSize();
  if (!JobOptions.profiMode && AskYes(kShades)) {
    ReduceShades();
    if (AskKey(kImagePreview.message, KeySetOf(kImagePreview.keys)) == 'N') {
      CloseFile(PictureFile);
      LineEnd();
    } else {
      LineEnd();
      WritePreview();
      if (AskKey(kPreviewOk.message, KeySetOf(kPreviewOk.keys)) == 'N') CancelRun();
      LineEnd();
    }
  }
  JobOptions.isolatedPointMode = JobOptions.profiMode
                                     ? IsolatedPixelMode::Leave
                                     : static_cast<IsolatedPixelMode>(Ask(kIsolated));
  if (JobOptions.isolatedPointMode != IsolatedPixelMode::Leave) {
    CleanIsolatedPixels(JobOptions.isolatedPointMode);
    LineEnd();
  }
}

void ChooseColours() {
  CountColours();
  char needles = Ask(kNeedles);
  JobOptions.needleCount = needles <= '9' ? DigitValue(needles) + 1 : needles - 'A' + 11;
  JobOptions.compensation = DigitValue(Ask(kCompensation));
  ReduceColours();
  if (!JobOptions.profiMode && AskYes(kColourPreview)) WritePreview();
}

void AskStitchingOptions() {
  if (JobOptions.profiMode) {
    JobOptions.lockMode = LockMode::StartAndEnd;
    JobOptions.fullEndLock = true;
    JobOptions.optimalRoute = true;
    JobOptions.trimAfter = 1;
    return;
  }
  JobOptions.lockMode = static_cast<LockMode>(DigitValue(Ask(kLockMode)));
  if (JobOptions.lockMode == LockMode::StartAndEnd || JobOptions.lockMode == LockMode::EndOnly)
    JobOptions.fullEndLock = AskYes(kFullEndLock);
  if (JobOptions.fullTracing) JobOptions.optimalRoute = AskYes(kOptimalRoute);
  JobOptions.trimAfter = DigitValue(Ask(kTrimAfter));
}

void RunStages() {
  StartConsole();
  AskNameAndOpenPicture();
  ReadBmpHeader();
  AskCellAndStitch();
  AskShrinkingAndTracing();
  PreparePicture();
  ChooseColours();
  AskStitchingOptions();
  ColourListFileSink colourList;
  GenerateStitches(colourList);
  AppendEndRecord();
  ShowProductionSummary();
  WriteDstFile();
  Say(kColourQuestion, "Stiskněte jakoukoliv klávesu ...");
  WaitAnyKey();
  WriteColoured(kColourEcho, "OK");
  Pause(1000);
  ClearWindow();
}

}  // namespace

void ResetStores() {
  ResetPicture();
  JobOptions = {};
  baseName = Text();
  pictureName = Text();
  PictureFile = DstFile = ColourListFile = FileObject{};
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
}

int RunConversion(Terminal& terminal, FileSystem& files) {
  UseTerminal(&terminal);
  UseFiles(&files);
  ResetStores();
  int exitCode = 0;
  try {
    RunStages();
  } catch (const RunEnd& end) {
    exitCode = end.exitCode;
  }
  CloseFile(PictureFile);
  CloseFile(ColourListFile);
  CloseFile(DstFile);
  RestoreWindow();
  FinishLastLine();
  return exitCode;
}
