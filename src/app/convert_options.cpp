/*
 * Turns the arguments of the command line into a ConvertOptions, or into one Czech error text, and
 * builds the help and version texts. ReadArguments walks the arguments with the kOptions table and
 * hands each option to a callback, which finds the row of that name and runs its apply function;
 * that function checks the value, stores it and returns a fault, with "" meaning none. Rules
 * between options, such as --split needing a hoop, are tested after all arguments are read, so the
 * order on the line does not matter to them. The first fault ends the parse, and parsed.options is
 * then left at its defaults.
 */
#include "app/convert_options.h"

#include <charconv>
#include <utility>

#include "app/command_line.h"
#include "app/machine_options.h"
#include "convert/convert.h"

namespace {

// Takes digits alone: the character test refuses "+5", "-5", " 5" and "5mm" before from_chars
// runs, which by itself would accept the minus sign. Leading zeros pass, so "007" gives 7.
bool ParseInteger(const std::string& text, int& value) {
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return false;
  auto [at, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // A number too large for int comes back with an error code and leaves `value` as it was, so
  // overflow is refused and not wrapped.
  return ec == std::errc() && at == text.data() + text.size();
}

// A whole number from `low` to `high` into `field`; the fault names the option and the range.
std::string IntegerIn(const std::string& name, const std::string& value, int low, int high,
                      const char* what, int32_t& field) {
  // `n` keeps the parsed number apart from `field`, so a refused value leaves the option's default
  // in place.
  int n = 0;
  // The parse comes first, so the range is compared only for a number that was read. With low 1
  // and high 16, "0" and "17" fail here just as "abc" does, with the same message.
  if (!ParseInteger(value, n) || n < low || n > high) {
    return "volba " + name + ": \"" + value + "\" není " + what + " od " + std::to_string(low) +
           " do " + std::to_string(high);
  }
  field = n;
  return "";
}

// One of the named values of an option.
template <typename Value>
struct Named {
  // The spelling typed on the command line; it is compared exactly, so "Full" does not match
  // "full".
  const char* name;
  Value value;
};

// N is deduced from the array, so a table can grow without a count to keep in step. The names
// passed over are collected during the search; when nothing matches, the list is complete and goes
// into the fault, for example "full, rows" for --tracing.
template <typename Value, size_t N>
std::string OneOf(const std::string& option, const std::string& value,
                  const Named<Value> (&names)[N], Value& field) {
  std::string list;
  for (const Named<Value>& n : names) {
    if (value == n.name) {
      field = n.value;
      return "";
    }
    // The separator goes before a name and is left out while the list is empty, so the list
    // neither starts nor ends with a comma.
    list += std::string(list.empty() ? "" : ", ") + n.name;
  }
  return "volba " + option + ": \"" + value + "\" není jedna z hodnot " + list;
}

// The order of the rows here and in the tables below is the order in which OneOf lists the names
// in its fault. The same names are written out again in ConvertHelpText and have to be changed
// there too.
constexpr Named<StitchType> kStitches[] = {{"cross", StitchType::Cross},
                                           {"satin", StitchType::Satin},
                                           {"mini", StitchType::Mini},
                                           {"chair", StitchType::Chair},
                                           {"v", StitchType::V}};
// Two named choices kept in a bool: "full" stores true in fullTracing and "rows" stores false.
// kRoutes does the same for optimalRoute.
constexpr Named<bool> kTracings[] = {{"full", true}, {"rows", false}};
constexpr Named<IsolatedPixelMode> kIsolated[] = {{"leave", IsolatedPixelMode::Leave},
                                                  {"replace", IsolatedPixelMode::Replace},
                                                  {"remove", IsolatedPixelMode::Remove}};
constexpr Named<LockMode> kLocks[] = {{"both", LockMode::StartAndEnd},
                                      {"start", LockMode::StartOnly},
                                      {"end", LockMode::EndOnly},
                                      {"none", LockMode::None}};
constexpr Named<bool> kRoutes[] = {{"optimal", true}, {"plain", false}};

// An empty name is refused because an empty string in the options stands for "not given": the
// checks for several pictures and for --no-dst ask just whether the path is empty.
std::string FileName(const std::string& name, const std::string& value, std::string& field) {
  if (value.empty()) return "volba " + name + " potřebuje jméno souboru";
  field = value;
  return "";
}

// IsDesignLabel alone decides what is accepted; the limit in the message is taken from
// kDesignLabelChars, so the text follows that constant.
std::string Label(const std::string& name, const std::string& value, std::string& field) {
  if (!IsDesignLabel(value)) {
    return "volba " + name + ": \"" + value + "\" není jméno vzoru (1 až " +
           std::to_string(kDesignLabelChars) + " tisknutelných znaků ASCII)";
  }
  field = value;
  return "";
}

// The text is compared whole, so "04" is refused here although IntegerIn would read it as 4.
std::string Shrink(const std::string& name, const std::string& value, int32_t& field) {
  if (value != "1" && value != "2" && value != "4" && value != "8")
    return "volba " + name + ": \"" + value + "\" není zmenšení 1, 2, 4 ani 8";
  // The value is a single digit by now, so subtracting '0' gives the number: "8" becomes 8.
  field = value[0] - '0';
  return "";
}

// Shared by --threads and --floss. Just emptiness is tested, so a wrong table name is not noticed
// at this point. For --threads the empty string later means "not given" in ThreadOptionsFault.
std::string Chart(const std::string& name, const std::string& value, std::string& field) {
  if (value.empty()) return "volba " + name + " potřebuje tabulku nití (jméno nebo soubor)";
  field = value;
  return "";
}

// A design side in mm: 1 to 2000, the largest hoop's range.
std::string Millimetres(const std::string& name, const std::string& value, int32_t& field) {
  // The least value is 1, which leaves 0 free to mean that no size was given; PhotoOptionsFault
  // relies on that when it tests for more than 0.
  return IntegerIn(name, value, 1, kMaxPhotoSideMm, "rozměr v mm", field);
}

// Accepts two words or a colour. backgroundGiven records that the option was present, so asking
// for "corner" can be told from leaving the option out.
std::string Background(const std::string& name, const std::string& value, ConvertOptions& o) {
  PhotoRequest& p = o.photo;
  p.backgroundGiven = true;
  if (value == "corner") {
    p.background = PhotoBackground::Corner;
    return "";
  }
  if (value == "none") {
    p.background = PhotoBackground::None;
    return "";
  }
  // Seven characters with '#' first, and the search for a character that is not a hex digit starts
  // at position 1 to step over the '#'. Short forms such as "#fff" are refused.
  const bool hex = value.size() == 7 && value[0] == '#' &&
                   value.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
  if (!hex) return "volba " + name + ": \"" + value + "\" není corner, none ani barva #rrggbb";
  p.background = PhotoBackground::Colour;
  // Six checked hex digits cannot make stoul throw and fit in 32 bits. Red lands in the highest of
  // the three bytes: "#ff8000" gives 0xFF8000.
  p.backgroundRgb = static_cast<uint32_t>(std::stoul(value.substr(1), nullptr, 16));
  return "";
}

// The size options against one another and the shrink; "" when they fit.
std::string PhotoOptionsFault(const ConvertOptions& o) {
  // A side of 0 means that it was not given, so either --width or --height alone is enough to
  // count as a size.
  const bool sized = o.photo.widthMm > 0 || o.photo.heightMm > 0;
  if (o.fit && sized) return "volba --fit nejde s --width ani --height";
  // --machine satisfies this too, because HoopOrMachine stores the machine's largest hoop in the
  // same field as --hoop.
  if (o.fit && !o.home.hoop) return "volba --fit potřebuje --hoop nebo --machine";
  // The factor is tested and not the option's presence, so "--shrink 1" may stand beside --width
  // while "--shrink 2" may not.
  if ((sized || o.fit) && o.answers.reduceFactor != 1)
    return "volba --shrink nejde s --width, --height ani --fit (velikost dává rozměr v mm)";
  return "";
}

// The thread options that need one another; "" when they fit.
std::string ThreadOptionsFault(const ConvertOptions& o) {
  // Runs after all arguments are read, so --snap may come before --threads on the line.
  if (o.snap && o.threads.empty()) return "volba --snap potřebuje --threads TABULKA";
  return "";
}

// Stores the option's value (or its presence) in the options; returns the fault, or "".
using Apply = std::string (*)(const std::string& name, const std::string& value, ConvertOptions& o);

// The apply functions, one shape each.
template <bool FixedAnswers::*field, bool value>
std::string SetAnswer(const std::string&, const std::string&, ConvertOptions& o) {
  // Field and value are template arguments, so each use in kOptions is an ordinary function that
  // fits Apply. The --economical pair and the --full-end-lock pair each write one shared field, so
  // of two opposite options the one applied later decides.
  o.answers.*field = value;
  return "";
}

// The flag can just be switched on, so repeating the option changes nothing.
template <bool ConvertOptions::*field>
std::string SetFlag(const std::string&, const std::string&, ConvertOptions& o) {
  o.*field = true;
  return "";
}

// Unlike the home format options, a repeated --dst, --colours or --preview is no fault: the later
// name replaces the earlier one.
template <std::string ConvertOptions::*field>
std::string SetFile(const std::string& name, const std::string& value, ConvertOptions& o) {
  return FileName(name, value, o.*field);
}

// `field` is auto because the answers have different types, enums and bools. `names` is a
// reference to one of the tables above, which works as a template argument because those tables
// have static storage; its Value type must be the type of the field, or OneOf cannot be deduced.
template <auto field, const auto& names>
std::string Choose(const std::string& name, const std::string& value, ConvertOptions& o) {
  return OneOf(name, value, names, o.answers.*field);
}

// The limits are fixed at compile time and passed on to IntegerIn, so a new numeric answer needs a
// row in kOptions and a text for `what`, but no function of its own.
template <int32_t FixedAnswers::*field, int low, int high, const char* what>
std::string Number(const std::string& name, const std::string& value, ConvertOptions& o) {
  return IntegerIn(name, value, low, high, what, o.answers.*field);
}

// The home formats' options: --pes and the like once each, and one source of the hoop.
template <size_t format>
std::string HomeFormat(const std::string& name, const std::string& value, ConvertOptions& o) {
  // `asked` is what marks a repeat, since the path cannot: it stays empty when the option is given
  // without a file name.
  if (o.home.asked[format])
    return "volba " + name + " je zadána dvakrát (jeden soubor pro každý výstup)";
  o.home.asked[format] = true;
  // Empty when no file was named; HomeFilesFault lets such an option through for several pictures.
  o.home.paths[format] = value;
  return "";
}

// Serves both options and tells them apart by name, so they share the one hoop field and the test
// for a second source.
std::string HoopOrMachine(const std::string& name, const std::string& value, ConvertOptions& o) {
  // Whichever option came first has filled the hoop, so this refuses "--hoop 130x180 --machine
  // ..." as well as either option given twice.
  if (o.home.hoop) return "volby --hoop a --machine jsou jen jednou a ne spolu";
  std::string fault;
  if (name == "--hoop") {
    // HoopOption reports a bad size through `fault`, which is returned below; --hoop leaves the
    // `janome` mark untouched.
    o.home.hoop = HoopOption(value, fault);
  } else if (fault = MachineFault(value); fault.empty()) {
    // Reached only when MachineFault had nothing against the name. Keep that check first, because
    // the result of the lookup is used here without a test of its own.
    o.home.hoop = MachineByName(value)->hoop;
    // The mark comes from the prefix of the machine's name, so a machine added under a different
    // prefix would not get it.
    o.home.janome = MachineByName(value)->name.starts_with("janome-");
  }
  return fault;
}

std::string Force(const std::string&, const std::string&, ConvertOptions& o) {
  o.home.force = true;
  return "";
}

// An explicit home file names one file; several pictures would all write it.
std::string HomeFilesFault(const ConvertOptions& o) {
  // The index runs through `asked`, `paths` and kHomeFormats alike. The numbers in the HomeFormat
  // rows of kOptions must keep to the order of kHomeFormats, or the fault would name the wrong
  // option.
  for (size_t i = 0; i < kHomeFormatCount; ++i) {
    // Just a named file is a fault: a plain --pes with three pictures passes, since its path is
    // empty.
    if (o.pictures.size() > 1 && !o.home.paths[i].empty()) {
      std::string option = "--" + std::string(FormatName(kHomeFormats[i]));
      // Lowers ASCII letters by hand and independently of the locale; "PES" would become "pes",
      // and the two dashes pass through unchanged.
      for (char& c : option) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
      return "volba " + option + " jmenuje jeden soubor, obrázků je " +
             std::to_string(o.pictures.size());
    }
  }
  return "";
}

// Used by the rows for --paper and --chart-style through ChartChoice, with the same exact matching
// as the stitch tables.
constexpr Named<ChartPaper> kPapers[] = {{"a4", ChartPaper::A4}, {"letter", ChartPaper::Letter}};
constexpr Named<ChartStyle> kChartStyles[] = {{"tinted", ChartStyle::Tinted},
                                              {"symbols", ChartStyle::Symbols},
                                              {"colour", ChartStyle::Colour}};

// --chart and --oxs: once each, beside the picture or as given.
template <bool ChartFileOptions::*asked, std::string ChartFileOptions::*path>
std::string ChartFile(const std::string& name, const std::string& value, ConvertOptions& o) {
  // The same rule as for the home formats: the flag catches a second use even when neither gave a
  // file name.
  if (o.charts.*asked)
    return "volba " + name + " je zadána dvakrát (jeden soubor pro každý výstup)";
  o.charts.*asked = true;
  o.charts.*path = value;
  return "";
}

// Notes which option was used before checking its number. Whether --chart or --oxs is present
// cannot be judged yet, as it may come later on the line.
template <int32_t ChartFileOptions::*field, int low, int high, const char* what>
std::string ChartNumber(const std::string& name, const std::string& value, ConvertOptions& o) {
  // Just the first name is kept, for the message: "--strands 2 --fabric-count 14" without a chart
  // output is reported as a fault of --strands.
  if (o.charts.forCharts.empty()) o.charts.forCharts = name;
  return IntegerIn(name, value, low, high, what, o.charts.*field);
}

// --paper and --chart-style: the PDF's alone.
template <auto field, const auto& names>
std::string ChartChoice(const std::string& name, const std::string& value, ConvertOptions& o) {
  // Kept apart from forCharts because these options need --chart itself; --oxs is not enough for
  // them.
  if (o.charts.forPdf.empty()) o.charts.forPdf = name;
  return OneOf(name, value, names, o.charts.*field);
}

// The chart options that need one another, and the one-file options of several pictures.
std::string ChartOptionsFault(const ConvertOptions& o) {
  // The tests go in order and the first that fails gives the text. They need the finished options,
  // home formats included, so they run after reading.
  const ChartFileOptions& c = o.charts;
  if (!c.Any() && !c.forCharts.empty())
    return "volba " + c.forCharts + " potřebuje --chart nebo --oxs";
  // "--oxs --paper a4" stops here: the OXS output satisfies the test above, but the paper applies
  // to the PDF.
  if (!c.chart && !c.forPdf.empty()) return "volba " + c.forPdf + " potřebuje --chart";
  // Without this test --no-dst could leave a run with nothing to write. A home format counts as
  // another output even when no file was named for it.
  if (c.noDst && !c.Any() && !o.home.AnyFormat())
    return "volba --no-dst potřebuje jiný výstup (--chart, --oxs nebo vzor pro domácí stroj)";
  // Naming the DST file or the colour list contradicts --no-dst, which drops both.
  if (c.noDst && (!o.dst.empty() || !o.colours.empty()))
    return "volba --no-dst nejde s --dst ani --colours";
  if (o.pictures.size() > 1) {
    // Pairs an option with a pointer to its path, so one loop serves both. The pointers refer into
    // `o`, which outlives this local array.
    const std::pair<const char*, const std::string*> files[] = {{"--chart", &c.chartPath},
                                                                {"--oxs", &c.oxsPath}};
    for (const auto& [option, file] : files) {
      // A path is non-empty just when a file was named, so a plain --chart or --oxs is allowed
      // with several pictures.
      if (!file->empty())
        return std::string("volba ") + option + " jmenuje jeden soubor, obrázků je " +
               std::to_string(o.pictures.size());
    }
  }
  return "";
}

// These texts are named arrays because a string literal cannot be a template argument directly,
// while an array with static storage can. Number and ChartNumber take them as `what`, and
// IntegerIn puts them into the fault before the range.
constexpr char kCellSize[] = "velikost křížku v mm";
constexpr char kNeedleCount[] = "počet jehel";
constexpr char kCompensation[] = "kompenzace v 0,1 mm";
constexpr char kTrimCount[] = "počet zapošití mezi odstřihy";
constexpr char kFabricCount[] = "počet křížků na palec";
constexpr char kStrands[] = "počet pramenů";

// One row per option, read twice: ReadArguments gets the whole table, and the callback in
// ParseConvertCommandLine finds `apply` in it by name. A new option therefore needs a row here, a
// line in ConvertHelpText and any rule it has with other options.
struct OptionRule {
  // The long spelling with its dashes; the short -h and -q are not rows but are passed to
  // ReadArguments as pairs.
  const char* name;
  Takes takes;
  // A plain function pointer, so the lambdas in the table must not capture anything.
  Apply apply;
};

// Every option of the command line, one row each.
constexpr OptionRule kOptions[] = {
    {"--cell", Takes::Value, Number<&FixedAnswers::crossSize, kCrossSizes.least, kCrossSizes.most,
                                   kCellSize>},
    {"--stitch", Takes::Value, Choose<&FixedAnswers::stitch, kStitches>},
    {"--economical", Takes::Nothing, SetAnswer<&FixedAnswers::economicalCrosses, true>},
    {"--no-economical", Takes::Nothing, SetAnswer<&FixedAnswers::economicalCrosses, false>},
    {"--shrink", Takes::Value,
     [](const std::string& n, const std::string& v, ConvertOptions& o) {
       // Shrink takes the field itself and not the whole options, so a lambda bridges the two
       // shapes. The other lambdas that call a helper do the same.
       return Shrink(n, v, o.answers.reduceFactor);
     }},
    {"--tracing", Takes::Value, Choose<&FixedAnswers::fullTracing, kTracings>},
    {"--reduce-shades", Takes::Nothing, SetAnswer<&FixedAnswers::reduceShades, true>},
    {"--isolated", Takes::Value, Choose<&FixedAnswers::isolatedPixels, kIsolated>},
    {"--needles", Takes::Value,
     Number<&FixedAnswers::needleCount, kNeedleCounts.least, kNeedleCounts.most, kNeedleCount>},
    {"--compensation", Takes::Value,
     Number<&FixedAnswers::compensation, kCompensations.least, kCompensations.most, kCompensation>},
    {"--lock", Takes::Value, Choose<&FixedAnswers::lock, kLocks>},
    {"--full-end-lock", Takes::Nothing, SetAnswer<&FixedAnswers::fullEndLock, true>},
    {"--no-full-end-lock", Takes::Nothing, SetAnswer<&FixedAnswers::fullEndLock, false>},
    {"--route", Takes::Value, Choose<&FixedAnswers::optimalRoute, kRoutes>},
    {"--trim-after", Takes::Value,
     Number<&FixedAnswers::trimAfter, kTrimAfterCounts.least, kTrimAfterCounts.most, kTrimCount>},
    {"--dst", Takes::Value, SetFile<&ConvertOptions::dst>},
    {"--colours", Takes::Value, SetFile<&ConvertOptions::colours>},
    {"--preview", Takes::Value, SetFile<&ConvertOptions::preview>},
    {"--label", Takes::Value,
     [](const std::string& n, const std::string& v, ConvertOptions& o) {
       return Label(n, v, o.label);
     }},
    {"--pes", Takes::OptionalFile, HomeFormat<0>},
    {"--jef", Takes::OptionalFile, HomeFormat<1>},
    {"--exp", Takes::OptionalFile, HomeFormat<2>},
    {"--vp3", Takes::OptionalFile, HomeFormat<3>},
    {"--hoop", Takes::Value, HoopOrMachine},
    {"--machine", Takes::Value, HoopOrMachine},
    {"--force", Takes::Nothing, Force},
    {"--split", Takes::Nothing, SetFlag<&ConvertOptions::split>},
    {"--no-marks", Takes::Nothing, SetFlag<&ConvertOptions::noMarks>},
    {"--threads", Takes::Value,
     [](const std::string& n, const std::string& v, ConvertOptions& o) {
       return Chart(n, v, o.threads);
     }},
    {"--snap", Takes::Nothing, SetFlag<&ConvertOptions::snap>},
    {"--width", Takes::Value,
     [](const std::string& n, const std::string& v, ConvertOptions& o) {
       // widthMm lies inside o.photo, and a pointer to a member of ConvertOptions cannot reach a
       // member of a member, hence a lambda in place of a template like SetFile.
       return Millimetres(n, v, o.photo.widthMm);
     }},
    {"--height", Takes::Value,
     [](const std::string& n, const std::string& v, ConvertOptions& o) {
       return Millimetres(n, v, o.photo.heightMm);
     }},
    {"--fit", Takes::Nothing, SetFlag<&ConvertOptions::fit>},
    {"--background", Takes::Value, Background},
    {"--quantize", Takes::Nothing,
     [](const std::string&, const std::string&, ConvertOptions& o) {
       // SetFlag reaches bools directly in ConvertOptions; this one is in o.photo, so it is set by
       // hand, as noDst in o.charts is further down.
       o.photo.quantize = true;
       return std::string();
     }},
    {"--chart", Takes::OptionalPdf,
     ChartFile<&ChartFileOptions::chart, &ChartFileOptions::chartPath>},
    {"--oxs", Takes::OptionalFile, ChartFile<&ChartFileOptions::oxs, &ChartFileOptions::oxsPath>},
    {"--floss", Takes::Value,
     [](const std::string& n, const std::string& v, ConvertOptions& o) {
       // Records the option's name just as ChartNumber does, so that --floss without --chart or
       // --oxs is refused by ChartOptionsFault.
       if (o.charts.forCharts.empty()) o.charts.forCharts = n;
       return Chart(n, v, o.charts.floss);
     }},
    {"--fabric-count", Takes::Value,
     ChartNumber<&ChartFileOptions::fabricCount, 6, 40, kFabricCount>},
    {"--strands", Takes::Value, ChartNumber<&ChartFileOptions::strands, 1, 6, kStrands>},
    {"--paper", Takes::Value, ChartChoice<&ChartFileOptions::paper, kPapers>},
    {"--chart-style", Takes::Value, ChartChoice<&ChartFileOptions::style, kChartStyles>},
    {"--no-dst", Takes::Nothing,
     [](const std::string&, const std::string&, ConvertOptions& o) {
       o.charts.noDst = true;
       return std::string();
     }},
    {"--json", Takes::Nothing, SetFlag<&ConvertOptions::json>},
    {"--quiet", Takes::Nothing, SetFlag<&ConvertOptions::quiet>},
    {"--help", Takes::Nothing, SetFlag<&ConvertOptions::help>},
    {"--version", Takes::Nothing, SetFlag<&ConvertOptions::version>},
};

}  // namespace

// Goes by what was asked for and not by the paths, so a plain --jef counts. ChartOptionsFault uses
// it to decide whether --no-dst still leaves an output.
bool HomeFormatOptions::AnyFormat() const {
  for (bool a : asked) {
    if (a) return true;
  }
  return false;
}

// Collects everything in the local `o` and copies it to parsed.options at the two successful ends,
// so a caller must look at `error` before using the options.
ParsedConvertCommandLine ParseConvertCommandLine(const std::vector<std::string>& args) {
  ParsedConvertCommandLine parsed;
  ConvertOptions o;
  // The pairs map the short spellings to the long names used in kOptions. Pictures go straight
  // into o.pictures, while options reach `o` through the callback.
  parsed.error = ReadArguments(args, {{"-h", "--help"}, {"-q", "--quiet"}}, kOptions, "nitovka",
                               o.pictures, [&o](const std::string& name, const std::string& value) {
                                 for (const OptionRule& rule : kOptions) {
                                   // A fault returned by the apply function becomes the callback's
                                   // result, which is how a bad value is reported to
                                   // ReadArguments.
                                   if (name == rule.name) return rule.apply(name, value, o);
                                 }
                                 return std::string();
                               });
  if (!parsed.error.empty()) return parsed;
  // Comes before the checks between options and the test for a picture, so "nitovka --help" works
  // without one and even beside a pair that would be refused, such as --json with -q.
  if (o.help || o.version) {
    parsed.options = o;
    return parsed;
  }
  if (o.pictures.empty()) {
    parsed.error = "chybí obrázek (použití: nitovka [VOLBY] OBRÁZEK...)";
    return parsed;
  }
  // One output name cannot serve several pictures, as each would be written to the same file. The
  // home and chart files have the same rule in HomeFilesFault and ChartOptionsFault, where a path
  // is optional.
  if (o.pictures.size() > 1) {
    const std::pair<const char*, const std::string*> singleFiles[] = {
        {"--dst", &o.dst}, {"--colours", &o.colours}, {"--preview", &o.preview}};
    for (const auto& [option, file] : singleFiles) {
      if (!file->empty()) {
        parsed.error = std::string("volba ") + option + " jmenuje jeden soubor, obrázků je " +
                       std::to_string(o.pictures.size());
        return parsed;
      }
    }
  }
  // An empty result means no fault, so each call is followed by a test; without it the next
  // assignment would overwrite the fault and lose it.
  parsed.error = HomeFilesFault(o);
  if (!parsed.error.empty()) return parsed;
  parsed.error = ThreadOptionsFault(o);
  if (!parsed.error.empty()) return parsed;
  parsed.error = PhotoOptionsFault(o);
  if (!parsed.error.empty()) return parsed;
  parsed.error = ChartOptionsFault(o);
  if (!parsed.error.empty()) return parsed;
  // Looks at the stored hoop, so --machine is as good as --hoop.
  if (o.split && !o.home.hoop) {
    parsed.error = "volba --split potřebuje rámeček (--hoop nebo --machine)";
    return parsed;
  }
  // With --no-marks the parts lose their joining marks, and without --split there are no parts.
  // "--split --no-marks" without a hoop is reported by the test above first.
  if (o.noMarks && !o.split) {
    parsed.error = "volba --no-marks patří k --split";
    return parsed;
  }
  // The two contradict each other: --json asks for an object for each picture, and -q for no
  // output after success.
  if (o.json && o.quiet) {
    parsed.error = "volby --json a -q nejdou spolu";
    return parsed;
  }
  parsed.options = o;
  return parsed;
}

// Ranges and defaults are typed out in this text, while the parser takes many of them from
// constants such as kNeedleCounts, kMaxPhotoSideMm and kDesignLabelChars. A change to a limit, a
// default or a row of kOptions must be repeated here by hand; the picture formats and the machine
// names are the parts filled in at run time.
std::string ConvertHelpText(const std::string& formats) {
  // Neighbouring literals are joined before any + is applied, so each + has a std::string on one
  // side. `formats` lands in the middle of a sentence and must therefore come without a full stop
  // or a line break.
  return "Použití: nitovka [VOLBY] OBRÁZEK...\n"
         "        nitovka              (bez argumentů: dialog, otázka po otázce)\n"
         "\n"
         "Převede obrázek na vyšívací program DST bez ptaní: každý bod obrázku, který není\n"
         "pozadím, je jeden křížek (nebo jiný steh), každá barva jedna jehla. Obrázek se pozná\n"
         "podle obsahu, ne podle jména; čte se " +
         formats +
         ".\n"
         "Vedle obrázku zapíše program DST a seznam barev pod jménem obrázku velkými písmeny\n"
         "(obrazky/kvet.png dá obrazky/KVET.DST a obrazky/KVET.TXT). Více obrázků se převede\n"
         "jeden po druhém se stejnými volbami; obrázek, jehož výstup už zapsal jiný (kvet.png\n"
         "a kvet.bmp), se odmítne. Výchozí hodnoty jsou volby režimu PROFI.\n"
         "\n"
         "Pozadí: má-li obrázek průhledné body (alfa pod 128 nebo průhledná barva tRNS v PNG),\n"
         "jsou pozadím ony a šije se každý neprůhledný bod, i ten vlevo nahoře. Jinak je\n"
         "pozadím barva bodu vlevo nahoře, jako v dialogu; pozadí se nešije.\n"
         "\n"
         "Stehy:\n"
         "  --cell MM            velikost křížku v mm, 1 až 4 (výchozí 2)\n"
         "  --stitch TYP         cross (křížky, výchozí), satin, mini, chair (židle), v\n"
         "  --economical         úsporné křížky (výchozí; jen pro křížky)\n"
         "  --no-economical      plné křížky\n"
         "  --shrink N           zmenšit obrázek 1 (výchozí), 2, 4 nebo 8krát\n"
         "  --tracing REŽIM      full (plný režim trasování, výchozí) nebo rows (po řádcích)\n"
         "  --reduce-shades      snížit 32x počet odstínů (výchozí ne)\n"
         "  --isolated CO        osamocené body: leave (nechat, výchozí), replace (nahradit),\n"
         "                       remove (odstranit)\n"
         "  --needles N          max. počet jehel, 1 až 16 (výchozí 16)\n"
         "  --compensation N     kompenzace v 0,1 mm, 0 až 9 (výchozí 0)\n"
         "  --lock KDE           zapošívat: both (na začátku i na konci, výchozí), start, end,\n"
         "                       none\n"
         "  --full-end-lock      plné koncové zapošití (výchozí; jen se zapošitím na konci)\n"
         "  --no-full-end-lock   krátké koncové zapošití\n"
         "  --route TRASA        optimal (hledat optimální trasu, výchozí; jen při plném\n"
         "                       trasování) nebo plain\n"
         "  --trim-after N       stříhat po zapošití: 0 vždy, 1 až 9 počet (výchozí 1)\n"
         "\n"
         "Z fotky (obrázek s plynulými barvami, logo s měkkými okraji):\n"
         "  --width MM           šířka vzoru v mm (1 až 2000); obrázek se převzorkuje na\n"
         "                       křížky velikosti --cell, výška podle poměru stran\n"
         "  --height MM          výška vzoru v mm; s --width se vzor vejde do obou\n"
         "  --fit                největší vzor, který se vejde do rámečku --hoop nebo\n"
         "                       --machine kolem svého počátku (neotočený)\n"
         "                       Každý křížek je průměrem bodů, které pokrývá (ve světle,\n"
         "                       ne v hodnotách sRGB); je pozadím, je-li méně než polovina\n"
         "                       jeho plochy neprůhledná. Malý obrázek se zvětší\n"
         "                       opakováním bodů, takže kresba po bodech zůstane ostrá.\n"
         "  --background CO      pozadí: corner (barva bodu vlevo nahoře, výchozí), none\n"
         "                       (šije se všechno) nebo #rrggbb (nejbližší barva je pozadím);\n"
         "                       průhledné body jsou pozadím vždy\n"
         "  --quantize           barvy jehel (--needles) vybrat okem: nejmenší rozdíl barev\n"
         "                       CIEDE2000, bez rozptylování (každý křížek jedna nit); malá,\n"
         "                       ale výrazná barva (tečka v logu) si jehlu ponechá.\n"
         "                       S --threads jsou jehlami nitě z tabulky, vybrané spolu.\n"
         "\n"
         "Výstupy (jen pro jeden obrázek):\n"
         "  --dst SOUBOR         program DST jinam než vedle obrázku\n"
         "  --colours SOUBOR     seznam barev jinam než vedle obrázku\n"
         "  --preview SOUBOR     připravený obrázek (barvy jehel) do nového souboru BMP;\n"
         "                       vstupní obrázek se nikdy nepřepisuje\n"
         "  --label TEXT         jméno vzoru v hlavičce DST (1 až 16 znaků ASCII)\n"
         "\n"
         "Vzory pro domácí stroje, vedle obrázku pojmenované jako DST (obrazky/kvet.png dá\n"
         "obrazky/KVET.PES, obrazky/KVET.JEF, ...):\n"
         "  --pes [SOUBOR]       Brother a Baby Lock (PES verze 1)\n"
         "  --jef [SOUBOR]       Janome, Elna a Kenmore (JEF)\n"
         "  --exp [SOUBOR]       Bernina a Melco (EXP, bez barev)\n"
         "  --vp3 [SOUBOR]       Husqvarna Viking a Pfaff (VP3)\n"
         "                       SOUBOR jinam než vedle obrázku (jen pro jeden obrázek) se píše\n"
         "                       --pes=SOUBOR, nebo --pes SOUBOR, končí-li SOUBOR příponou\n"
         "                       volby (.pes, .PES); jiný argument za volbou je obrázek\n"
         "  --hoop ŠxV           rámeček v mm, do kterého se vzor musí vejít (např. 130x180)\n"
         "  --machine JMÉNO      místo --hoop největší rámeček stroje, jeden z:\n"
         "                       " +
         MachineNamesText(23, 56) +
         "\n"
         "  --force              zapsat i vzor, který se do rámečku nevejde (jen varování)\n"
         "  --split              vzor větší než rámeček rozdělit na díly po celých buňkách,\n"
         "                       každý pro jedno vypnutí: KVET-1.DST, KVET-2.DST, ... (a\n"
         "                       domácí formáty), jeden seznam barev KVET.TXT a list dílů\n"
         "                       KVET-parts.pdf; každý díl začíná značkami pro napojení\n"
         "  --no-marks           díly bez značek pro napojení (jen s --split)\n"
         "Každý soubor se před zapsáním zkontroluje pro stroj (rámeček kolem počátku vzoru,\n"
         "počet barev, vzdálený počátek, příliš krátké stehy, jméno vzoru) a přečte zpět.\n"
         "Odmítne-li ho kontrola, nezapíše se pro obrázek nic, ani DST a seznam barev.\n"
         "Bez nich se s --hoop nebo --machine zkontroluje pro stroj DST. Varování kontrol\n"
         "jdou na chybový výstup (i s -q) a do --json (klíč checks).\n"
         "\n"
         "Nitě:\n"
         "  --threads TABULKA    ke každé barvě nejbližší nit z tabulky nití (CIEDE2000):\n"
         "                       vestavěné brother, janome, janome-sew, husqvarna,\n"
         "                       husqvarna-shv, nebo soubor .gpl (paletka GIMP) či TSV;\n"
         "                       seznam barev dostane za barvu kód a název nitě\n"
         "                       (R=220 G=030 B=040  DC1E28  5 Red), --json klíče thread\n"
         "                       a thread_warnings; poznámky (nit vzdálená víc než ΔE 6,\n"
         "                       dvě barvy s toutéž nití) jdou na chybový výstup\n"
         "  --snap               barvy jehel nahradí barvami jejich nití v seznamu barev,\n"
         "                       v náhledu (--preview) i v --json, aby ukazovaly, co se\n"
         "                       vyšije; stehy zůstanou tytéž, ΔE je dál vzdálenost od barvy\n"
         "                       obrázku (jen s --threads)\n"
         "\n"
         "Předloha pro ruční vyšívání (výstupy jsou navíc k DST, jsou-li zadány):\n"
         "  --chart [SOUBOR]     předloha PDF: obálka, mřížka se symboly po stranách\n"
         "                       s přesahem 3 řádky a sloupce, klíč nití (vedle obrázku\n"
         "                       jako jmeno-chart.pdf; --chart SOUBOR, končí-li na .pdf)\n"
         "  --oxs [SOUBOR]       předloha OXS pro aplikace na křížkové vyšívání (vedle\n"
         "                       obrázku jako jmeno.oxs; --oxs SOUBOR, končí-li na .oxs)\n"
         "  --floss NITĚ         dmc (výchozí), anchor, nebo soubor .gpl či TSV; ke každé\n"
         "                       barvě nejbližší nit (CIEDE2000)\n"
         "  --fabric-count N     počet křížků na palec látky Aida, 6 až 40 (výchozí 14)\n"
         "  --strands N          počet pramenů v jehle, 1 až 6 (výchozí 2)\n"
         "  --paper PAPÍR        a4 (výchozí) nebo letter\n"
         "  --chart-style STYL   tinted (symbol na světlé barvě, výchozí), symbols (jen\n"
         "                       symboly), colour (jen barvy)\n"
         "  --no-dst             nezapsat program DST ani seznam barev\n"
         "\n"
         "Výpis:\n"
         "  --json               údaje o vzoru jako objekt JSON (jeden řádek na obrázek)\n"
         "  -q, --quiet          po úspěchu nevypíše nic, ani poznámky k nitím\n"
         "  -h, --help           vypíše tuto nápovědu\n"
         "  --version            vypíše verzi\n"
         "\n"
         "Soubory se zapisují celé, nebo vůbec: při chybě nezůstane žádný kus programu DST,\n"
         "seznamu barev ani náhledu a starší soubory téhož jména zůstanou, jak byly.\n"
         "\n"
         "Návratové kódy: 0 hotovo; 1 některý obrázek nelze přečíst nebo převést, nebo výstup\n"
         "nelze zapsat; 2 chyba v příkazové řádce (i tabulka nití, kterou nelze přečíst).\n";
}

// The newline belongs to the text, as at the end of the help, so a caller can print it as it is.
std::string ConvertVersionText() { return "nitovka 1.0\n"; }
