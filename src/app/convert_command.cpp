#include "app/convert_command.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/convert_terminal.h"
#include "colour/chart_files.h"
#include "convert/conversion.h"
#include "convert/photo_advice.h"
#include "convert/photo_source.h"
#include "convert/stores.h"
#include "design/design.h"
#include "design/design_report.h"
#include "design/design_summary.h"
#include "design/formats/jef_writer.h"
#include "design/home_files.h"
#include "design/machine_check.h"
#include "design/text_bytes.h"
#include "design/thread_colours.h"
#include "image/picture_reader.h"
#include "image/raster.h"
#include "output/colour_list.h"
#include "output/dst_writer.h"
#include "output/thread_colour_list.h"
#include "platform/files.h"
#include "platform/signals_held.h"
#include "platform/temporary_cleanup.h"
#include "run/job_options.h"
#include "run/run_files.h"

namespace fs = std::filesystem;

namespace {

// Larger files are no pictures for embroidery; reading them would only exhaust the memory.
constexpr size_t kMaxPictureBytes = size_t{1} << 30;

// Remembers the picture's own size, before any shrinking.
class MeasuredSource final : public PictureSource {
 public:
  explicit MeasuredSource(PictureSource& inner) : inner_(inner) {}
  int32_t width = 0;
  int32_t height = 0;

  void ReadHeader() override {
    inner_.ReadHeader();
    width = BmpHeader.biWidth;
    height = BmpHeader.biHeight;
  }
  void Load(int32_t reduceFactor) override { inner_.Load(reduceFactor); }

 private:
  PictureSource& inner_;
};

// One file the conversion writes: its name, and the temporary it is written under.
struct Output {
  std::string what;  // for messages
  std::string path;
  FileObject temporary;
  std::optional<DesignFormat> home;  // a home machine's format, written from the design model
};

// "vzor PES", for the messages about a home format's file.
std::string HomeWhat(DesignFormat format) { return "vzor " + std::string(FormatName(format)); }

// The same file, or (where one is not there yet) the same path once made absolute and resolved.
bool SameFile(const std::string& a, const std::string& b) {
  std::error_code ec;
  if (fs::equivalent(a, b, ec)) return true;
  std::error_code ea;
  std::error_code eb;
  const fs::path ca = fs::weakly_canonical(fs::absolute(a, ea), ea).lexically_normal();
  const fs::path cb = fs::weakly_canonical(fs::absolute(b, eb), eb).lexically_normal();
  return !ea && !eb && ca == cb;
}

std::string ReadWhole(FileSystem& files, const Text& path) {
  std::string bytes;
  int handle = files.Open(path.c_str(), OpenMode::ReadOnly);
  if (handle < 0) return bytes;
  char piece[1 << 16];
  int64_t n = 0;
  while ((n = files.Read(handle, piece, sizeof piece)) > 0) bytes.append(piece, n);
  files.Close(handle);
  return bytes;
}

std::string PictureFault(const std::string& picture) {
  std::error_code ec;
  if (!fs::exists(picture, ec)) return "obrázek neexistuje";
  if (fs::is_directory(picture, ec)) return "je to složka, ne obrázek";
  return "obrázek nelze otevřít";
}

// One picture converted; false (with its line on err) when it fails.
class PictureRun {
 public:
  // An output written earlier in this call, and the picture it was made from.
  struct Written {
    std::string output;
    std::string picture;
  };

  PictureRun(const std::string& picture, const ConvertOptions& options, FileSystem& files,
             CommandStreams& streams, std::vector<Written>& written, const ThreadChart* chart)
      : chart_(chart),
        written_(written),
        picture_(picture),
        options_(options),
        photo_(options.photo),
        files_(files),
        streams_(streams),
        terminal_(streams.progress && !options.quiet ? &streams.err : nullptr, picture) {
    photo_.needles = options.answers.needleCount;
    photo_.chart = options.photo.quantize ? chart : nullptr;
  }

