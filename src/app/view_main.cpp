// nitovka-view: shows an embroidery design (DST, PES, JEF, EXP or VP3, told apart by content) as
// thread on fabric, as a picture, a production sheet or a player page, prints its figures, and
// writes it in the machine formats.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <iostream>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/view_formats.h"
#include "app/view_options.h"
#include "app/view_output.h"
#include "design/design.h"
#include "design/design_report.h"
#include "design/design_summary.h"
#include "design/formats/colour_list_reader.h"
#include "design/formats/design_formats.h"
#include "design/text_bytes.h"
#include "design/thread_colours.h"
#include "design/threads/chart_files.h"
#include "draw/drawing_caches.h"
#include "draw/player_page.h"
#include "draw/production_sheet.h"
#include "draw/thread_drawing.h"
#include "platform/temporary_cleanup.h"

namespace {

constexpr int kDone = 0;
constexpr int kCannotRead = 1;
constexpr int kUsage = 2;
constexpr int kWarnings = 3;

// Larger files are no designs a machine holds; reading them would only exhaust the memory.
constexpr std::uintmax_t kMaxFileBytes = 64u << 20;

void Error(const std::string& message) { std::cerr << "nitovka-view: " << message << "\n"; }

std::string ReadFault(int error) {
  switch (error) {
    case ENOENT: return "soubor neexistuje";
    case EACCES: return "chybí oprávnění ke čtení";
    case EISDIR: return "je to složka, ne soubor";
    default: return std::strerror(error);
  }
}

// Reads pieces of `file` into `bytes` up to past kMaxFileBytes, so that a device or a pipe
// without end cannot fill the memory; false and a fault when it cannot.
bool ReadPieces(std::FILE* file, std::string& bytes, std::string& fault) {
  bytes.clear();
  char piece[1 << 16];
  size_t n = 0;
  while (bytes.size() <= kMaxFileBytes && (n = std::fread(piece, 1, sizeof piece, file)) > 0) {
    bytes.append(piece, n);
  }
  if (std::ferror(file)) {
    fault = "chyba při čtení";
    return false;
  }
  if (bytes.size() > kMaxFileBytes) {
    fault = "soubor je větší než 64 MB";
    return false;
  }
  return true;
}

// Reads a whole file of at most kMaxFileBytes ("-": the standard input); false and a fault
// when it cannot.
bool ReadWholeFile(const std::string& path, std::string& bytes, std::string& fault) {
  if (path == "-") return ReadPieces(stdin, bytes, fault);
  struct stat info;
  if (stat(path.c_str(), &info) != 0) {
    fault = ReadFault(errno);
    return false;
  }
  if (S_ISDIR(info.st_mode)) {
    fault = ReadFault(EISDIR);
    return false;
  }
  // Opened without waiting: a named pipe that nobody writes then reads as empty instead of
  // holding the program; reads wait again once it is open.
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    fault = ReadFault(errno);
    return false;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  std::FILE* file = fdopen(fd, "rb");
  if (!file) {
    fault = ReadFault(errno);
    close(fd);
    return false;
  }
  const bool read = ReadPieces(file, bytes, fault);
  std::fclose(file);
  return read;
}

// The colour list beside the design: same folder and stem, ".txt" in any letter case. An exact
// ".TXT" wins over other spellings; "" when there is none.
std::string ColourListBeside(const std::string& design) {
  namespace fs = std::filesystem;
  if (design == "-") return "";
  fs::path path(design);
  fs::path folder = path.parent_path();
  std::string stem = path.stem().string();
  std::error_code ec;
  fs::path exact = (folder.empty() ? fs::path(".") : folder) / (stem + ".TXT");
  if (fs::is_regular_file(exact, ec)) return (folder / (stem + ".TXT")).string();
  std::string found;
  for (const fs::directory_entry& entry :
       fs::directory_iterator(folder.empty() ? fs::path(".") : folder, ec)) {
    std::string name = entry.path().filename().string();
    if (name.size() != stem.size() + 4 || name.compare(0, stem.size(), stem) != 0) continue;
    std::string ext = name.substr(stem.size());
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ext != ".txt" || !entry.is_regular_file(ec)) continue;
    std::string candidate = (folder / name).string();
    if (found.empty() || candidate < found) found = candidate;
  }
  return found;
}

