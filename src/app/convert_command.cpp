#include "app/convert_command.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/convert_terminal.h"
#include "base/text.h"
#include "convert/convert.h"
#include "convert/part_outputs.h"
#include "design/design.h"
#include "design/design_report.h"
#include "design/design_summary.h"
#include "design/formats/jef_writer.h"
#include "design/formats/oxs_writer.h"
#include "design/home_files.h"
#include "design/machine_check.h"
#include "design/part_plan.h"
#include "design/prepared_picture.h"
#include "design/text_bytes.h"
#include "design/thread_colours.h"
#include "design/threads/chart_files.h"
#include "design/threads/thread_matching.h"
#ifdef NITOVKA_HAVE_DRAWING
#include "draw/part_sheet.h"
#endif
#include "platform/files.h"
#include "platform/signals_held.h"
#include "platform/temporary_cleanup.h"
#ifdef NITOVKA_HAVE_DRAWING
#include "draw/chart_pdf.h"
#endif

namespace fs = std::filesystem;

namespace {

// Larger files are no pictures for embroidery; reading them would only exhaust the memory.
constexpr size_t kMaxPictureBytes = size_t{1} << 30;

// One file the conversion writes: its name, and the temporary it is written under.
struct Output {
  std::string what;  // for messages
  std::string path;
  std::string temporary;               // "" until reserved, and once renamed or removed
  std::optional<DesignFormat> home;  // a home machine's format, written from the design model
  bool kept = true;                  // false: written for the others' sake and dropped (--no-dst)
  enum class Chart { None, Pdf, Oxs } chart = Chart::None;  // a hand stitcher's file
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
             CommandStreams& streams, std::vector<Written>& written, const ThreadChart* chart,
             const ThreadChart* floss)
      : chart_(chart),
        floss_(floss),
        written_(written),
        picture_(picture),
        options_(options),
        files_(files),
        streams_(streams),
        terminal_(streams.progress && !options.quiet ? &streams.err : nullptr, picture) {}

  bool Run() {
    if (!NameFiles() || !ReadPicture() || !ReserveOutputs()) return false;
    FixedAnswers answers = options_.answers;
    answers.colourPreview = !options_.preview.empty();
    ConversionRequest request;
    request.input = PictureInput::Bytes;
    request.picture = picture_;
    request.bytes = bytes_.data();
    request.size = bytes_.size();
    request.label = options_.label;
    request.dstPath = outputs_[0].temporary;
    request.colourListPath = outputs_[1].temporary;
    if (!options_.preview.empty()) request.previewPath = outputs_[2].temporary;
    request.threads = chart_;
    request.snap = options_.snap;
    // With --split, Convert gives the design wherever it is written whole.
    request.design = options_.json || (!options_.split && (options_.home.AnyFormat() ||
                                                            options_.home.hoop));
    if (options_.split) request.split = SplitRequest{*options_.home.hoop, !options_.noMarks};
    request.photo = options_.photo;
    if (options_.fit) request.photo.fit = *options_.home.hoop;
    request.advise = true;
    result_ = Convert(request, answers, terminal_, files_);
    terminal_.EndProgress();
    if (!result_.written || !result_.previewsWritten) {
      DropOutputs();
      const std::string failure = MessageTexts(result_.messages, MessageKind::Failure, false, " ");
      Fail(failure.empty() ? "převod se nezdařil" : failure);
      // After too many colours, the record limit or a picture too large: the second line, with
      // the options that make this picture fit.
      if (!result_.advice.empty())
        streams_.err << "nitovka: " << picture_ << ": " << result_.advice << "\n";
      return false;
    }
    if (!result_.partsFault.empty()) {
      return DropAndFail(result_.partsFault);
    }
    if (!result_.parts.empty()) {
      if (!WriteParts()) return false;
    } else if (!WriteHomeFiles()) {
      return false;
    }
    if (!WriteChartFiles()) return false;
    const std::string report = options_.json ? Json() : "";
    if (!CommitOutputs()) return false;
    ShowThreadNotes();
    ShowFlossNotes();
    if (options_.json) {
      streams_.out << report << "\n";
    } else if (!options_.quiet && !parts_.empty()) {
      streams_.out << PartsSummary();
    } else if (!options_.quiet) {
      // With several pictures each line says whose it is.
      if (options_.pictures.size() > 1) streams_.out << picture_ << ": ";
      streams_.out << result_.summaryLine << "\n";
    }
    SingleCellsNote();
    return true;
  }

