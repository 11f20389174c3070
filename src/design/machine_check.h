// Checks of a design against the machine before a file is written: the hoop, the format's
// colour blocks, the origin, stitches too short to sew and a name the format changes. Each
// finding is a Czech message for the user, to refuse the file or to warn.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "design/design.h"
#include "design/formats/design_formats.h"

// A hoop's sewing field in mm, width x height as it sits on the machine.
struct HoopSize {
  int widthMm = 0;
  int heightMm = 0;
  friend bool operator==(const HoopSize&, const HoopSize&) = default;
};

// "130x180" (also with "X" or "×"), each side 1 to 2000 mm; none for anything else.
std::optional<HoopSize> ParseHoopSize(std::string_view text);

struct MachineHoop {
  std::string_view name;  // as --machine takes it, lower case
  HoopSize hoop;          // the machine's largest hoop
};

// A short table of common home machines and their largest hoops.
const std::vector<MachineHoop>& MachineHoops();
// The machine's entry by its name in any case; none for an unknown machine.
std::optional<MachineHoop> MachineByName(std::string_view name);

enum class CheckLevel : uint8_t { Refuse, Warn };

enum class CheckKind : uint8_t {
  TooBig,      // does not fit the hoop around its origin
  FitsTurned,  // fits only turned by 90°
  TooManyBlocks,
  FarOrigin,  // the origin lies far outside the stitches
  ShortStitches,
  NameChanged,  // the format cannot hold the name as it is
  NoJefHoop,    // no hoop of the JEF code table holds the design
  FileName,     // a machine may not list the file by its name
};

struct CheckMessage {
  CheckLevel level = CheckLevel::Warn;
  CheckKind kind = CheckKind::TooBig;
  std::string text;
};

struct MachineCheckOptions {
  std::optional<HoopSize> hoop;  // none: no hoop check
  bool force = false;            // a design that does not fit the hoop is a warning, not refused
  bool janome = false;           // the machine is a Janome: its short file names for every format
};

// Why a machine may not list a home format's file by the name in `path` ("" when none): a
// name with spaces or letters outside ASCII, which machines drop; for a JEF (or any file with
// `janome`) one longer than 8 characters and a 3-letter extension, the only names Janome
// machines list. The warning says how to choose another name (--jef=FILE).
std::string FileNameRisk(const std::string& path, DesignFormat format, bool janome);

// Stitches shorter than this (0.1 mm) are skipped or refused by machines.
constexpr int32_t kShortStitch = 3;
// The origin more than this (0.1 mm) outside the stitches' box makes some machines fail.
constexpr int32_t kFarOrigin = 100;

// Every finding for writing `design` as `format`, refusals first.
std::vector<CheckMessage> CheckForMachine(const Design& design, DesignFormat format,
                                          const MachineCheckOptions& options);

// "odmítnuto" or "varování", as the messages' lines begin.
std::string CheckLevelText(CheckLevel level);
// The kind's name in JSON: "too_big", "fits_turned", ...
const char* CheckKindName(CheckKind kind);
// {"level": "refuse" or "warn", "kind": ..., "text": ...}, with `leadingMembers` first
// ("\"file\": \"K.PES\", ").
std::string CheckMessageJson(const CheckMessage& message, const std::string& leadingMembers = "");

// Does any message refuse the file?
bool Refused(const std::vector<CheckMessage>& messages);

// Stitches that follow a stitch by less than kShortStitch (zero-length ones included).
long CountShortStitches(const Design& design);
