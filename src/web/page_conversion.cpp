#include "web/page_conversion.h"

#include <optional>
#include <utility>

#include "colour/thread_chart.h"
#include "convert/conversion.h"
#include "convert/photo_advice.h"
#include "convert/stores.h"
#include "image/picture_reader.h"
#include "image/raster.h"
#include "output/dst_writer.h"
#include "output/thread_colour_list.h"
#include "platform/memory_files.h"
#include "run/job_options.h"
#include "run/run_files.h"
#include "stitch/dst_encoder.h"
#include "stitch/movement.h"
#include "web/message_terminal.h"

FixedAnswers AnswersFromNumbers(const int32_t n[kPageAnswerCount]) {
  FixedAnswers a;
  a.crossSize = n[0];
  a.stitch = static_cast<StitchType>(n[1]);
  a.economicalCrosses = n[2] != 0;
  a.reduceFactor = n[3];
  a.fullTracing = n[4] != 0;
  a.reduceShades = n[5] != 0;
  a.isolatedPixels = static_cast<IsolatedPixelMode>(n[6]);
  a.needleCount = n[7];
  a.compensation = n[8];
  a.lock = static_cast<LockMode>(n[9]);
  a.fullEndLock = n[10] != 0;
  a.optimalRoute = n[11] != 0;
  a.trimAfter = n[12];
  a.colourPreview = n[13] != 0;
  return a;
}

namespace {

// Pixels decoded elsewhere, loaded as the command line loads a decoded picture.
class PixelsSource final : public PictureSource {
 public:
  explicit PixelsSource(const PagePixels& pixels) : pixels_(pixels) {}
  void ReadHeader() override {
    BmpHeader.biWidth = pixels_.width;
    BmpHeader.biHeight = pixels_.height;
  }
  void Load(int32_t reduceFactor) override {
    const PictureLoad load =
        LoadPicturePixels(pixels_.rgba, pixels_.width, pixels_.height, reduceFactor);
    if (!load.ok) FatalExit(load.error.c_str());
  }

 private:
  const PagePixels& pixels_;
};

// The picture's own size, before any shrinking, noted as the header is read.
class MeasuredSource final : public PictureSource {
 public:
  MeasuredSource(PictureSource& inner, PageOutcome& out) : inner_(inner), out_(out) {}
  void ReadHeader() override {
    inner_.ReadHeader();
    out_.pictureWidth = BmpHeader.biWidth;
    out_.pictureHeight = BmpHeader.biHeight;
  }
  void Load(int32_t reduceFactor) override { inner_.Load(reduceFactor); }

 private:
  PictureSource& inner_;
  PageOutcome& out_;
};

// One run on an in-memory file system holding the picture's bytes (none for pixels): the
// outputs named from `fileName` as the dialogue names them, the converter's texts kept.
// Where the colour preview goes: a new file, as the command line's --preview makes it.
constexpr const char* kPreviewPath = "NAHLED.BMP";

// A design's name as the command line takes it: 1 to 16 printable ASCII characters.
bool IsDesignLabel(const std::string& label) {
  bool printable = !label.empty() && label.size() <= static_cast<size_t>(kDstLabelChars);
  for (char c : label) printable = printable && c >= 0x20 && c <= 0x7E;
  return printable;
}

template <typename Convert>
PageOutcome RunInMemory(const PageNames& names, const uint8_t* bytes, size_t size,
                        Convert&& convert) {
  MemoryFileSystem files;
  MessageTerminal terminal;
  UseTerminal(&terminal);
  UseFiles(&files);
  ResetStores();
  // The chosen name without anything that would make it a path.
  std::string name;
  for (char c : names.fileName) name += c == '/' || c == '\0' ? '_' : c;
  MakeFileNames(Text(name.c_str()));
  if (bytes != nullptr) files.files[pictureName.c_str()].assign(bytes, bytes + size);
  files.files[kPreviewPath];

  PageOutcome out;
  out.exitCode = RunUntilEnd([&] {
    if (!names.label.empty()) {
      if (!IsDesignLabel(names.label)) {
        FatalExit("Jméno vzoru musí mít 1 až 16 tisknutelných znaků ASCII");
      }
      DstLabel = names.label.c_str();
    }
    convert(out);
  });
  CloseRunFiles();
  out.message = terminal.failure();
  out.summary = terminal.result();
  out.dstName = baseName.c_str() + std::string(".DST");
  out.colourListName = baseName.c_str() + std::string(".TXT");
  if (out.exitCode == 0) {
    out.dst = files.files[DstFile.path.c_str()];
    out.colourList = files.files[ColourListFile.path.c_str()];
    out.widthMm = DesignWidth() / 10;
    out.heightMm = DesignHeight() / 10;
    out.stitches = StitchBufferFill / 3;
    out.needles = JobOptions.needleCount;
    out.trims = TrimCount;
    out.preview = std::move(files.files[kPreviewPath]);
  }
  return out;
}

}  // namespace