// The design's path with its extension replaced by ".png".
std::string DefaultPicture(const std::string& design) {
  std::filesystem::path path(design);
  return path.replace_extension(".png").string();
}

bool SameFile(const std::string& a, const std::string& b) {
  // "-" is the standard input as a design and the standard output as an output.
  if (a == "-" || b == "-") return false;
  std::error_code ec;
  if (std::filesystem::equivalent(a, b, ec)) return true;
  return std::filesystem::absolute(a, ec).lexically_normal() ==
         std::filesystem::absolute(b, ec).lexically_normal();
}

// The design in `bytes`, in whichever format its content shows; false and a message when it is
// none.
bool ReadAnyDesign(const ViewOptions& o, const std::string& bytes, Design& design) {
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  const RecognisedFormat format = RecogniseFormat(data, bytes.size());
  if (!format.ok) {
    // A DST cut inside its header is named as one.
    Error(o.design + (bytes.size() < 512 && bytes.compare(0, 3, "LA:") == 0
                          ? ": není soubor DST (kratší než hlavička 512 bajtů)"
                          : ": není soubor DST, PES, JEF, EXP ani VP3 (" + format.error + ")"));
    return false;
  }
  // The drawings that hold every record take at most kMaxVectorRecords: the reader keeps no
  // more, and counts the rest for the refusal.
  const bool vector = !o.svg.empty() || !o.pdf.empty() || !o.html.empty();
  ReadLimits limits;
  if (vector) limits.records = static_cast<size_t>(kMaxVectorRecords);
  DesignRead read = ReadDesignAs(format.format, data, bytes.size(), limits);
  if (!read.ok) {
    Error(o.design + ": " + std::string(FormatName(format.format)) + ": " + read.error);
    return false;
  }
  design = std::move(read.design);
  return true;
}

// Blocks past the design's threads take the fixed palette's colours.
bool AnyThreadUnknown(const Design& design) {
  return design.threads.size() < BlockCount(design) ||
         std::any_of(design.threads.begin(), design.threads.end(),
                     [](const DesignThread& t) { return !t.known; });
}