  bool Run() {
    UseTerminal(&terminal_);
    UseFiles(&files_);
    ResetStores();
    if (!NameFiles() || !ReadPicture() || !FitToHoop() || !ReserveOutputs()) return false;
    FixedAnswers answers = options_.answers;
    answers.colourPreview = !options_.preview.empty();
    if (!options_.label.empty()) DstLabel = options_.label.c_str();
    PictureBytesSource bytes(bytes_.data(), bytes_.size());
    PhotoSource photo(Photo(), photo_);
    MeasuredSource source(photo_.Active() ? static_cast<PictureSource&>(photo) : bytes);
    bool previewsWritten = true;
    const ColourOutputs colourOutputs = ThreadOutputs();
    const int exitCode =
        RunUntilEnd([&] { previewsWritten = ConvertPicture(answers, source, colourOutputs); });
    CloseRunFiles();
    terminal_.EndProgress();
    if (exitCode != 0 || !previewsWritten) {
      DropOutputs();
      Fail(terminal_.failure().empty() ? "převod se nezdařil" : terminal_.failure());
      Advise();
      return false;
    }
    if (!WriteHomeFiles()) return false;
    const std::string report = options_.json ? Json(source) : "";
    if (!CommitOutputs()) return false;
    ShowThreadNotes();
    if (options_.json) {
      streams_.out << report << "\n";
    } else if (!options_.quiet) {
      // With several pictures each line says whose it is.
      if (options_.pictures.size() > 1) streams_.out << picture_ << ": ";
      streams_.out << ProductionSummaryLine().c_str() << "\n";
    }
    SingleCellsNote(photo.colours());
    return true;
  }

  // --json for a picture that failed: its file, the first fault, the advice and the machine
  // checks made, with the exit status the program ends with.
  std::string FailureJson() const {
    std::string j = "{\"picture\": {\"file\": " + JsonString(PrintableText(picture_)) + "}";
    j += ", \"error\": " + JsonString(PrintableText(error_));
    if (!advice_.empty()) j += ", \"advice\": " + JsonString(PrintableText(advice_));
    j += ", \"exit_status\": 1";
    if (options_.home.AnyFormat() || options_.home.hoop) j += ", \"checks\": " + ChecksJson();
    return j + "}";
  }

 private:
  bool Fail(const std::string& message) {
    streams_.err << "nitovka: " << picture_ << ": " << message << "\n";
    if (error_.empty()) error_ = message;
    return false;
  }

  // After too many colours, the record limit or a picture too large: the second line, with
  // the options that make this picture fit.
  void Advise() {
    advice_ = AdviceForFailure(error_, Photo(), options_.answers, photo_);
    UseTerminal(&terminal_);
    UseFiles(&files_);
    if (!advice_.empty()) streams_.err << "nitovka: " << picture_ << ": " << advice_ << "\n";
  }

  // A photo whose chosen colours leave many single cells: each costs trims.
  void SingleCellsNote(const PhotoColours& colours) const {
    if (options_.quiet || !options_.photo.quantize || colours.stitchedCells == 0) return;
    if (options_.answers.isolatedPixels != IsolatedPixelMode::Leave) return;
    if (colours.singleCells * 20 < colours.stitchedCells) return;  // under 5 %
    streams_.err << "nitovka: " << picture_ << ": poznámka: " << colours.singleCells
                 << " osamocených křížků stojí odstřihy; zkuste --isolated replace\n";
  }

  // Texts hold 255 characters; a longer path would name another file.
  static bool FitsText(const std::string& path) {
    return static_cast<size_t>(Text(path.c_str()).size) == path.size();
  }

  PhotoPicture Photo() const { return PhotoPicture{bytes_.data(), bytes_.size(), nullptr, 0, 0}; }

  // --fit: the cells found by converting in memory; the run's stores and names are then set
  // again.
  bool FitToHoop() {
    if (!options_.fit) return true;
    const HoopSize hoop = *options_.home.hoop;
    photo_.widthMm = hoop.widthMm;
    photo_.heightMm = hoop.heightMm;
    photo_.grid = FitPhotoToHoop(Photo(), options_.answers, photo_, hoop.widthMm, hoop.heightMm);
    UseTerminal(&terminal_);
    UseFiles(&files_);
    ResetStores();
    outputs_.clear();
    return NameFiles();
  }

