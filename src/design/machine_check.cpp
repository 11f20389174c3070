/*
 * Judges whether a design can go to an embroidery machine in a given format, and words each
 * finding in Czech. CheckForMachine gathers the findings: it measures the design with ExtentsOf,
 * SewnBox and CountShortStitches, compares the figures with the hoop and the format's limits, and
 * moves refusals to the front. The hoop in its options can come from ParseHoopSize or
 * MachineByName, and Refused reduces the list to one answer. FileNameRisk stands apart: it looks
 * only at a path and returns bare text. Design coordinates are in 0.1 mm, hoops in whole mm.
 */
#include "design/machine_check.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

#include "design/formats/jef_writer.h"
#include "design/formats/pes_writer.h"
#include "design/text_bytes.h"

namespace {

// "12,5" mm from 0.1 mm.
std::string Mm(int64_t tenths) {
  // The sign is handled apart because -5 / 10 is 0 and would lose it: -5 gives "-0,5", 125 gives
  // "12,5".
  const int64_t a = tenths < 0 ? -tenths : tenths;
  std::string text = tenths < 0 ? "-" : "";
  text += std::to_string(a / 10);
  text += ',';
  text += std::to_string(a % 10);
  return text;
}

std::string HoopText(const HoopSize& h) {
  return std::to_string(h.widthMm) + " × " + std::to_string(h.heightMm) + " mm";
}

// Czech plural of a count: 1 steh, 2 stehy, 5 stehů.
std::string Count(long n, const char* one, const char* few, const char* many) {
  // Only 2 to 4 take `few`; 0, 5 and 22 all take `many`.
  const char* word = n == 1 ? one : (n >= 2 && n <= 4) ? few : many;
  return std::to_string(n) + " " + word;
}

// Does the design, placed with its origin at the hoop's centre, fit `w` x `h` mm?
bool FitsAroundOrigin(const DesignExtents& e, int w, int h) {
  // Half a side in 0.1 mm is mm * 10 / 2, so a 100 mm side reaches 500 each way, and a position
  // exactly at 500 still fits. In 64 bits the negated minimum cannot overflow.
  const int64_t halfW = int64_t{w} * 5, halfH = int64_t{h} * 5;
  return -int64_t{e.minX} <= halfW && e.maxX <= halfW && -int64_t{e.minY} <= halfH &&
         e.maxY <= halfH;
}

// The box of the sewn positions only; false when nothing is sewn.
bool SewnBox(const Design& d, DesignExtents& box) {
  bool any = false;
  for (const DesignRecord& r : d.records) {
    if (!SewsThread(r.kind)) continue;
    // The first sewn position seeds the box. Starting from zeros would pull the origin into it,
    // and the far-origin check could then never fire. With nothing sewn, `box` stays as the caller
    // passed it.
    if (!any) box = {r.x, r.y, r.x, r.y};
    any = true;
    box.minX = std::min(box.minX, r.x);
    box.maxX = std::max(box.maxX, r.x);
    box.minY = std::min(box.minY, r.y);
    box.maxY = std::max(box.maxY, r.y);
  }
  return any;
}

}  // namespace

std::optional<HoopSize> ParseHoopSize(std::string_view text) {
  // A plain x is looked for first. The × sign takes more than one byte in UTF-8, so its length
  // comes from the literal and the second number starts after the whole character.
  size_t cut = text.find_first_of("xX");
  size_t sepLength = 1;
  const size_t times = text.find("×");
  if (cut == std::string_view::npos && times != std::string_view::npos) {
    cut = times;
    sepLength = std::string_view("×").size();
  }
  if (cut == std::string_view::npos) return std::nullopt;
  auto side = [](std::string_view s, int& v) {
    // from_chars must consume the whole side, so "130 ", "+130" and "13.0" are refused, as is an
    // empty side. The range then drops 0, negatives and anything above 2000.
    if (s.empty() || s.size() > 4) return false;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return ec == std::errc() && end == s.data() + s.size() && v >= 1 && v <= 2000;
  };
  HoopSize h;
  if (!side(text.substr(0, cut), h.widthMm) || !side(text.substr(cut + sepLength), h.heightMm))
    return std::nullopt;
  return h;
}

// The table is built on the first call and lives as long as the program, so the reference stays
// valid. New names must be in lower case, since MachineByName lowers only the name it is given.
const std::vector<MachineHoop>& MachineHoops() {
  // Width x height as the hoop sits on the machine.
  static const std::vector<MachineHoop> machines = {
      {"brother-se600", {100, 100}}, {"brother-pe800", {130, 180}}, {"brother-nv1800q", {160, 260}},
      {"janome-400e", {200, 200}},   {"janome-500e", {200, 280}},
  };
  return machines;
}

