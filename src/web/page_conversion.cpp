#include "web/page_conversion.h"

#include <utility>

#include "convert/conversion.h"
#include "convert/part_outputs.h"
#include "convert/stores.h"
#include "design/formats/jef_writer.h"
#include "design/home_files.h"
#include "design/part_plan.h"
#include "design/prepared_picture.h"
#include "image/picture_reader.h"
#include "image/raster.h"
#include "output/dst_writer.h"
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

// The parts of the design just converted, where it does not fit `split.hoop`: each part's
// files in memory, as the command line's --split with every home format makes them.
void SplitInMemory(const PreparedPicture& prepared, const PageSplit& split,
                   MemoryFileSystem& files, PageOutcome& out) {
  if (StoredDesignFitsHoop(split.hoop)) return;
  PartsRequest request;
  request.picture = &prepared;
  request.plan = PlanParts(prepared, CellPitch(), JobOptions.compensation, split.hoop);
  if (!request.plan.fault.empty()) {
    out.partsFault = request.plan.fault;
    return;
  }
  request.marks = split.marks;
  request.label = DstLabel.c_str();
  request.colourList.assign(out.colourList.begin(), out.colourList.end());
  request.check.hoop = split.hoop;
  request.jefDate = JefDateNow();
  std::vector<PartResult> parts;
  for (size_t k = 0; k < request.plan.parts.size(); ++k) {
    const int32_t number = static_cast<int32_t>(k + 1);
    PartResult part;
    part.number = number;
    part.rect = request.plan.parts[k];
    const std::string dst = PartPath(out.dstName, number);
    part.files.push_back({std::nullopt, dst, dst});
    for (DesignFormat format : kHomeFormats)
      part.files.push_back({format, HomeFileName(PartPath(baseName.c_str(), number), format), ""});
    parts.push_back(part);
  }
  out.partsFault = ConvertParts(request, parts);
  if (!out.partsFault.empty()) return;
  for (PartResult& part : parts) {
    out.parts.push_back({part.files[0].path, std::move(files.files[part.files[0].path])});
    for (size_t i = 1; i < part.files.size(); ++i)
      out.parts.push_back({part.files[i].path, std::move(part.homeBytes[i - 1])});
  }
  out.partsJson = PartsJson(parts);
}

template <typename Convert>
PageOutcome RunInMemory(const PageNames& names, const uint8_t* bytes, size_t size,
                        const PageSplit& split, Convert&& convert) {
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
  PreparedPicture prepared;
  ColourOutputs outputs;
  if (split.hoop.widthMm > 0) outputs.prepared = &prepared;
  out.exitCode = RunUntilEnd([&] {
    if (!names.label.empty()) {
      if (!IsDesignLabel(names.label)) {
        FatalExit("Jméno vzoru musí mít 1 až 16 tisknutelných znaků ASCII");
      }
      DstLabel = names.label.c_str();
    }
    convert(out, outputs);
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
    if (outputs.prepared != nullptr) SplitInMemory(prepared, split, files, out);
  }
  return out;
}

}  // namespace

PageOutcome ConvertBmp(const PageNames& names, const uint8_t* bytes, size_t size,
                       FixedAnswers& answers, const PageSplit& split) {
  return RunInMemory(names, bytes, size, split, [&](PageOutcome& out, ColourOutputs& outputs) {
    if (!OpenPictureFile()) FatalExit("Obrazek " + pictureName + " nelze otevřít!");
    PreviewFile = FileObject{kPreviewPath, -1};
    BmpFileSource bmp;
    MeasuredSource picture(bmp, out);
    ConvertPicture(answers, picture, outputs);
  });
}

PageOutcome ConvertPixels(const PageNames& names, const PagePixels& pixels, FixedAnswers& answers,
                          const PageSplit& split) {
  return RunInMemory(names, nullptr, 0, split, [&](PageOutcome& out, ColourOutputs& outputs) {
    PreviewFile = FileObject{kPreviewPath, -1};
    PixelsSource decoded(pixels);
    MeasuredSource picture(decoded, out);
    ConvertPicture(answers, picture, outputs);
  });
}