  // --json for a picture that failed: its file, the first fault, the advice and the machine
  // checks made, with the exit status the program ends with.
  std::string FailureJson() const {
    std::string j = "{\"picture\": {\"file\": " + JsonString(PrintableText(picture_)) + "}";
    j += ", \"error\": " + JsonString(PrintableText(error_));
    if (!result_.advice.empty()) j += ", \"advice\": " + JsonString(PrintableText(result_.advice));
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

  // A failure that leaves none of the picture's outputs: their temporaries go first.
  bool DropAndFail(const std::string& message) {
    DropOutputs();
    return Fail(message);
  }

  // A photo whose chosen colours leave many single cells: each costs trims.
  void SingleCellsNote() const {
    if (options_.quiet || !options_.photo.quantize || result_.stitchedCells == 0) return;
    if (options_.answers.isolatedPixels != IsolatedPixelMode::Leave) return;
    if (result_.singleCells * 20 < result_.stitchedCells) return;  // under 5 %
    streams_.err << "nitovka: " << picture_ << ": poznámka: " << result_.singleCells
                 << " osamocených křížků stojí odstřihy; zkuste --isolated replace\n";
  }

  // Texts hold 255 characters; a longer path would name another file.
  static bool FitsText(const std::string& path) {
    return static_cast<size_t>(Text(path.c_str()).size) == path.size();
  }

  // The outputs' names: as the dialogue makes them from the picture's name, or as given.
  bool NameFiles() {
    if (!FitsText(picture_)) return Fail("cesta je delší než 255 znaků");
    const DialogueNames names = FileNamesOf(picture_);
    outputs_.push_back({"program DST", options_.dst.empty() ? names.dst : options_.dst, {}, {}});
    outputs_.push_back(
        {"seznam barev", options_.colours.empty() ? names.colourList : options_.colours, {}, {}});
    if (options_.charts.noDst) outputs_[0].kept = outputs_[1].kept = false;
    if (!options_.preview.empty()) outputs_.push_back({"náhled", options_.preview, {}, {}});
    NameHomeFiles(names.base);
    NameChartFiles(names.base);
    for (size_t i = 0; i < outputs_.size(); ++i) {
      const Output& out = outputs_[i];
      if (!FitsText(out.path)) return Fail(out.path + ": cesta je delší než 255 znaků");
      if (!out.kept) continue;
      if (SameFile(out.path, picture_))
        return Fail(out.what + " " + out.path + " by přepsal obrázek");
      if (OverwritesChart(out.path))
        return Fail(out.what + " " + out.path + " by přepsal tabulku nití");
      for (size_t j = 0; j < i; ++j) {
        if (outputs_[j].kept && SameFile(out.path, outputs_[j].path))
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
  void NameHomeFiles(const std::string& base) {
    for (size_t i = 0; i < kHomeFormatCount; ++i) {
      if (!options_.home.asked[i]) continue;
      const DesignFormat format = kHomeFormats[i];
      const std::string& given = options_.home.paths[i];
      outputs_.push_back({HomeWhat(format),
                          given.empty() ? HomeFileName(base, format) : given,
                          {},
                          format});
    }
  }

  // --chart and --oxs: as given, or beside the DST named as it is (KVET-chart.pdf, KVET.oxs).
  void NameChartFiles(const std::string& base) {
    const ChartFileOptions& c = options_.charts;
    if (c.chart) {
      Output out{"předloha PDF", c.chartPath.empty() ? base + "-chart.pdf" : c.chartPath, {}, {}};
      out.chart = Output::Chart::Pdf;
      outputs_.push_back(out);
    }
    if (c.oxs) {
      Output out{"předloha OXS", c.oxsPath.empty() ? base + ".oxs" : c.oxsPath, {}, {}};
      out.chart = Output::Chart::Oxs;
      outputs_.push_back(out);
    }
  }

  // The chart PDF and the OXS file from the prepared picture, each into its temporary.
  bool WriteChartFiles() {
    if (!options_.charts.Any()) return true;
    const ChartFileOptions& c = options_.charts;
    CrossStitchOptions chart;
    chart.title = fs::path(picture_).stem().string();
    chart.fabricCount = c.fabricCount;
    chart.strands = c.strands;
    chart.paper = c.paper;
    chart.style = c.style;
    const std::string_view brand = BuiltInFlossBrand(c.floss);
    key_ = MakeCrossStitchKey(result_.prepared, *floss_, brand.empty() ? floss_->name : brand,
                              chart);
    for (Output& out : outputs_) {
      if (out.chart == Output::Chart::None) continue;
      std::string bytes;
      if (out.chart == Output::Chart::Oxs) {
        bytes = OxsFile(result_.prepared, key_, chart);
      } else {
#ifdef NITOVKA_HAVE_DRAWING
        bytes = CrossStitchChartPdf(result_.prepared, key_, chart);
#endif
        if (bytes.empty()) {
          return DropAndFail(out.what + " " + out.path + " nelze vytvořit");
        }
      }
      if (!WriteTemporary(out, std::vector<uint8_t>(bytes.begin(), bytes.end()))) {
        return DropAndFail(out.what + " " + out.path + " nelze zapsat");
      }
    }
    return true;
  }

  // The chart's floss as the thread notes word them, needle by needle: a floss far from its
  // colour, and two needles on one floss (which keep two symbols).
  void ShowFlossNotes() const {
    if (!options_.charts.Any() || options_.quiet) return;
    for (int entry : key_.entryOfNeedle) {
      if (entry < 0) continue;
      const ChartColour& c = key_.colours[static_cast<size_t>(entry)];
      const std::string note =
          "nitovka: " + picture_ + ": poznámka: jehla " + std::to_string(c.needle + 1);
      const std::string floss = FlossLabel(key_.brand, c.floss) + " " + c.floss.name;
      if (c.deltaE > kFarThreadDeltaE) {
        streams_.err << note << ": nejbližší nit " << floss << " je vzdálená ΔE "
                     << DecimalText(c.deltaE, 1, ',') << ", vyšitá barva bude vypadat jinak\n";
      }
      if (c.sameFlossAs < 0) continue;
      const ChartColour& other = key_.colours[static_cast<size_t>(c.sameFlossAs)];
      streams_.err << note << " dostane stejnou nit jako jehla " << other.needle + 1 << ": "
                   << floss << " (symboly " << other.symbol << " a " << c.symbol << ")\n";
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
    check.janome = home.janome;
    // The machine's screen lists the design by the picture's name unless --label names it.
    Design design = result_.design;
    NameByPicture(design, picture_);
    if (chart_) SetChartBrand(design, *chart_);
    const HomeFiles prepared = PrepareHomeFiles(design, requests, check, JefDateNow());
    findings_ = prepared.findings;
    for (const HomeFileFinding& finding : findings_)
      streams_.err << "nitovka: " << picture_ << ": " << FindingLine(finding) << "\n";
    if (!prepared.fault.empty()) {
      return DropAndFail(prepared.fault);
    }
    for (size_t i = 0; i < targets.size(); ++i) {
      if (targets[i] != nullptr && !WriteTemporary(*targets[i], prepared.bytes[i])) {
        return DropAndFail(targets[i]->what + " " + targets[i]->path + " nelze zapsat");
      }
    }
    return true;
  }

  // The bytes into the output's (empty) temporary, whole or not at all.
  bool WriteTemporary(Output& out, const std::vector<uint8_t>& bytes) {
    const int handle = files_.Open(out.temporary.c_str(), OpenMode::Create);
    if (handle < 0) return false;
    const bool written = files_.Write(handle, bytes.data(), static_cast<int64_t>(bytes.size())) ==
                         static_cast<int64_t>(bytes.size());
    return files_.Close(handle) && written;
  }

  // The whole picture file into memory: the decoders read from bytes.
  bool ReadPicture() {
    const int handle = files_.Open(picture_.c_str(), OpenMode::ReadOnly);
    if (handle < 0) return Fail(PictureFault(picture_));
    // Room for the whole file at once, so that a large BMP is not copied as the store grows.
    std::error_code ec;
    const uintmax_t size = fs::file_size(picture_, ec);
    if (!ec && size <= kMaxPictureBytes) bytes_.reserve(size);
    uint8_t piece[1 << 16];
    int64_t n = 0;
    while ((n = files_.Read(handle, piece, sizeof piece)) > 0) {
      if (bytes_.size() + n > kMaxPictureBytes) {
        files_.Close(handle);
        return Fail("obrázek je větší než " + std::to_string(kMaxPictureBytes >> 20) + " MB");
      }
      bytes_.insert(bytes_.end(), piece, piece + n);
    }
    files_.Close(handle);
    if (n < 0) return Fail("obrázek nelze přečíst");
    return true;
  }

  // Each output must be replaceable, and gets an empty temporary beside it.
  bool ReserveOutputs() {
    for (Output& out : outputs_) {
      const Text path = out.path.c_str();
      bool usable = !out.kept || !files_.IsDirectory(path.c_str());
      if (usable && out.kept && files_.Exists(path.c_str())) {
        const int handle = files_.Open(path.c_str(), OpenMode::ReadWrite);
        usable = handle >= 0;
        if (usable) files_.Close(handle);
      }
      if (usable) out.temporary = CreateTemporaryOutput(files_, out.path);
      if (out.temporary.empty()) {
        return DropAndFail(out.what + " " + out.path + " nelze zapsat");
      }
    }
    return true;
  }

  void DropOutputs() {
    for (Output& out : outputs_) {
      if (out.temporary.empty()) continue;
      files_.Remove(out.temporary.c_str());
      ForgetTemporaryOutput(out.temporary);
      out.temporary.clear();
    }
  }

  // The temporaries take the outputs' names, the DST file last; a signal waits until all have
  // (or none, where one fails).
  bool CommitOutputs() {
    SignalsHeld held;
    for (size_t i = outputs_.size(); i-- > 0;) {
      Output& out = outputs_[i];
      if (!out.kept) {
        files_.Remove(out.temporary.c_str());
        ForgetTemporaryOutput(out.temporary);
        out.temporary.clear();
        continue;
      }
      if (!files_.Rename(out.temporary.c_str(), out.path.c_str())) {
        return DropAndFail(out.what + " " + out.path + " nelze zapsat");
      }
      ForgetTemporaryOutput(out.temporary);
      out.temporary.clear();
      written_.push_back({out.path, picture_});
    }
    return true;
  }

  // The written design's figures as nitovka-view --json gives them, with the picture, the
  // needles and the outputs.
  std::string Json() {
    const Design& design = result_.design;
    const DesignSummary summary = SummariseDesign(design, kDefaultSpeed);
    ReportInput report;
    report.fileName = parts_.empty() ? outputs_[0].path : wholeDst_;
    report.design = &design;
    report.summary = &summary;
    for (const DesignWarning& w : design.warnings) report.warnings.push_back(WarningText(w));
    // Each colour's thread matched on the needle's colour, as the viewer matches the colours of
    // a list; the design shows the colours as the list gives them (the threads' own with --snap).
    if (chart_)
      MatchReportThreads(report, *chart_, BlockColours(result_.needleColours, summary.blocks.size()));
    // The viewer's object without its closing brace and line end, then the converter's members.
    std::string j = SummaryJson(report);
    j.resize(j.rfind('}'));
    j += ", \"picture\": {\"file\": " + JsonString(PrintableText(picture_)) +
         ", \"width\": " + std::to_string(result_.pictureWidth) +
         ", \"height\": " + std::to_string(result_.pictureHeight) + "}";
    j += ", \"needles\": " + std::to_string(result_.figures.needles);
    j += ", \"outputs\": [";
    bool first = true;
    for (const Output& out : outputs_) {
      if (!out.kept) continue;
      j += std::string(first ? "" : ", ") + JsonString(PrintableText(out.path));
      first = false;
    }
    j += "]";
    if (options_.home.AnyFormat() || options_.home.hoop) j += ", \"checks\": " + ChecksJson();
    if (!parts_.empty()) j += ", \"parts\": " + PartsJson(parts_);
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

  // --split for a design larger than the hoop: the whole design's DST and home files give way
  // to each part's, as the conversion made them; the colour list stays the whole's.
  bool WriteParts() {
    wholeDst_ = outputs_[0].path;
    std::vector<Output> kept;
    for (size_t i = 0; i < outputs_.size(); ++i) {
      Output& out = outputs_[i];
      if (i != 0 && !out.home) {
        kept.push_back(out);
        continue;
      }
      files_.Remove(out.temporary.c_str());
      ForgetTemporaryOutput(out.temporary);
    }
    outputs_ = kept;
    const std::string base = FileNamesOf(picture_).base;
    for (const ConversionPart& converted : result_.parts) {
      PartResult part = PartResultOf(converted);
      if (!AddPartFile(part, std::nullopt, PartPath(wholeDst_, part.number))) return false;
      for (size_t i = 0; i < kHomeFormatCount; ++i) {
        if (!options_.home.asked[i]) continue;
        const std::string& given = options_.home.paths[i];
        const std::string path =
            given.empty() ? HomeFileName(PartPath(base, part.number), kHomeFormats[i])
                          : PartPath(given, part.number);
        if (!AddPartFile(part, kHomeFormats[i], path)) return false;
      }
      parts_.push_back(part);
    }
#ifdef NITOVKA_HAVE_DRAWING
    if (!AddPartFile(sheet_, std::nullopt, PartSheetPath(wholeDst_), "list dílů")) return false;
#endif
    MachineCheckOptions check;
    check.hoop = options_.home.hoop;
    check.force = options_.home.force;
    const std::string jefDate = JefDateNow();
    std::string fault;
    for (size_t k = 0; k < parts_.size() && fault.empty(); ++k) {
      fault = PartHomeFiles(result_.parts[k].design, check, jefDate, parts_[k]);
      for (const HomeFileFinding& finding : parts_[k].findings)
        streams_.err << "nitovka: " << picture_ << ": " << FindingLine(finding) << "\n";
    }
    if (!fault.empty()) {
      return DropAndFail(fault);
    }
    for (size_t k = 0; k < parts_.size(); ++k) {
      const PartResult& part = parts_[k];
      for (size_t i = 0; i < part.files.size(); ++i) {
        for (Output& out : outputs_) {
          if (out.path != part.files[i].path) continue;
          if (!WriteTemporary(out, i == 0 ? result_.parts[k].dst : part.homeBytes[i - 1])) {
            return DropAndFail(out.what + " " + out.path + " nelze zapsat");
          }
        }
      }
    }
#ifdef NITOVKA_HAVE_DRAWING
    const std::string pdf = PartSheetPdf(PartSheet());
    Output& sheetOut = outputs_.back();
    if (pdf.empty() ||
        !WriteTemporary(sheetOut, std::vector<uint8_t>(pdf.begin(), pdf.end()))) {
      return DropAndFail(sheetOut.what + " " + sheetOut.path + " nelze zapsat");
    }
#endif
    return true;
  }

#ifdef NITOVKA_HAVE_DRAWING
  // The layout sheet's parts: each with its file, header name, marks and figures.
  PartSheetInput PartSheet() const {
    PartSheetInput sheet;
    // The design's name: the label given, else the DST's.
    sheet.title = PrintableText(
        options_.label.empty() ? fs::path(wholeDst_).stem().string() : options_.label);
    sheet.picture = &result_.prepared;
    sheet.cellTenths = result_.cellPitch;
    sheet.hoop = *options_.home.hoop;
    for (size_t k = 0; k < parts_.size(); ++k) {
      const ConversionPart& part = result_.parts[k];
      sheet.parts.push_back({part.rect, PrintableText(parts_[k].files[0].path), part.label,
                             part.marks, part.widthMm, part.heightMm, part.stitches});
    }
    return sheet;
  }
#endif

  // One file of a part among the outputs, with its empty temporary beside it; `what` for the
  // messages, where it is neither a DST nor a home file.
  bool AddPartFile(PartResult& part, std::optional<DesignFormat> home, const std::string& path,
                   const std::string& named = "") {
    const std::string what = !named.empty() ? named : home ? HomeWhat(*home) : "program DST";
    if (!FitsText(path)) {
      return DropAndFail(path + ": cesta je delší než 255 znaků");
    }
    for (const Written& earlier : written_) {
      if (SameFile(path, earlier.output)) {
        return DropAndFail(path + " už zapsal obrázek " + earlier.picture + "; nepřepisuji ho");
      }
    }
    outputs_.push_back({what, path, {}, home});
    Output& out = outputs_.back();
    if (!SameFile(path, picture_)) out.temporary = CreateTemporaryOutput(files_, path);
    if (out.temporary.empty()) {
      return DropAndFail(what + " " + path + " nelze zapsat");
    }
    part.files.push_back({home, path, out.temporary});
    return true;
  }

  // One line for each part, as the summary line gives the whole design: its number, its DST,
  // its size in whole mm and its stitches.
  std::string PartsSummary() const {
    std::string lines;
    for (const PartResult& part : parts_) {
      lines += "Díl " + std::to_string(part.number) + ": " + part.files[0].path +
               "; Velikost: " + std::to_string(static_cast<int>(part.widthMm)) + "x" +
               std::to_string(static_cast<int>(part.heightMm)) +
               " mm; Počet stehů: " + std::to_string(part.stitches) + " st.\n";
    }
    return lines;
  }

  bool OverwritesChart(const std::string& path) const {
    const std::string& floss = options_.charts.floss;
    return (chart_ && !BuiltInChart(options_.threads) && SameFile(path, options_.threads)) ||
           (options_.charts.Any() && !BuiltInFloss(floss) && !BuiltInChart(floss) &&
            SameFile(path, floss));
  }

  // The warnings on the threads, as the viewer words them; -q keeps them back with the rest.
  void ShowThreadNotes() const {
    if (!chart_ || options_.quiet) return;
    ReportInput needles;
    MatchReportThreads(needles, *chart_, result_.needleColours);
    for (const std::string& note : needles.threadWarnings)
      streams_.err << "nitovka: " << picture_ << ": poznámka: " << note << "\n";
  }

  const ThreadChart* chart_;  // --threads, else nullptr
  const ThreadChart* floss_;  // --floss, with --chart or --oxs
  CrossStitchKey key_;        // with --chart or --oxs: each needle's floss and symbol
  std::vector<Written>& written_;
  const std::string& picture_;
  const ConvertOptions& options_;
  FileSystem& files_;
  CommandStreams& streams_;
  ConvertTerminal terminal_;
  std::vector<Output> outputs_;
  ConversionResult result_;
  std::vector<HomeFileFinding> findings_;  // the machine checks' messages
  std::vector<PartResult> parts_;          // --split, when the design was cut into parts
  std::string wholeDst_;                   // --split: the whole design's DST, not written
  PartResult sheet_;                       // --split: the layout sheet's file
  std::vector<uint8_t> bytes_;             // the picture file
  std::string error_;                      // the first fault, for --json
};

}  // namespace

std::string ReadableFormats() {
  const bool png = ReadsPicturesOf(PictureKind::Png);
  const bool jpeg = ReadsPicturesOf(PictureKind::Jpeg);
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
  // --floss: the same, with --chart or --oxs.
  std::optional<ThreadChart> flossFile;
  const ThreadChart* floss = BuiltInFloss(options.charts.floss);
  if (options.charts.Any() && floss == nullptr) {
    ThreadChartRead read = LoadThreadChart(options.charts.floss, files);
    if (!read.ok) {
      streams.err << "nitovka: " << read.error << "\n";
      return kChartUnreadable;
    }
    flossFile = std::move(read.chart);
    floss = &*flossFile;
  }
#ifndef NITOVKA_HAVE_DRAWING
  if (options.charts.chart) {
    streams.err << "nitovka: předlohu PDF (--chart) nelze vytvořit: program byl sestaven bez "
                   "knihovny Cairo\n";
    return kChartUnreadable;
  }
#endif
  RemoveTemporariesOnEndingSignals(streams.cp852Names);
  int exitCode = 0;
  std::vector<PictureRun::Written> written;
  for (const std::string& picture : options.pictures) {
    PictureRun run(picture, options, files, streams, written, chart ? &*chart : nullptr, floss);
    if (!run.Run()) {
      exitCode = 1;
      if (options.json) streams.out << run.FailureJson() << "\n";
    }
  }
  return exitCode;
}
