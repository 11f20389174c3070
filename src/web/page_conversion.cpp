#include "web/page_conversion.h"

#include <utility>

#include "design/threads/thread_chart.h"
#include "convert/convert.h"
#include "convert/part_outputs.h"
#include "convert/silent_terminal.h"
#include "design/cross_stitch_chart.h"
#include "design/formats/oxs_writer.h"
#include "design/formats/jef_writer.h"
#include "design/home_files.h"
#include "platform/memory_files.h"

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

// Where the colour preview goes: a new file, as the command line's --preview makes it.
constexpr const char* kPreviewPath = "NAHLED.BMP";

// The OXS chart of a conversion that succeeded, as --oxs writes it with the defaults, and what
// the chart PDF is drawn from, as --chart draws it; both named after the outputs' `base`.
void AddChart(PageOutcome& out, const PreparedPicture& prepared, const PageNames& names,
              const std::string& base) {
  CrossStitchOptions options;
  const std::string& file = names.fileName;
  const size_t slash = file.find_last_of('/');
  options.title = file.substr(slash == std::string::npos ? 0 : slash + 1);
  options.title = options.title.substr(0, options.title.find_last_of('.'));
  const CrossStitchKey key =
      MakeCrossStitchKey(prepared, *BuiltInFloss("dmc"), BuiltInFlossBrand("dmc"), options);
  out.oxs = OxsFile(prepared, key, options);
  out.oxsName = base + ".oxs";
  out.chart = {prepared, key, options, base + "-chart.pdf"};
}

// The parts of the design, where it does not fit the hoop it was split for: each part's files
// in memory, as the command line's --split with every home format makes them.
void OfferParts(const ConversionResult& result, const PageSplit& split, const DialogueNames& names,
                PageOutcome& out) {
  out.partsFault = result.partsFault;
  if (result.parts.empty()) return;
  MachineCheckOptions check;
  check.hoop = split.hoop;
  const std::string jefDate = JefDateNow();
  std::vector<PartResult> parts;
  for (const ConversionPart& converted : result.parts) {
    PartResult part = PartResultOf(converted);
    part.files.push_back({std::nullopt, PartPath(names.dst, part.number), ""});
    for (DesignFormat format : kHomeFormats)
      part.files.push_back({format, HomeFileName(PartPath(names.base, part.number), format), ""});
    out.partsFault = PartHomeFiles(converted.design, check, jefDate, part);
    if (!out.partsFault.empty()) {
      out.parts.clear();
      return;
    }
    out.parts.push_back({part.files[0].path, converted.dst});
    for (size_t i = 1; i < part.files.size(); ++i)
      out.parts.push_back({part.files[i].path, std::move(part.homeBytes[i - 1])});
    parts.push_back(std::move(part));
  }
  out.partsJson = PartsJson(parts);
}

// One run on an in-memory file system holding the picture's bytes (none for pixels): the
// outputs named from `fileName` as the dialogue names them, the converter's texts kept.
PageOutcome RunInMemory(ConversionRequest& request, const PageNames& names, const uint8_t* bmp,
                        size_t size, FixedAnswers& answers, const PageSplit& split) {
  MemoryFileSystem files;
  SilentTerminal terminal;
  // The chosen name without anything that would make it a path.
  for (char c : names.fileName) request.picture += c == '/' || c == '\0' ? '_' : c;
  request.label = names.label;
  request.previewPath = kPreviewPath;
  if (split.hoop.widthMm > 0) request.split = SplitRequest{split.hoop, split.marks};
  const DialogueNames dialogue = FileNamesOf(request.picture);
  if (bmp != nullptr) files.files[dialogue.picture].assign(bmp, bmp + size);
  files.files[kPreviewPath];

  ConversionResult result = Convert(request, answers, terminal, files);
  PageOutcome out;
  out.exitCode = result.exitCode;
  out.message = MessageTexts(result.messages, MessageKind::Failure, true, "\n");
  out.advice = result.advice;
  out.summary = MessageTexts(result.messages, MessageKind::Result, true, "\n");
  out.dstName = dialogue.dst;
  out.colourListName = dialogue.colourList;
  out.pictureWidth = result.pictureWidth;
  out.pictureHeight = result.pictureHeight;
  if (out.exitCode == 0 && result.written) {
    OfferParts(result, split, dialogue, out);
    out.dst = std::move(result.dst);
    out.colourList = std::move(result.colourList);
    out.preview = std::move(result.preview);
    if (!out.preview.empty()) out.previewName = dialogue.base + "_NAHLED.BMP";
    out.widthMm = result.figures.widthMm;
    out.heightMm = result.figures.heightMm;
    out.stitches = result.figures.stitches;
    out.needles = result.figures.needles;
    out.trims = result.figures.trims;
    out.design = std::move(result.design);
    AddChart(out, result.prepared, names, dialogue.base);
  }
  return out;
}

}  // namespace

PageOutcome ConvertBmp(const PageNames& names, const uint8_t* bytes, size_t size,
                       FixedAnswers& answers, const PageSplit& split) {
  ConversionRequest request;
  request.input = PictureInput::BmpFile;
  return RunInMemory(request, names, bytes, size, answers, split);
}

PageOutcome ConvertPixels(const PageNames& names, const PagePixels& pixels, FixedAnswers& answers,
                          const PageSplit& split) {
  ConversionRequest request;
  request.input = PictureInput::Pixels;
  request.bytes = pixels.rgba;
  request.width = pixels.width;
  request.height = pixels.height;
  // A picture refused for its colours or records gets the options that would make it fit.
  request.advise = true;
  return RunInMemory(request, names, nullptr, 0, answers, split);
}

PhotoRequest PhotoFromNumbers(const int32_t n[kPagePhotoCount]) {
  PhotoRequest photo;
  photo.widthMm = n[0];
  photo.heightMm = n[1];
  if (n[2] > 0 && n[3] > 0) photo.fit = HoopSize{n[2], n[3]};
  photo.quantize = n[4] >= 0;
  photo.backgroundGiven = n[5] >= 0;
  photo.background = n[5] == 1   ? PhotoBackground::None
                     : n[5] == 2 ? PhotoBackground::Colour
                                 : PhotoBackground::Corner;
  photo.backgroundRgb = static_cast<uint32_t>(n[6]);
  return photo;
}

PageOutcome ConvertPhoto(const PageNames& names, const PagePicture& picture, FixedAnswers& answers,
                         const int32_t numbers[kPagePhotoCount], const PageSplit& split) {
  ConversionRequest request;
  if (picture.rgba != nullptr) {
    request.input = PictureInput::Pixels;
    request.bytes = picture.rgba;
    request.width = picture.width;
    request.height = picture.height;
  } else {
    request.input = PictureInput::Bytes;
    request.bytes = picture.bytes;
    request.size = picture.size;
  }
  request.photo = PhotoFromNumbers(numbers);
  // Colours chosen from a chart: its threads, named in the colour list as --threads names them.
  const auto charts = BuiltInChartNames();
  if (numbers[4] >= 1 && static_cast<size_t>(numbers[4]) <= charts.size())
    request.threads = BuiltInChart(charts[numbers[4] - 1]);
  request.advise = true;
  PageOutcome out = RunInMemory(request, names, nullptr, 0, answers, split);
  out.threads = request.threads;
  return out;
}