std::optional<MachineHoop> MachineByName(std::string_view name) {
  std::string lower(name);
  // tolower is undefined for negative values, hence the cast through unsigned char.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const MachineHoop& m : MachineHoops()) {
    if (m.name == lower) return m;
  }
  return std::nullopt;
}

long CountShortStitches(const Design& design) {
  long count = 0;
  // Compares neighbouring records only, so a record between two stitches that sews no thread
  // breaks the pair. Starting at 1 also covers an empty design.
  for (size_t i = 1; i < design.records.size(); ++i) {
    const DesignRecord& a = design.records[i - 1];
    const DesignRecord& b = design.records[i];
    if (!SewsThread(a.kind) || !SewsThread(b.kind)) continue;
    const double length =
        std::hypot(static_cast<double>(b.x) - a.x, static_cast<double>(b.y) - a.y);
    // The length is the straight distance: a step of (2, 2) is about 2.83 and counts, a step of
    // (3, 0) is exactly 3 and does not.
    if (length < kShortStitch) ++count;
  }
  return count;
}

std::vector<CheckMessage> CheckForMachine(const Design& design, DesignFormat format,
                                          const MachineCheckOptions& options) {
  std::vector<CheckMessage> messages;
  const DesignExtents e = ExtentsOf(design.records);
  const std::string name(FormatName(format));

  if (options.hoop) {
    const HoopSize h = *options.hoop;
    if (!FitsAroundOrigin(e, h.widthMm, h.heightMm)) {
      // `force` softens only this hoop finding; the JEF hoop and colour block refusals below
      // ignore it.
      const CheckLevel level = options.force ? CheckLevel::Warn : CheckLevel::Refuse;
      // The origin sits at the hoop's centre, so the farther side counts twice. A design from -300
      // to 500 is 80 mm wide but needs 100 mm.
      const int64_t needW = 2 * int64_t{std::max(-e.minX, e.maxX)};
      const int64_t needH = 2 * int64_t{std::max(-e.minY, e.maxY)};
      const std::string size = "Vzor " + Mm(e.Width()) + " × " + Mm(e.Height()) +
                               " mm (kolem počátku " + Mm(needW) + " × " + Mm(needH) + " mm)";
      // Tried only after the upright fit failed. Swapping the hoop's sides stands for turning the
      // design by 90°; the level stays the same, because the design as it is still does not fit.
      if (FitsAroundOrigin(e, h.heightMm, h.widthMm)) {
        messages.push_back({level, CheckKind::FitsTurned,
                            size + " se do rámečku " + HoopText(h) +
                                " vejde jen otočený o 90°; stroj vzor sám neotočí."});
      } else {
        messages.push_back(
            {level, CheckKind::TooBig, size + " se nevejde do rámečku " + HoopText(h) + "."});
      }
    }
  }

  // Runs even without a hoop in the options, since a negative code means that the JEF table has no
  // hoop for these extents.
  if (format == DesignFormat::Jef && JefHoopCode(e) < 0) {
    const HoopSize largest{JefLargestHoopWidthMm(), JefLargestHoopHeightMm()};
    messages.push_back({CheckLevel::Refuse, CheckKind::NoJefHoop,
                        "Vzor " + Mm(e.Width()) + " × " + Mm(e.Height()) +
                            " mm se kolem počátku nevejde do žádného rámečku, který JEF zná "
                            "(největší je " +
                            HoopText(largest) + ")."});
  }

  const size_t blocks = BlockCount(design), most = FormatMaxBlocks(format);
  // A limit of 0 means the format sets none; exactly `most` blocks still pass.
  if (most != 0 && blocks > most) {
    messages.push_back(
        {CheckLevel::Refuse, CheckKind::TooManyBlocks,
         "Vzor má " +
             Count(static_cast<long>(blocks), "barevný blok", "barevné bloky", "barevných bloků") +
             ", " + name + " jich pojme nejvýš " + std::to_string(most) + "."});
  }

  DesignExtents box;
  if (SewnBox(design, box)) {
    // minX is positive when the origin lies left of the stitches, -maxX when it lies right of
    // them, and 0 wins when it is between. Stitches from 150 to 900 give 150, reported as 15,0 mm.
    // The larger axis counts, not the diagonal.
    const int64_t outX = std::max<int64_t>({int64_t{box.minX}, -int64_t{box.maxX}, 0});
    const int64_t outY = std::max<int64_t>({int64_t{box.minY}, -int64_t{box.maxY}, 0});
    const int64_t out = std::max(outX, outY);
    if (out > kFarOrigin) {
      messages.push_back({CheckLevel::Warn, CheckKind::FarOrigin,
                          "Počátek vzoru leží " + Mm(out) +
                              " mm mimo stehy; některé stroje takový vzor nezvládnou."});
    }
  }

  const long shortStitches = CountShortStitches(design);
  if (shortStitches > 0) {
    messages.push_back(
        {CheckLevel::Warn, CheckKind::ShortStitches,
         Count(shortStitches, "steh je kratší", "stehy jsou kratší", "stehů je kratších") +
             " než 0,3 mm; stroj je přeskočí."});
  }

  if (format == DesignFormat::Pes) {
    const std::string label = PecLabel(design.name);
    // PecLabel gives the name in the form the PES label holds; any difference from the design's
    // own name is shown to the user as a warning.
    if (label != design.name) {
      messages.push_back(
          {CheckLevel::Warn, CheckKind::NameChanged,
           "Název „" + design.name + "“ se do " + name + " zapíše jako „" + label + "“."});
    }
  }
  // The sort must be stable: it moves refusals forward and keeps the order of the checks above
  // within each level.
  std::stable_sort(messages.begin(), messages.end(),
                   [](const CheckMessage& a, const CheckMessage& b) {
                     return a.level == CheckLevel::Refuse && b.level != CheckLevel::Refuse;
                   });
  return messages;
}