  // The outputs' names: as the dialogue makes them from the picture's name, or as given.
  bool NameFiles() {
    if (!FitsText(picture_)) return Fail("cesta je delší než 255 znaků");
    MakeFileNames(picture_.c_str());
    outputs_.push_back(
        {"program DST", options_.dst.empty() ? DstFile.path.c_str() : options_.dst, {}, {}});
    outputs_.push_back({"seznam barev",
                        options_.colours.empty() ? ColourListFile.path.c_str() : options_.colours,
                        {},
                        {}});
    if (!options_.preview.empty()) outputs_.push_back({"náhled", options_.preview, {}, {}});
    NameHomeFiles();
    pictureName = picture_.c_str();
    PictureFile = FileObject{pictureName, -1};
    PreviewFile = FileObject{};
    for (size_t i = 0; i < outputs_.size(); ++i) {
      const Output& out = outputs_[i];
      if (!FitsText(out.path)) return Fail(out.path + ": cesta je delší než 255 znaků");
      if (SameFile(out.path, picture_))
        return Fail(out.what + " " + out.path + " by přepsal obrázek");
      if (OverwritesChart(out.path))
        return Fail(out.what + " " + out.path + " by přepsal tabulku nití");
      for (size_t j = 0; j < i; ++j) {
        if (SameFile(out.path, outputs_[j].path))
          return Fail(outputs_[j].what + " a " + out.what + " mají týž soubor " + out.path);
      }
      // Two pictures of one stem (kvet.png, kvet.bmp) would give one DST file.
      for (const Written& earlier : written_) {
        if (SameFile(out.path, earlier.output))
          return Fail(out.path + " už zapsal obrázek " + earlier.picture + "; nepřepisuji ho");
      }
    }
    return true;
  }

  // --pes, --jef, --exp and --vp3: as given, or beside the DST named as it is.
  void NameHomeFiles() {
    for (size_t i = 0; i < kHomeFormatCount; ++i) {
      if (!options_.home.asked[i]) continue;
      const DesignFormat format = kHomeFormats[i];
      const std::string& given = options_.home.paths[i];
      outputs_.push_back({HomeWhat(format),
                          given.empty() ? HomeFileName(baseName.c_str(), format) : given,
                          {},
                          format});
    }
  }

  // The home formats' files from the design model of the DST and colour list just written,
  // each checked against the machine (without them, with a hoop, the DST) and read back before
  // it goes into its temporary. A refusal or a fault drops every output of the picture.
  bool WriteHomeFiles() {
    const HomeFormatOptions& home = options_.home;
    if (!home.AnyFormat() && !home.hoop) return true;
    std::vector<HomeFileRequest> requests;
    std::vector<Output*> targets;
    // Alone, the DST is checked: the hoop's verdict is the design's, the same in every file.
    if (!home.AnyFormat()) {
      requests.push_back({DesignFormat::Dst, outputs_[0].path, true});
      targets.push_back(nullptr);
    }
    for (Output& out : outputs_) {
      if (!out.home) continue;
      requests.push_back({*out.home, out.path});
      targets.push_back(&out);
    }
    MachineCheckOptions check;
    check.hoop = home.hoop;
    check.force = home.force;
    const HomeFiles prepared = PrepareHomeFiles(WrittenDesign(), requests, check, JefDateNow());
    findings_ = prepared.findings;
    for (const HomeFileFinding& finding : findings_)
      streams_.err << "nitovka: " << picture_ << ": " << FindingLine(finding) << "\n";
    if (!prepared.fault.empty()) {
      DropOutputs();
      return Fail(prepared.fault);
    }
    for (size_t i = 0; i < targets.size(); ++i) {
      if (targets[i] != nullptr && !WriteTemporary(*targets[i], prepared.bytes[i])) {
        DropOutputs();
        return Fail(targets[i]->what + " " + targets[i]->path + " nelze zapsat");
      }
    }
    return true;
  }

  // The design just written, as the home files and the JSON take it: its DST and colour list
  // read back from their temporaries, once.
  const Design& WrittenDesign() {
    if (!writtenDesign_) {
      const std::string dst = ReadWhole(files_, outputs_[0].temporary.path);
      writtenDesign_ = ConvertedDesign(reinterpret_cast<const uint8_t*>(dst.data()), dst.size(),
                                       ReadWhole(files_, outputs_[1].temporary.path));
    }
    return *writtenDesign_;
  }