PageOutcome ConvertBmp(const PageNames& names, const uint8_t* bytes, size_t size,
                       FixedAnswers& answers) {
  return RunInMemory(names, bytes, size, [&](PageOutcome& out) {
    if (!OpenPictureFile()) FatalExit("Obrazek " + pictureName + " nelze otevřít!");
    PreviewFile = FileObject{kPreviewPath, -1};
    BmpFileSource bmp;
    MeasuredSource picture(bmp, out);
    ConvertPicture(answers, picture);
  });
}

PageOutcome ConvertPixels(const PageNames& names, const PagePixels& pixels, FixedAnswers& answers) {
  return RunInMemory(names, nullptr, 0, [&](PageOutcome& out) {
    PreviewFile = FileObject{kPreviewPath, -1};
    PixelsSource decoded(pixels);
    MeasuredSource picture(decoded, out);
    ConvertPicture(answers, picture);
  });
}

PhotoOptions PhotoFromNumbers(const int32_t n[kPagePhotoCount], int32_t needles) {
  PhotoOptions photo;
  photo.widthMm = n[0];
  photo.heightMm = n[1];
  photo.quantize = n[4] >= 0;
  photo.needles = needles;
  const auto charts = BuiltInChartNames();
  if (n[4] >= 1 && static_cast<size_t>(n[4]) <= charts.size())
    photo.chart = BuiltInChart(charts[n[4] - 1]);
  photo.backgroundGiven = n[5] >= 0;
  photo.background.mode = n[5] == 1   ? BackgroundMode::None
                          : n[5] == 2 ? BackgroundMode::Colour
                                      : BackgroundMode::Corner;
  const uint32_t rgb = static_cast<uint32_t>(n[6]);
  photo.background.colour = Pixel{static_cast<uint8_t>(rgb), static_cast<uint8_t>(rgb >> 8),
                                  static_cast<uint8_t>(rgb >> 16)};
  return photo;
}

PageOutcome ConvertPhoto(const PageNames& names, const PhotoPicture& picture, FixedAnswers& answers,
                         const int32_t numbers[kPagePhotoCount]) {
  PhotoOptions photo = PhotoFromNumbers(numbers, answers.needleCount);
  if (numbers[2] > 0 && numbers[3] > 0) {
    photo.widthMm = numbers[2];
    photo.heightMm = numbers[3];
    photo.grid = FitPhotoToHoop(picture, answers, photo, numbers[2], numbers[3]);
  }
  PageOutcome outcome = RunInMemory(names, picture.bytes, picture.size, [&](PageOutcome& out) {
    PreviewFile = FileObject{kPreviewPath, -1};
    PhotoSource source(picture, photo);
    MeasuredSource measured(source, out);
    // Threads from a chart are named in the colour list, as --threads names them.
    std::optional<ThreadColourList> threads;
    if (photo.chart != nullptr) threads.emplace(*photo.chart, false);
    ConvertPicture(answers, measured, threads ? ColourOutputs{&*threads} : ColourOutputs{});
  });
  if (outcome.exitCode != 0)
    outcome.advice = AdviceForFailure(outcome.message, picture, answers, photo);
  return outcome;
}