int Run(const ViewOptions& o) {
  std::string bytes;
  std::string fault;
  if (!ReadWholeFile(o.design, bytes, fault)) {
    Error(o.design + ": nelze přečíst (" + fault + ")");
    return kCannotRead;
  }
  Design model;
  if (!ReadAnyDesign(o, bytes, model)) return kCannotRead;
  // Nothing of the file is needed past this point: the records are decoded.
  std::string().swap(bytes);
  // The drawings that hold every record are refused from the count alone, before any figure
  // of the design is worked out.
  if (model.recordsPast > 0) {
    Error(o.design + ": vzor má " + std::to_string(RecordsRead(model)) +
          " záznamů; SVG, PDF a stránka přehrávače se kreslí nejvýš z " +
          std::to_string(kMaxVectorRecords));
    return kCannotRead;
  }
  TrimThreads(model);

  // A colour list for a design without colours of its own (DST, EXP): the one given, else the
  // one beside it; a list given explicitly replaces a file's own colours too.
  const bool ownColours = !AnyThreadUnknown(model);
  std::string listPath = !o.colours.empty() ? o.colours
                         : ownColours       ? ""
                                            : ColourListBeside(o.design);
  std::vector<ThreadColour> listed;
  if (!listPath.empty()) {
    std::string text;
    if (!ReadWholeFile(listPath, text, fault)) {
      Error(listPath + ": nelze přečíst seznam barev (" + fault + ")");
      return kCannotRead;
    }
    ColourListRead list = ParseColourList(text, listPath);
    if (!list.ok) {
      Error(list.error);
      return kCannotRead;
    }
    listed = list.colours;
    SetListedColours(model, listed, list.threads);
  }
  const DesignSummary summary = SummariseDesign(model, o.speed);
  if (!o.check.empty()) {
    bool refused = false;
    std::cout << CheckReport(model, o, refused) << std::flush;
    return refused ? kCannotRead : kDone;
  }

  ReportInput report;
  report.fileName = o.design;
  report.design = &model;
  report.summary = &summary;

  // --threads: a built-in chart by its name, else a chart file.
  ThreadChart chart;
  std::string chartPath;
  if (!o.threads.empty()) {
    ThreadChartRead read = LoadThreadChart(o.threads, ReadWholeFile);
    if (!read.ok) {
      // A chart that cannot be had is a fault of the command line, as in the converter.
      Error(read.error);
      return kUsage;
    }
    chart = std::move(read.chart);
    if (!BuiltInChart(o.threads)) chartPath = o.threads;
    MatchReportThreads(report, chart);
  }

  // The reader's warnings and the notes, for the terminal and the player page.
  std::vector<std::string> warnings;
  for (const DesignWarning& w : model.warnings) warnings.push_back(WarningText(w));
  std::vector<std::string> notes;
  for (const DesignWarning& w : model.notes) notes.push_back(WarningText(w));
  // Where the colours come from the fixed palette.
  std::string paletteNote;
  if (AnyThreadUnknown(model)) {
    paletteNote =
        listPath.empty()
            ? std::string("seznam barev vedle vzoru chybí; barvy jsou z pevné palety")
            : listPath + " má jen " +
                  CountText(static_cast<long>(listed.size()), "barvu", "barvy", "barev") + " pro " +
                  CountText(static_cast<long>(summary.blocks.size()), "blok", "bloky", "bloků") +
                  "; ostatní barvy jsou z pevné palety";
  }

  DrawOptions draw;
  draw.scale = o.scale;
  draw.threadMm = o.threadMm;
  draw.jumps = o.jumps;
  draw.transparentFabric = o.transparentFabric;
  draw.fabric = o.fabric;

  // With no output asked for, the picture beside the design; --json alone asks for the
  // figures only, so that scripts can read them without a file appearing.
  std::string png = o.png;
  if (png.empty() && o.svg.empty() && o.pdf.empty() && o.html.empty() && o.pes.empty() &&
      o.jef.empty() && o.exp.empty() && o.vp3.empty() && o.dst.empty() && !o.json) {
    if (o.design == "-") {
      Error("vzor ze standardního vstupu: zadejte výstup (--png SOUBOR, --png - ...)");
      return kUsage;
    }
    png = DefaultPicture(o.design);
  }
  std::vector<std::string> outputs;
  for (const std::string* path :
       {&std::as_const(png), &o.svg, &o.pdf, &o.html, &o.pes, &o.jef, &o.exp, &o.vp3, &o.dst}) {
    if (path->empty()) continue;
    for (const std::string& input : {o.design, listPath, chartPath}) {
      if (!input.empty() && SameFile(*path, input)) {
        Error(*path + ": výstup by přepsal vstupní soubor");
        return kUsage;
      }
    }
    for (const std::string& other : outputs) {
      if (SameFile(*path, other) || (*path == "-" && other == "-")) {
        Error(*path + ": tentýž soubor pro dva výstupy");
        return kUsage;
      }
    }
    outputs.push_back(*path);
  }
  if (!png.empty()) {
    const PictureSize size = PictureSizeOf(summary.bounds, draw);
    if (size.width > kMaxPictureSide || size.height > kMaxPictureSide) {
      const double fits = LargestScale(summary.bounds, draw);
      Error(o.design + ": obrázek by měl víc než " + std::to_string(kMaxPictureSide) +
            " px na stranu; " +
            (fits > 0 ? "vejde se --scale " + DecimalText(fits, 1, ',')
                      : std::string("nevejde se při žádném měřítku")));
      return kUsage;
    }
  }

  std::vector<OutputFile> files;
  try {
    if (!png.empty()) files.push_back({png, DesignPng(model, draw)});
    if (!o.svg.empty()) files.push_back({o.svg, DesignSvg(model, draw)});
    if (!o.pdf.empty()) {
      SheetOptions sheet;
      sheet.fileName = std::filesystem::path(o.design).filename().string();
      sheet.speed = o.speed;
      sheet.extraHoops = o.hoops;
      sheet.draw = draw;
      if (!o.threads.empty()) sheet.threads = {&chart, report.threads};
      files.push_back({o.pdf, ProductionSheetPdf(model, summary, sheet)});
    }
    if (!o.html.empty()) {
      PlayerOptions player;
      player.fileName = std::filesystem::path(o.design).filename().string();
      player.speed = o.speed;
      player.draw = draw;
      player.extraHoops = o.hoops;
      player.warnings = warnings;
      player.notes = notes;
      if (!paletteNote.empty()) player.notes.push_back(paletteNote);
      if (!o.threads.empty()) player.threads = {&chart, report.threads};
      files.push_back({o.html, PlayerPageHtml(model, summary, player)});
    }
    std::vector<std::string> checks;
    fault = AddFormatOutputs(model, o, files, checks);
    for (const std::string& line : checks) Error(line);
    if (!fault.empty()) {
      Error(fault);
      return kCannotRead;
    }
    for (const OutputFile& file : files) {
      if (file.bytes.empty()) {
        Error(file.path + ": nelze nakreslit");
        return kCannotRead;
      }
    }
  } catch (const std::exception& e) {
    Error(o.design + ": nelze nakreslit (" + e.what() + ")");
    return kCannotRead;
  }
  fault = WriteOutputs(files);
  if (!fault.empty()) {
    Error(fault);
    return kCannotRead;
  }

  for (const std::string& w : warnings) Error(o.design + ": varování: " + w);
  for (const std::string& n : notes) Error(o.design + ": poznámka: " + n);
  if (!paletteNote.empty()) Error(o.design + ": poznámka: " + paletteNote);

  report.colourList = listPath;
  report.hoops = CommonHoops();
  report.hoops.insert(report.hoops.end(), o.hoops.begin(), o.hoops.end());
  report.warnings = warnings;
  report.notes = notes;
  report.speed = o.speed;
  report.written = outputs;
  for (const std::string& note : report.threadWarnings) Error(o.design + ": poznámka: " + note);
  // An output on the standard output leaves it to that output alone.
  const bool stdoutTaken = std::any_of(outputs.begin(), outputs.end(), [](const std::string& p) {
    return p == "-" || p == "/dev/stdout" || p == "/proc/self/fd/1" || p == "/dev/fd/1";
  });
  std::ostream& out = stdoutTaken ? std::cerr : std::cout;
  if (o.json) {
    WriteSummaryJson(out, report);
  } else {
    WriteSummaryText(out, report);
  }
  out << std::flush;
  if (!out) {
    Error("nelze zapsat na standardní výstup");
    return kCannotRead;
  }
  return warnings.empty() ? kDone : kWarnings;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  ParsedCommandLine parsed = ParseViewCommandLine(args);
  if (!parsed.options) {
    Error(parsed.error);
    return kUsage;
  }
  const ViewOptions& o = *parsed.options;
  if (o.help) {
    std::cout << ViewHelpText();
    return kDone;
  }
  if (o.version) {
    std::cout << ViewVersionText();
    return kDone;
  }
  // Ctrl-C while an output is written leaves no temporary beside it.
  RemoveTemporariesOnEndingSignals(false);
  int code = kCannotRead;
  try {
    code = Run(o);
  } catch (const std::bad_alloc&) {
    // A system that gives less memory than a design of 64 MB needs: said, not aborted.
    Error(o.design + ": nedostatek paměti");
  }
  ReleaseDrawingCaches();
  return code;
}