  // The bytes into the output's (empty) temporary, whole or not at all.
  bool WriteTemporary(Output& out, const std::vector<uint8_t>& bytes) {
    const int handle = files_.Open(out.temporary.path.c_str(), OpenMode::Create);
    if (handle < 0) return false;
    const bool written = files_.Write(handle, bytes.data(), static_cast<int64_t>(bytes.size())) ==
                         static_cast<int64_t>(bytes.size());
    return files_.Close(handle) && written;
  }

  // The whole picture file into memory: the decoders read from bytes.
  bool ReadPicture() {
    if (!OpenFile(PictureFile, OpenMode::ReadOnly)) return Fail(PictureFault(picture_));
    // Room for the whole file at once, so that a large BMP is not copied as the store grows.
    std::error_code ec;
    const uintmax_t size = fs::file_size(picture_, ec);
    if (!ec && size <= kMaxPictureBytes) bytes_.reserve(size);
    uint8_t piece[1 << 16];
    int64_t n = 0;
    while ((n = files_.Read(PictureFile.handle, piece, sizeof piece)) > 0) {
      if (bytes_.size() + n > kMaxPictureBytes) {
        CloseFile(PictureFile);
        return Fail("obrázek je větší než " + std::to_string(kMaxPictureBytes >> 20) + " MB");
      }
      bytes_.insert(bytes_.end(), piece, piece + n);
    }
    CloseFile(PictureFile);
    if (n < 0) return Fail("obrázek nelze přečíst");
    return true;
  }

  // Each output must be replaceable, and gets an empty temporary beside it.
  bool ReserveOutputs() {
    for (Output& out : outputs_) {
      const Text path = out.path.c_str();
      bool usable = !files_.IsDirectory(path.c_str());
      if (usable && files_.Exists(path.c_str())) {
        const int handle = files_.Open(path.c_str(), OpenMode::ReadWrite);
        usable = handle >= 0;
        if (usable) files_.Close(handle);
      }
      if (!usable || !CreateTemporaryBeside(path, out.temporary)) {
        DropOutputs();
        return Fail(out.what + " " + out.path + " nelze zapsat");
      }
      CloseFile(out.temporary);
    }
    DstFile = FileObject{outputs_[0].temporary.path, -1};
    ColourListFile = FileObject{outputs_[1].temporary.path, -1};
    if (!options_.preview.empty()) PreviewFile = FileObject{outputs_[2].temporary.path, -1};
    return true;
  }

  void DropOutputs() {
    for (Output& out : outputs_) {
      if (out.temporary.path.empty()) continue;
      files_.Remove(out.temporary.path.c_str());
      ForgetTemporary(out.temporary.path);
      out.temporary = FileObject{};
    }
  }

  // The temporaries take the outputs' names, the DST file last; a signal waits until all have
  // (or none, where one fails).
  bool CommitOutputs() {
    SignalsHeld held;
    for (size_t i = outputs_.size(); i-- > 0;) {
      Output& out = outputs_[i];
      if (!files_.Rename(out.temporary.path.c_str(), out.path.c_str())) {
        DropOutputs();
        return Fail(out.what + " " + out.path + " nelze zapsat");
      }
      ForgetTemporary(out.temporary.path);
      out.temporary = FileObject{};
      written_.push_back({out.path, picture_});
    }
    return true;
  }

  // The written design's figures as nitovka-view --json gives them, with the picture, the
  // needles and the outputs.
  std::string Json(const MeasuredSource& source) {
    const Design& design = WrittenDesign();
    const DesignSummary summary = SummariseDesign(design, kDefaultSpeed);
    ReportInput report;
    report.fileName = outputs_[0].path;
    report.design = &design;
    report.summary = &summary;
    for (const DesignWarning& w : design.warnings) report.warnings.push_back(WarningText(w));
    // Each colour's thread matched on the needle's colour, as the viewer matches the colours of
    // a list; the design shows the colours as the list gives them (the threads' own with --snap).
    if (threads_)
      MatchReportThreads(report, *chart_,
                         BlockColours(ListedColours(false), summary.blocks.size()));
    // The viewer's object without its closing brace and line end, then the converter's members.
    std::string j = SummaryJson(report);
    j.resize(j.rfind('}'));
    j += ", \"picture\": {\"file\": " + JsonString(PrintableText(picture_)) +
         ", \"width\": " + std::to_string(source.width) +
         ", \"height\": " + std::to_string(source.height) + "}";
    j += ", \"needles\": " + std::to_string(JobOptions.needleCount);
    j += ", \"outputs\": [";
    for (size_t i = 0; i < outputs_.size(); ++i)
      j += std::string(i ? ", " : "") + JsonString(PrintableText(outputs_[i].path));
    j += "]";
    if (options_.home.AnyFormat() || options_.home.hoop) j += ", \"checks\": " + ChecksJson();
    return j + "}";
  }

