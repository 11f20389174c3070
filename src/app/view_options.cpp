/*
 * Turns the viewer's arguments into a checked ViewOptions or a Czech fault text, and builds the
 * help and version texts. ParseViewCommandLine gives ReadArguments the option table and a callback
 * to Apply, which checks one value and stores it in a local ViewOptions. Rules that span several
 * arguments, such as needing exactly one design, are tested only after the arguments have been
 * read. The caller gets options or an error, not both, so a half-filled ViewOptions does not leave
 * this code. The files named are not opened here; Run in the viewer's main program does that.
 */
#include "app/view_options.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "app/machine_options.h"
#include "design/formats/design_formats.h"
#include "design/machine_check.h"

namespace {

// Limits that keep every output drawable: Cairo's surfaces end at 32767 px a side.
constexpr double kMinScale = 0.1;
// This bound alone does not limit the picture: at 100 px/mm a design 200 mm wide already needs
// 20000 px before any margin. Run therefore compares the computed size with kMaxPictureSide as
// well.
constexpr double kMaxScale = 100;
constexpr double kMinThread = 0.05;
constexpr double kMaxThread = 5;
constexpr int kMinSpeed = 1;
// The bounds are inclusive and are written out again in Apply's messages, some in the help text
// too, so a change here must be repeated there.
constexpr int kMaxSpeed = 10000;

// A decimal number, with a decimal point or a decimal comma; nothing else around it.
bool ParseNumber(std::string text, double& value) {
  // Works on its own copy, so the caller can still quote the text as it was typed. "0,4" becomes
  // "0.4".
  for (char& c : text) {
    if (c == ',') c = '.';
  }
  // The allowed characters keep out spaces, exponents such as "1e5", and the words "inf" and
  // "nan", which from_chars would otherwise accept. The test for empty text must come first
  // because text[0] is read below.
  if (text.empty() || text.find_first_not_of("0123456789.+-") != std::string::npos) return false;
  // from_chars takes a leading minus but no plus, so one plus is stepped over here.
  const char* begin = text.data() + (text[0] == '+' ? 1 : 0);
  const char* end = text.data() + text.size();
  auto [at, ec] = std::from_chars(begin, end, value);
  // Requiring the parse to reach the end refuses "1.2.3" or "1,5,2", where from_chars stops at the
  // second point. In that case `value` has already been changed, so it counts only when the result
  // is true.
  return ec == std::errc() && at == end && std::isfinite(value);
}

bool ParseInteger(const std::string& text, int& value) {
  // With digits only, a sign, a space or a decimal part is refused, while leading zeros pass:
  // "0800" gives 800.
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return false;
  auto [at, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // A number too large for int, such as 99999999999, sets ec and is refused instead of wrapping
  // round.
  return ec == std::errc() && at == text.data() + text.size();
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Takes exactly "#rrggbb", in either letter case; short forms such as "#fff" fail on the length.
bool ParseColour(const std::string& text, ThreadColour& colour) {
  if (text.size() != 7 || text[0] != '#') return false;
  int channel[3];
  for (int i = 0; i < 3; ++i) {
    // Channel i has its digits at 1 + 2i and 2 + 2i. For "#f3ecdc" channel 0 reads 'f' and '3', so
    // 15 * 16 + 3 = 243.
    int hi = HexDigit(text[1 + 2 * i]);
    int lo = HexDigit(text[2 + 2 * i]);
    if (hi < 0 || lo < 0) return false;
    channel[i] = hi * 16 + lo;
  }
  // Assigned only once all six digits have proved good, so a failed call leaves the caller's
  // colour as it was.
  colour = {static_cast<uint8_t>(channel[0]), static_cast<uint8_t>(channel[1]),
            static_cast<uint8_t>(channel[2])};
  return true;
}

struct OptionRule {
  const char* name;
  Takes takes;
};

// A name added here also needs a branch in Apply and a line in the help text. Apply returns "" for
// a name it does not handle, so a forgotten branch would look like success. The short form -h is
// passed to ReadArguments separately.
constexpr OptionRule kOptions[] = {
    {"--png", Takes::Value},     {"--svg", Takes::Value},       {"--pdf", Takes::Value},
    {"--html", Takes::Value},    {"--json", Takes::Nothing},    {"--colours", Takes::Value},
    {"--thread", Takes::Value},  {"--jumps", Takes::Nothing},   {"--fabric", Takes::Value},
    {"--scale", Takes::Value},   {"--speed", Takes::Value},     {"--hoop", Takes::Value},
    {"--help", Takes::Nothing},  {"--version", Takes::Nothing}, {"--threads", Takes::Value},
    {"--pes", Takes::Value},     {"--jef", Takes::Value},       {"--exp", Takes::Value},
    {"--vp3", Takes::Value},     {"--check", Takes::Value},     {"--machine", Takes::Value},
    {"--force", Takes::Nothing}, {"--dst", Takes::Value},
};

// Stores one option's value; returns the fault, or "" when it is good.
std::string Apply(const std::string& name, const std::string& value, ViewOptions& o) {
  auto needFile = [&](std::string& field) -> std::string {
    if (value.empty()) return "volba " + name + " potřebuje jméno souboru";
    field = value;
    return "";
  };
  // One file for each output: a second one would be dropped without a word.
  auto needOneFile = [&](std::string& field) -> std::string {
    // A filled field serves as the mark that the option was already given. This works because
    // needFile refuses an empty name, so a stored name is never empty.
    if (!field.empty())
      return "volba " + name + " je zadána dvakrát (jeden soubor pro každý výstup)";
    return needFile(field);
  };
  if (name == "--png") return needOneFile(o.png);
  if (name == "--svg") return needOneFile(o.svg);
  if (name == "--pdf") return needOneFile(o.pdf);
  if (name == "--html") return needOneFile(o.html);
  // Uses needFile, so a repeated --colours replaces the earlier list instead of being a fault.
  if (name == "--colours") return needFile(o.colours);
  if (name == "--pes") return needOneFile(o.pes);
  if (name == "--jef") return needOneFile(o.jef);
  if (name == "--exp") return needOneFile(o.exp);
  if (name == "--vp3") return needOneFile(o.vp3);
  if (name == "--dst") return needOneFile(o.dst);
  if (name == "--force") o.force = true;
  if (name == "--check") {
    auto format = FormatByName(value);
    if (!format) return "volba --check: \"" + value + "\" není formát (PES, JEF, EXP, VP3, DST)";
    // Stores the format's own name, not the user's spelling. A non-empty `check` is what later
    // tells Run to print the report and stop.
    o.check = std::string(FormatName(*format));
  }
  if (name == "--machine") {
    std::string fault = MachineFault(value);
    if (!fault.empty()) return fault;
    o.machine = value;
  }
  if (name == "--threads") {
    // Only emptiness is tested here. Whether the name is a built-in chart or a readable file is
    // settled when Run loads it.
    if (value.empty()) return "volba --threads potřebuje tabulku nití (jméno nebo soubor)";
    o.threads = value;
  }
  if (name == "--json") o.json = true;
  if (name == "--jumps") o.jumps = true;
  if (name == "--help") o.help = true;
  if (name == "--version") o.version = true;
  if (name == "--thread") {
    // The value is parsed straight into the options, and the range is compared only if parsing
    // succeeded. An out-of-range number is thus already stored when the fault is returned, which
    // does no harm because ParseViewCommandLine hands out no options together with an error.
    if (!ParseNumber(value, o.threadMm) || o.threadMm < kMinThread || o.threadMm > kMaxThread)
      return "volba --thread: \"" + value + "\" není šířka nitě v mm od 0,05 do 5";
  }
  if (name == "--scale") {
    if (!ParseNumber(value, o.scale) || o.scale < kMinScale || o.scale > kMaxScale)
      return "volba --scale: \"" + value + "\" není měřítko v px/mm od 0,1 do 100";
  }
  if (name == "--speed") {
    if (!ParseInteger(value, o.speed) || o.speed < kMinSpeed || o.speed > kMaxSpeed)
      return "volba --speed: \"" + value + "\" není počet stehů za minutu od 1 do 10000";
  }
  if (name == "--fabric") {
    if (value == "none") {
      o.transparentFabric = true;
    } else if (ParseColour(value, o.fabric)) {
      // Clears the flag so that the last --fabric wins: "none" followed by "#ffffff" gives white
      // fabric, not a transparent one.
      o.transparentFabric = false;
    } else {
      return "volba --fabric: \"" + value + "\" není barva #rrggbb ani none";
    }
  }
  if (name == "--hoop") {
    std::string fault;
    const std::optional<HoopSize> hoop = HoopOption(value, fault);
    if (!hoop) return fault;
    // Unlike the single-valued options, each --hoop adds an entry. The order matters, since the
    // first one serves the machine check when no --machine is given.
    o.hoops.push_back({hoop->widthMm, hoop->heightMm,
                       std::to_string(hoop->widthMm) + "x" + std::to_string(hoop->heightMm)});
  }
  return "";
}

}  // namespace

ParsedCommandLine ParseViewCommandLine(const std::vector<std::string>& args) {
  ParsedCommandLine parsed;
  ViewOptions o;
  std::vector<std::string> designs;
  parsed.error = ReadArguments(
      args, {{"-h", "--help"}}, kOptions, "nitovka-view", designs,
      [&o](const std::string& name, const std::string& value) { return Apply(name, value, o); });
  if (!parsed.error.empty()) return parsed;
  // Tested before the design is required, so that --help works alone. The options returned here
  // may have an empty `design`, so the caller must handle both flags before using it.
  if (o.help || o.version) {
    parsed.options = o;
    return parsed;
  }
  if (designs.empty()) {
    parsed.error = "chybí soubor DST, PES, JEF, EXP nebo VP3 (použití: nitovka-view [VOLBY] VZOR)";
    return parsed;
  }
  if (designs.size() > 1) {
    parsed.error = "čekám jeden vzor, ne " + std::to_string(designs.size()) + ": " + designs[0] +
                   ", " + designs[1];
    return parsed;
  }
  o.design = designs[0];
  // --json is left out on purpose of this test: it writes no file, and together with --check it
  // selects the JSON form of the report.
  const bool writes = !o.png.empty() || !o.svg.empty() || !o.pdf.empty() || !o.html.empty() ||
                      !o.pes.empty() || !o.jef.empty() || !o.exp.empty() || !o.vp3.empty() ||
                      !o.dst.empty();
  // Run returns right after the check report, so outputs asked for beside --check would be dropped
  // silently if this were let through.
  if (!o.check.empty() && writes) {
    parsed.error = "volba --check nic nezapisuje; výstupy zadejte zvlášť";
    return parsed;
  }
  parsed.options = o;
  return parsed;
}

// The hoop labels and machine names are fetched at run time, but limits, defaults and exit codes
// are plain text here and must be kept in step by hand with the constants, ViewOptions and Run.
std::string ViewHelpText() {
  std::string hoops;
  // The separator goes before each label except the first, so the list has no trailing comma. It
  // is printed as one line, without wrapping.
  for (const Hoop& h : CommonHoops()) hoops += (hoops.empty() ? "" : ", ") + h.label;
  return "Použití: nitovka-view [VOLBY] VZOR\n"
         "\n"
         "Ukáže vyšívací vzor jako nit na látce a vypíše jeho údaje (velikost, stehy, výměny\n"
         "barev, odstřihy, odhad času šití a spotřebu nitě). Bez volby výstupu (a bez --json)\n"
         "zapíše obrázek do souboru se jménem vzoru a příponou .png vedle vzoru.\n"
         "VZOR je soubor DST, PES, JEF, EXP nebo VP3, poznaný podle obsahu, ne podle jména;\n"
         "všechny se kreslí a počítají stejně. Smí mít nejvýš 64 MB; VZOR \"-\" je\n"
         "standardní vstup.\n"
         "\n"
         "Výstupy:\n"
         "  --png SOUBOR       obrázek PNG (nejvýš 20000 px na stranu)\n"
         "  --svg SOUBOR       týž obrázek jako SVG ve skutečné velikosti v mm\n"
         "  --pdf SOUBOR       výrobní list A4 (údaje, pořadí barev, vzor v měřítku 1:1)\n"
         "  --html SOUBOR      stránka s přehrávačem šití steh po stehu\n"
         "  --json             údaje jako jeden objekt JSON místo textu\n"
         "  --pes SOUBOR       vzor pro stroje Brother a Baby Lock (PES verze 1)\n"
         "  --jef SOUBOR       vzor pro stroje Janome (JEF)\n"
         "  --exp SOUBOR       vzor pro stroje Bernina a Melco (EXP, bez barev)\n"
         "  --vp3 SOUBOR       vzor pro stroje Husqvarna Viking a Pfaff (VP3)\n"
         "  --dst SOUBOR       vzor pro průmyslové stroje (Tajima DST)\n"
         "                     každý soubor se před zapsáním zkontroluje pro stroj a přečte zpět\n"
         "Každý výstup nejvýš jednou. SOUBOR \"-\" je standardní výstup (jen pro jeden\n"
         "výstup; souhrn pak jde na standardní chybový výstup). SVG, PDF a stránka přehrávače\n"
         "se kreslí ze vzoru nejvýš 2000000 záznamů.\n"
         "\n"
         "Kontrola pro stroj:\n"
         "  --check FORMÁT     jen vypíše, co by stroj ve formátu PES, JEF, EXP, VP3 nebo DST\n"
         "                     odmítl nebo čemu se vyhnout; nic nezapíše (s --json jako JSON)\n"
         "  --machine JMÉNO    největší rámeček stroje pro kontrolu (bez ní první --hoop):\n"
         "                     " +
         MachineNamesText(21, 58) +
         "\n"
         "  --force            zapsat i vzor, který se do rámečku nevejde (jen varování)\n"
         "\n"
         "Vzhled a údaje:\n"
         "  --colours SOUBOR   seznam barev nití (řádky R=200 G=000 B=000  C80000, případně\n"
         "                     s nití za barvou: ...  C80000  5 Red); bez něj se pro vzor\n"
         "                     bez barev (DST, EXP) hledá VZOR.TXT vedle vzoru, chybějící\n"
         "                     barvy dá pevná paleta\n"
         "  --threads TABULKA  ke každé barvě nejbližší nit z tabulky nití: vestavěné brother,\n"
         "                     janome, janome-sew, husqvarna, husqvarna-shv, nebo soubor .gpl\n"
         "                     (paleta GIMP/Inkscape) či .tsv; nit je v souhrnu, na výrobním\n"
         "                     listu i na stránce s přehrávačem\n"
         "  --thread MM        šířka nitě v mm (výchozí 0,4)\n"
         "  --jumps            kreslit skoky jako tenké přerušované čáry\n"
         "  --fabric BARVA     barva látky #rrggbb (výchozí #f3ecdc) nebo none (průhledná)\n"
         "  --scale PX_NA_MM   měřítko obrázku v pixelech na mm (výchozí 10)\n"
         "  --speed N          stehů za minutu pro odhad času šití (výchozí 800)\n"
         "  --hoop ŠxV         další rámeček v mm ke zkoušce, zda se do něj vzor vejde\n"
         "                     (lze opakovat); vždy se zkouší tyto:\n"
         "                     " +
         hoops +
         "\n"
         "\n"
         "  -h, --help         vypíše tuto nápovědu\n"
         "  --version          vypíše verzi\n"
         "\n"
         "Návratové kódy: 0 hotovo; 1 vzor nelze přečíst nebo výstup nelze zapsat (nic se\n"
         "nezapíše); 2 chyba v příkazové řádce; 3 nakresleno, ale s varováním o souboru.\n"
         "S --check: 0 stroj vzor přijme (případně s varováním); 1 stroj by vzor odmítl.\n";
}

std::string ViewVersionText() { return "nitovka-view 1.0\n"; }
