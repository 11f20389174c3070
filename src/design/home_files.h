// The home machines' files of one design (PES, JEF, EXP, VP3), as both programs and the browser
// page make them: every file's machine checks first, and only when none refuses, each file
// encoded and read back (EncodeChecked). Nothing here writes to disk; the callers write the
// bytes the same atomic way as their other outputs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "design/design.h"
#include "design/formats/design_formats.h"
#include "design/machine_check.h"

// The home formats in the order the programs list them.
inline constexpr DesignFormat kHomeFormats[] = {DesignFormat::Pes, DesignFormat::Jef,
                                                DesignFormat::Exp, DesignFormat::Vp3};
inline constexpr size_t kHomeFormatCount = sizeof kHomeFormats / sizeof kHomeFormats[0];

// A file asked for: its format and the path its messages name; checked and encoded, or with
// `checkOnly` only checked (the converter's DST, whose bytes are its own).
struct HomeFileRequest {
  DesignFormat format = DesignFormat::Pes;
  std::string path;
  bool checkOnly = false;
};

// One check's finding for one file.
struct HomeFileFinding {
  std::string path;
  CheckMessage check;
};

struct HomeFiles {
  // Every finding of every file, refusals first within a file, in the order asked.
  std::vector<HomeFileFinding> findings;
  // "" or why none of the files may be written: "K.PES: nezapsáno, stroj by soubor odmítl"
  // (the first refused file), or the file and the writer's or read-back's message.
  std::string fault;
  // One per request when there is no fault: the file's bytes (empty where only checked).
  std::vector<std::vector<uint8_t>> bytes;
};

// Checks every request against the machine (`check`), then, when none is refused, encodes and
// reads back each (`jefDate` as WriteJef takes it). The first encoding fault ends it.
HomeFiles PrepareHomeFiles(const Design& design, const std::vector<HomeFileRequest>& requests,
                           const MachineCheckOptions& check, const std::string& jefDate);

// The finding as a line for the terminal: "K.PES: odmítnuto: Vzor ..." or "K.PES: varování: ...".
std::string FindingLine(const HomeFileFinding& finding);

// The home format's file beside a DST named from the same stem: "OBRAZEK" -> "OBRAZEK.PES".
std::string HomeFileName(const std::string& stem, DesignFormat format);

// The design's name on a machine's screen when nothing names it (no --label): the picture's
// file name without its folder and extension, made ASCII as the PEC label is (PecLabel):
// "obrazky/Květina.png" -> "Kvetina".
std::string HomeDesignName(const std::string& picturePath);

// Names a converted design by its picture (HomeDesignName) where its DST has the dialogue's
// header (kConverterPlaceholderName: no --label), as the command line and the page both do.
void NameByPicture(Design& design, const std::string& picturePath);

// Gives every thread that a chart named (its code known) the chart's name as its brand, as VP3
// shows it on the machine's screen.
void SetThreadBrand(Design& design, const std::string& brand);
// The same with a chart's brand: a built-in chart's maker ("Brother" of "Brother (PES, PEC)"),
// another chart's name.
struct ThreadChart;
void SetChartBrand(Design& design, const ThreadChart& chart);