  // The machine checks' messages as a JSON array.
  std::string ChecksJson() const {
    std::string j = "[";
    for (size_t i = 0; i < findings_.size(); ++i) {
      const std::string file = "\"file\": " + JsonString(PrintableText(findings_[i].path)) + ", ";
      j += std::string(i ? ", " : "") + CheckMessageJson(findings_[i].check, file);
    }
    return j + "]";
  }

  // --threads: the colour list and, with --snap, the colour preview through the chart.
  ColourOutputs ThreadOutputs() {
    if (!chart_) return {};
    threads_.emplace(*chart_, options_.snap);
    return {&*threads_, options_.snap ? &*threads_ : nullptr};
  }

  bool OverwritesChart(const std::string& path) const {
    return chart_ && !BuiltInChart(options_.threads) && SameFile(path, options_.threads);
  }

  // The colours of the list's lines: the needles' own, or as the list gives them.
  std::vector<ThreadColour> ListedColours(bool shown) const {
    std::vector<ThreadColour> colours;
    for (const ThreadColourList::Line& line : threads_->lines()) {
      const Pixel p = shown ? line.shown : line.needle;
      colours.push_back({p.red, p.green, p.blue});
    }
    return colours;
  }

  // The warnings on the threads, as the viewer words them; -q keeps them back with the rest.
  void ShowThreadNotes() const {
    if (!threads_ || options_.quiet) return;
    ReportInput needles;
    MatchReportThreads(needles, *chart_, ListedColours(false));
    for (const std::string& note : needles.threadWarnings)
      streams_.err << "nitovka: " << picture_ << ": poznámka: " << note << "\n";
  }

  const ThreadChart* chart_;  // --threads, else nullptr
  std::optional<ThreadColourList> threads_;
  std::vector<Written>& written_;
  const std::string& picture_;
  const ConvertOptions& options_;
  PhotoOptions photo_;  // as the options give them, with the chart and the fit's cells
  FileSystem& files_;
  CommandStreams& streams_;
  ConvertTerminal terminal_;
  std::vector<Output> outputs_;
  std::optional<Design> writtenDesign_;
  std::vector<HomeFileFinding> findings_;  // the machine checks' messages
  std::vector<uint8_t> bytes_;             // the picture file
  std::string error_;                      // the first fault, for --json
  std::string advice_;                     // the line after it, when there is one
};

}  // namespace

std::string ReadableFormats() {
  const bool png = PictureDecodersAvailable(PictureFormat::Png);
  const bool jpeg = PictureDecodersAvailable(PictureFormat::Jpeg);
  if (png && jpeg) return "BMP, PNG a JPEG";
  if (png) return "BMP a PNG (JPEG ne: program byl sestaven bez knihovny libjpeg)";
  if (jpeg) return "BMP a JPEG (PNG ne: program byl sestaven bez knihovny libpng)";
  return "jen BMP (PNG a JPEG ne: program byl sestaven bez knihoven libpng a libjpeg)";
}

int RunConvertCommand(const ConvertOptions& options, FileSystem& files, CommandStreams streams) {
  // --threads: the chart is read once, before any picture; one that cannot be read is a fault
  // of the command line, as a bad option value is.
  std::optional<ThreadChart> chart;
  if (!options.threads.empty()) {
    ThreadChartRead read = LoadThreadChart(options.threads, files);
    if (!read.ok) {
      streams.err << "nitovka: " << read.error << "\n";
      return kChartUnreadable;
    }
    chart = std::move(read.chart);
  }
  RemoveTemporariesOnEndingSignals(streams.cp852Names);
  int exitCode = 0;
  std::vector<PictureRun::Written> written;
  for (const std::string& picture : options.pictures) {
    PictureRun run(picture, options, files, streams, written, chart ? &*chart : nullptr);
    if (!run.Run()) {
      exitCode = 1;
      if (options.json) streams.out << run.FailureJson() << "\n";
    }
  }
  return exitCode;
}