// An empty list refuses nothing.
bool Refused(const std::vector<CheckMessage>& messages) {
  return std::any_of(messages.begin(), messages.end(),
                     [](const CheckMessage& m) { return m.level == CheckLevel::Refuse; });
}

std::string CheckLevelText(CheckLevel level) {
  return level == CheckLevel::Refuse ? "odmítnuto" : "varování";
}

const char* CheckKindName(CheckKind kind) {
  switch (kind) {
    case CheckKind::TooBig: return "too_big";
    case CheckKind::FitsTurned: return "fits_turned";
    case CheckKind::TooManyBlocks: return "too_many_blocks";
    case CheckKind::FarOrigin: return "far_origin";
    case CheckKind::ShortStitches: return "short_stitches";
    case CheckKind::NameChanged: return "name_changed";
    case CheckKind::NoJefHoop: return "no_jef_hoop";
    case CheckKind::FileName: return "file_name";
  }
  return "";
}

std::string CheckMessageJson(const CheckMessage& m, const std::string& leadingMembers) {
  // `leadingMembers` goes in as it stands, so the caller must have escaped it and ended it with a
  // comma and a space. PrintableText runs before JsonString, so broken bytes show as U+FFFD
  // instead of being read as Latin-1.
  return "{" + leadingMembers +
         "\"level\": " + (m.level == CheckLevel::Refuse ? "\"refuse\"" : "\"warn\"") +
         ", \"kind\": " + JsonString(CheckKindName(m.kind)) +
         ", \"text\": " + JsonString(PrintableText(m.text)) + "}";
}

std::string FileNameRisk(const std::string& path, DesignFormat format, bool janome) {
  const size_t slash = path.find_last_of('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const size_t dot = name.find_last_of('.');
  // The stem ends at the last dot; without a dot the whole name is the stem.
  const size_t stem = dot == std::string::npos ? name.size() : dot;
  const size_t extension = dot == std::string::npos ? 0 : name.size() - dot - 1;
  std::string option(FormatName(format));
  for (char& c : option) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const std::string how = "; jiné jméno dá volba --" + option + "=SOUBOR.";
  const bool plain = std::all_of(name.begin(), name.end(), [](char c) {
    return static_cast<unsigned char>(c) > 0x20 && static_cast<unsigned char>(c) < 0x7F;
  });
  // The first dot must also be the last: "A.B.JEF" has its stem end at 3 but its first dot at 1,
  // so it is reported. This stricter test comes first, so a Janome name with a space gets this
  // message and not the general one below.
  if ((format == DesignFormat::Jef || janome) && (!plain || stem == 0 || stem > 8 || extension > 3 ||
                                                  name.find('.') != stem)) {
    return "Stroje Janome uvidí jen jména z nejvýš 8 znaků ASCII bez mezer a přípony o 3 "
           "znacích (8.3), „" +
           name + "“ mezi nimi není" + how;
  }
  if (!plain) {
    return "Jméno „" + name + "“ má mezeru nebo znak mimo ASCII; některé stroje takový soubor " +
           "nezobrazí" + how;
  }
  return "";
}
