// nitovka --threads and --snap on the command line, run as a user runs it: the colour list with
// and without a chart, the JSON thread keys, snapped colours in every output with the stitches
// unchanged, the notes on stderr and the charts that cannot be read.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "acceptance/cli_folder.h"
#include "support/bmp_builder.h"

namespace fs = std::filesystem;

namespace {

// Three colours, red (200, 0, 0), blue (0, 0, 200) and green (0, 150, 0), on white; each is
// further than ΔE 6 from its nearest Brother thread.
const std::string kMotiv =
    std::string(NITOVKA_SOURCE_DIR) + "/tests/scenarios/isolated-replaced/input/MOTIV.BMP";

// A user's chart that has the motif's three colours exactly: codes as the name's last word, as
// a column of their own, and a thread without a code.
const std::string kOwnChart =
    "GIMP Palette\n"
    "Name: Moje nitě\n"
    "Columns: 3\n"
    "# vlastní cívky\n"
    "200   0   0\tČervená 1001\n"
    "  0   0 200\tModrá\t1002\n"
    "  0 150   0\tZelená\n";

// The bytes are copied one for one into chars, so carriage returns and the UTF-8 of Czech names
// survive and the callers can compare texts byte for byte.
std::string AsText(const std::vector<uint8_t>& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

struct Folder : CliFolder {
  void Put(const std::string& source, const std::string& name) const {
    fs::copy_file(source, File(name));
  }
  void Write(const std::string& name, const std::string& text) const {
    WriteFileBytes(File(name), std::vector<uint8_t>(text.begin(), text.end()));
  }
  std::string Read(const std::string& name) const { return AsText(ReadFileBytes(File(name))); }
};

// One row of the table. The whole text of the list is compared, so the order of the colours, the
// padding to three digits and the CR LF line ends count too.
struct ListCase {
  const char* name;
  std::vector<std::string> args;  // before the picture, motiv.bmp
  const char* list;               // MOTIV.TXT
};

class ThreadList : public testing::TestWithParam<ListCase> {};

TEST_P(ThreadList, EachLineNamesItsThread) {
  const ListCase& c = GetParam();
  Folder folder;
  folder.Put(kMotiv, "motiv.bmp");
  // Written for every case, though only own_gpl names it: a chart lying in the folder must not
  // change the list unless --threads asks for it.
  folder.Write("moje.gpl", kOwnChart);
  std::vector<std::string> args = c.args;
  args.push_back("motiv.bmp");
  ChildOutcome run = Cli(folder, args);
  // Fatal, since after a failed run there may be no MOTIV.TXT to read.
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(folder.Read("MOTIV.TXT"), c.list);
  // rfind with position 0 can match only at the very start, so this is a test for a prefix; the
  // rest of stdout is left open.
  EXPECT_EQ(run.out.rfind("Velikost: 32x20 mm;", 0), 0u) << run.out;
}

// The cases also cover the spelling of the options: husqvarna joins the value with an equals sign,
// and janome_snapped puts --snap before --threads. With --snap both colour columns take the
// thread's values, as 200, 0, 0 becomes 237, 23, 31, which is ED171F in hex. Without it they keep
// the picture's colour and the thread is only appended.
INSTANTIATE_TEST_SUITE_P(Charts, ThreadList,
                         testing::Values(
                             // Without a chart: the list as the dialogue writes it, byte for byte.
                             ListCase{"no_chart",
                                      {},
                                      "R=200 G=000 B=000  C80000\r\n"
                                      "R=000 G=000 B=200  0000C8\r\n"
                                      "R=000 G=150 B=000  009600\r\n"},
                             ListCase{"brother",
                                      {"--threads", "brother"},
                                      "R=200 G=000 B=000  C80000  5 Red\r\n"
                                      "R=000 G=000 B=200  0000C8  55 Purple\r\n"
                                      "R=000 G=150 B=000  009600  56 Moss Green\r\n"},
                             ListCase{"husqvarna",
                                      {"--threads=husqvarna"},
                                      "R=200 G=000 B=000  C80000  014 Red\r\n"
                                      "R=000 G=000 B=200  0000C8  005 Blue\r\n"
                                      "R=000 G=150 B=000  009600  001 Dark Green\r\n"},
                             ListCase{"own_gpl",
                                      {"--threads", "moje.gpl"},
                                      "R=200 G=000 B=000  C80000  1001 Červená\r\n"
                                      "R=000 G=000 B=200  0000C8  1002 Modrá\r\n"
                                      "R=000 G=150 B=000  009600  Zelená\r\n"},
                             ListCase{"brother_snapped",
                                      {"--threads", "brother", "--snap"},
                                      "R=237 G=023 B=031  ED171F  5 Red\r\n"
                                      "R=078 G=041 B=144  4E2990  55 Purple\r\n"
                                      "R=047 G=126 B=032  2F7E20  56 Moss Green\r\n"},
                             ListCase{"janome_snapped",
                                      {"--snap", "--threads", "janome"},
                                      "R=227 G=049 B=031  E3311F  235 Burnt Orange\r\n"
                                      "R=013 G=033 B=126  0D217E  262 Blue Ink\r\n"
                                      "R=076 G=136 B=031  4C881F  269 Meadow\r\n"}),
                         [](const testing::TestParamInfo<ListCase>& testInfo) {
                           // The name becomes part of the test's name, so it must be unique in the
                           // table and hold only letters, digits and underscores.
                           return std::string(testInfo.param.name);
                         });

// The JSON's colours, cut at "], \"warnings\"": what --snap and --threads change.
std::string JsonColours(const std::string& json) {
  // If the key is missing, from is npos and substr throws, which fails the test instead of
  // comparing two empty pieces. The result keeps the opening bracket but not the closing one.
  const size_t from = json.find("\"colours\": [");
  return json.substr(from, json.find("], \"warnings\"") - from);
}

TEST(Threads, JsonGivesEachColoursThread) {
  Folder folder;
  folder.Put(kMotiv, "motiv.bmp");
  folder.Write("moje.gpl", kOwnChart);
  ChildOutcome plain = Cli(folder, {"--json", "motiv.bmp"});
  ASSERT_EQ(plain.exitCode, 0) << plain.err;
  // The closing quote in the pattern matches the key of a colour's thread but not thread_warnings,
  // which therefore needs the check of its own below.
  EXPECT_EQ(plain.out.find("thread\""), std::string::npos) << plain.out;
  EXPECT_EQ(plain.out.find("thread_warnings"), std::string::npos) << plain.out;

  ChildOutcome own = Cli(folder, {"--json", "--threads", "moje.gpl", "motiv.bmp"});
  ASSERT_EQ(own.exitCode, 0) << own.err;
  EXPECT_EQ(own.err, "");
  const std::string& j = own.out;
  // Positions of the keys in the order expected. Sorted positions prove that the colours, their
  // threads and the fields after them follow each other in that order.
  std::vector<size_t> at;
  for (const char* key :
       {"{\"rgb\": \"#c80000\", \"stitches\": ",
        "\"thread\": {\"chart\": \"Moje nitě\", \"code\": \"1001\", \"name\": \"Červená\", "
        "\"rgb\": \"#c80000\", \"delta_e\": 0.00}}",
        "{\"rgb\": \"#0000c8\"",
        "\"thread\": {\"chart\": \"Moje nitě\", \"code\": \"1002\", \"name\": \"Modrá\", "
        "\"rgb\": \"#0000c8\", \"delta_e\": 0.00}}",
        "\"thread\": {\"chart\": \"Moje nitě\", \"code\": \"\", \"name\": \"Zelená\", "
        "\"rgb\": \"#009600\", \"delta_e\": 0.00}}]",
        "\"warnings\": [], \"notes\": [], \"thread_warnings\": [], \"picture\": ",
        "\"outputs\": [\"MOTIV.DST\", \"MOTIV.TXT\"]}\n"}) {
    at.push_back(j.find(key));
    // Needed beside the order check: npos is the largest size_t, so a missing last key would still
    // leave the positions sorted.
    EXPECT_NE(at.back(), std::string::npos) << key << " in " << j;
  }
  EXPECT_TRUE(std::is_sorted(at.begin(), at.end())) << j;
  // Apart from the threads, the same object as without them.
  std::string withoutThreads = j;
  // A thread object is the last member of its colour, so its end shows as two closing braces.
  // Adding 1 removes the first, which belongs to the thread, and leaves the second to close the
  // colour. A pass takes out one thread, and the loop ends when no more are found.
  for (size_t from; (from = withoutThreads.find(", \"thread\": {")) != std::string::npos;)
    withoutThreads.erase(from, withoutThreads.find("}}", from) + 1 - from);
  const std::string noWarnings = ", \"thread_warnings\": []";
  withoutThreads.erase(withoutThreads.find(noWarnings), noWarnings.size());
  // Comparing the whole remaining text also catches a change in a field that the key list above
  // does not name.
  EXPECT_EQ(withoutThreads, plain.out);
}

// --snap: the colours become the threads' in the list, the JSON and the preview; the DST file is
// the same to the byte, and the thread's distance stays that from the picture's colour.
TEST(Threads, SnapChangesTheColoursAndNotTheStitches) {
  // Two folders, because both runs write the same output names and the files of the first are
  // needed for the comparison.
  Folder plain;
  plain.Put(kMotiv, "motiv.bmp");
  ChildOutcome unsnapped =
      Cli(plain, {"--json", "--threads", "brother", "--preview", "n.bmp", "motiv.bmp"});
  ASSERT_EQ(unsnapped.exitCode, 0) << unsnapped.err;
  Folder snapped;
  snapped.Put(kMotiv, "motiv.bmp");
  ChildOutcome run =
      Cli(snapped, {"--json", "--threads", "brother", "--snap", "--preview", "n.bmp", "motiv.bmp"});
  ASSERT_EQ(run.exitCode, 0) << run.err;

  // Stitches are compared as raw bytes, so even a change in the DST header caused by --snap would
  // fail.
  EXPECT_EQ(ReadFileBytes(snapped.File("MOTIV.DST")), ReadFileBytes(plain.File("MOTIV.DST")));
  EXPECT_EQ(snapped.Names(), plain.Names());

  const std::string colours = JsonColours(run.out);
  // The distance 8.99 is the one from C80000 to ED171F. Had it been measured after snapping,
  // colour and thread would be equal and it would read 0.00.
  for (const char* thread : {"{\"rgb\": \"#ed171f\", \"stitches\": 140, ",
                             "\"code\": \"5\", \"name\": \"Red\", \"rgb\": \"#ed171f\", "
                             "\"delta_e\": 8.99}",
                             "{\"rgb\": \"#4e2990\"", "{\"rgb\": \"#2f7e20\""}) {
    EXPECT_NE(colours.find(thread), std::string::npos) << thread << " in " << colours;
  }
  // Only the colours' rgb differ from the run without --snap.
  std::string unsnappedColours = JsonColours(unsnapped.out);
  // The patterns run on into the stitches key so that they hit the colour's own rgb. The rgb
  // inside a thread object is followed by delta_e and must stay as it is.
  for (auto [from, to] : {std::pair{"#c80000\", \"stitches", "#ed171f\", \"stitches"},
                          std::pair{"#0000c8\", \"stitches", "#4e2990\", \"stitches"},
                          std::pair{"#009600\", \"stitches", "#2f7e20\", \"stitches"}}) {
    const size_t at = unsnappedColours.find(from);
    // Fatal, because replace would throw when given npos as its position.
    ASSERT_NE(at, std::string::npos) << from;
    unsnappedColours.replace(at, std::string(from).size(), to);
  }
  EXPECT_EQ(colours, unsnappedColours);
  // From the warnings to the end the two outputs must agree exactly, including the notes, the
  // thread warnings and the output names.
  EXPECT_EQ(run.out.substr(run.out.find("], \"warnings\"")),
            unsnapped.out.substr(unsnapped.out.find("], \"warnings\"")));

  // The preview: the same picture with each needle's pixels in its thread's colour.
  const std::vector<uint8_t> before = ReadFileBytes(plain.File("n.bmp"));
  const std::vector<uint8_t> after = ReadFileBytes(snapped.File("n.bmp"));
  ASSERT_EQ(after.size(), before.size());
  // Fatal, as the next check reads 54 bytes from both files; the equal sizes asserted above cover
  // the second one.
  ASSERT_GT(before.size(), 54u);
  EXPECT_TRUE(std::equal(before.begin(), before.begin() + 54, after.begin()));
  const uint32_t width = 16;
  // BMP rows are padded to a multiple of 4 bytes. For 16 pixels that is (48 + 3) / 4 * 4 = 48, so
  // there is no padding here, but the formula still holds if the width changes.
  const uint32_t rowBytes = (width * 3 + 3) / 4 * 4;
  // A set keeps each pair once. A picture colour that came out in two different preview colours
  // would add a fifth pair and fail the comparison below.
  std::set<std::pair<uint32_t, uint32_t>> mapped;  // picture colour -> preview colour
  // BMP stores a pixel as blue, green, red; the bytes 00 00 C8 therefore give 0xC80000.
  auto colourAt = [](const std::vector<uint8_t>& bmp, size_t at) {
    return uint32_t{bmp[at + 2]} << 16 | uint32_t{bmp[at + 1]} << 8 | bmp[at];
  };
  for (size_t row = 54; row < before.size(); row += rowBytes) {
    for (uint32_t x = 0; x < width; ++x)
      mapped.insert({colourAt(before, row + 3 * x), colourAt(after, row + 3 * x)});
  }
  // White maps to itself, so the background is not snapped to a thread, and an unexpected colour
  // anywhere in the picture would show as an extra pair.
  EXPECT_EQ(
      mapped,
      (std::set<std::pair<uint32_t, uint32_t>>{
          {0xFFFFFF, 0xFFFFFF}, {0xC80000, 0xED171F}, {0x0000C8, 0x4E2990}, {0x009600, 0x2F7E20}}));
}

// Two shades of red on one Brother thread (the first is the thread itself), then green, far
// from any.
std::vector<uint8_t> TwoReds() {
  // The notes number the colours as the list does: R is colour 1, S colour 2 and G colour 3. R
  // equals the thread 5 Red exactly, so it causes no distance note itself.
  return EncodeBmp(
      PictureFromRows({"WWWWWW", "WRRWSW", "WRRWSW", "WWGGWW"}, {{'W', Rgb(255, 255, 255)},
                                                                 {'R', Rgb(237, 23, 31)},
                                                                 {'S', Rgb(230, 30, 35)},
                                                                 {'G', Rgb(0, 150, 0)}}));
}

// The notes go to stderr as the viewer words them, also with --json; -q keeps them back.
TEST(Threads, NotesOnStderrUnlessQuiet) {
  Folder folder;
  WriteFileBytes(folder.File("cervene.bmp"), TwoReds());
  // The two runs share the folder, and the second writes its list over the first, so the list is
  // read again inside the loop.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--threads", "brother", "cervene.bmp"},
        std::vector<std::string>{"--json", "--threads", "brother", "cervene.bmp"}}) {
    ChildOutcome run = Cli(folder, args);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string list = folder.Read("CERVENE.TXT");
    EXPECT_NE(list.find("R=237 G=023 B=031  ED171F  5 Red\r\n"), std::string::npos) << list;
    // Without --snap the second shade keeps its own E61E23 in the list, although it gets the same
    // thread as the first.
    EXPECT_NE(list.find("R=230 G=030 B=035  E61E23  5 Red\r\n"), std::string::npos) << list;
    // The whole of stderr is compared, so these two notes must come in this order and nothing else
    // may be printed.
    EXPECT_EQ(run.err,
              "nitovka: cervene.bmp: poznámka: barva 2 dostane stejnou nit jako barva 1: 5 Red\n"
              "nitovka: cervene.bmp: poznámka: barva 3: nejbližší nit 56 Moss Green je vzdálená "
              "ΔE 8,9, vyšitá barva bude vypadat jinak\n")
        << list;
    // With --json the same texts appear a second time, in the array and without the program and
    // file prefix; stderr still has them.
    if (args[0] == "--json") {
      EXPECT_NE(run.out.find("\"thread_warnings\": [\"barva 2 dostane stejnou nit jako barva 1: "
                             "5 Red\", \"barva 3: nejbližší nit 56 Moss Green je vzdálená ΔE 8,9, "
                             "vyšitá barva bude vypadat jinak\"]"),
                std::string::npos)
          << run.out;
    }
  }
  // Neither the notes nor the usual summary may appear. The snapped colours do not change that.
  ChildOutcome quiet = Cli(folder, {"-q", "--threads", "brother", "--snap", "cervene.bmp"});
  EXPECT_EQ(quiet.exitCode, 0);
  EXPECT_EQ(quiet.out, "");
  EXPECT_EQ(quiet.err, "");
}

// One faulty command line. The message is given without its prefix and line end, which the test
// adds before it compares all of stderr.
struct ChartFault {
  const char* name;
  std::vector<std::string> args;  // before the picture, a.bmp
  const char* chart;              // written as chart.gpl when not empty
  const char* message;            // the one line on stderr after "nitovka: "
};

class BadThreads : public testing::TestWithParam<ChartFault> {};

// A chart that cannot be read and --snap without a chart are usage errors: exit 2, one line,
// nothing written.
TEST_P(BadThreads, ExitTwoAndNothingWritten) {
  const ChartFault& c = GetParam();
  Folder folder;
  folder.Put(kMotiv, "a.bmp");
  // Tests the first character, so an empty text means that no chart file is made, as in the cases
  // that fail before a file could matter.
  if (*c.chart) folder.Write("chart.gpl", c.chart);
  // Taken after the inputs are in place, so an equal listing at the end shows that nothing was
  // created and nothing removed.
  const std::vector<std::string> before = folder.Names();
  std::vector<std::string> args = c.args;
  args.push_back("a.bmp");
  ChildOutcome run = Cli(folder, args);
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, std::string("nitovka: ") + c.message + "\n");
  EXPECT_EQ(folder.Names(), before);
}

// Line numbers in the messages count from 1 and include headings and comments: in bad_gpl_line the
// faulty line follows three others and is reported as 4. CR LF ends do not shift the count, as
// gpl_channel_too_large shows. The tsv_bad_colour text is also written to chart.gpl and still gets
// the message for #rrggbb colours, so the content decides how a chart is read, not the extension.
INSTANTIATE_TEST_SUITE_P(
    Faults, BadThreads,
    testing::Values(
        ChartFault{"unknown_name",
                   {"--threads", "brothr"},
                   "",
                   "brothr: tabulku nití nelze přečíst (soubor neexistuje); vestavěné tabulky jsou "
                   "brother, janome, janome-sew, husqvarna, husqvarna-shv"},
        ChartFault{"folder",
                   {"--threads", "."},
                   "",
                   ".: tabulku nití nelze přečíst (je to složka); vestavěné tabulky jsou brother, "
                   "janome, janome-sew, husqvarna, husqvarna-shv"},
        ChartFault{"bad_gpl_line",
                   {"--threads", "chart.gpl", "--snap"},
                   "GIMP Palette\nName: x\n# ok\n200 0\tRed\n",
                   "chart.gpl:4: řádek není ve tvaru „R G B název“ (R, G, B od 0 do 255)"},
        ChartFault{"gpl_channel_too_large",
                   {"--threads", "chart.gpl"},
                   "GIMP Palette\r\n255 0 0 Red\r\n256 0 0 Redder\r\n",
                   "chart.gpl:3: řádek není ve tvaru „R G B název“ (R, G, B od 0 do 255)"},
        ChartFault{"gpl_without_threads",
                   {"--threads", "chart.gpl"},
                   "GIMP Palette\nName: prázdná\n",
                   "chart.gpl: paletka neobsahuje žádnou nit"},
        ChartFault{"tsv_bad_colour",
                   {"--threads", "chart.gpl"},
                   "index\trgb\tname\tcode\n1\t#12345\tRed\t5\n",
                   "chart.gpl:2: barva není ve tvaru #rrggbb"},
        ChartFault{"empty_value",
                   {"--threads="},
                   "",
                   "volba --threads potřebuje tabulku nití "
                   "(jméno nebo soubor)"},
        ChartFault{"snap_alone", {"--snap"}, "", "volba --snap potřebuje --threads TABULKA"}),
    [](const testing::TestParamInfo<ChartFault>& testInfo) {
      return std::string(testInfo.param.name);
    });

// An output named like the chart file would destroy the user's chart: refused, the chart kept.
TEST(Threads, OutputOverTheChartIsRefused) {
  Folder folder;
  folder.Put(kMotiv, "a.bmp");
  folder.Write("moje.gpl", kOwnChart);
  // The output is spelled ./moje.gpl and the chart moje.gpl, so comparing the two arguments as
  // text would not find the clash.
  ChildOutcome run = Cli(folder, {"--threads", "moje.gpl", "--colours", "./moje.gpl", "a.bmp"});
  // Exit 1 and not 2: the message names the picture, unlike the usage errors of BadThreads.
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err, "nitovka: a.bmp: seznam barev ./moje.gpl by přepsal tabulku nití\n");
  EXPECT_EQ(folder.Read("moje.gpl"), kOwnChart);
  // The DST file must be missing too, so the refusal has to come before any output of this picture
  // is written.
  EXPECT_EQ(folder.Names(), (std::vector<std::string>{"a.bmp", "moje.gpl"}));
}

// One chart for several pictures, read once; each picture's list named by it.
TEST(Threads, SeveralPicturesOneChart) {
  Folder folder;
  folder.Put(kMotiv, "a.bmp");
  WriteFileBytes(folder.File("b.bmp"), TwoReds());
  ChildOutcome run = Cli(folder, {"-q", "--threads", "brother", "a.bmp", "b.bmp"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // Both pictures contain the green (0, 150, 0), so the same thread name must turn up in both
  // lists.
  EXPECT_NE(folder.Read("A.TXT").find("  56 Moss Green\r\n"), std::string::npos);
  EXPECT_NE(folder.Read("B.TXT").find("  56 Moss Green\r\n"), std::string::npos);
}

TEST(Threads, HelpNamesTheOptions) {
  Folder folder;
  ChildOutcome run = Cli(folder, {"--help"});
  EXPECT_EQ(run.exitCode, 0);
  // The texts are looked for one by one, so the help may be reordered or reworded around them. A
  // missing one does not stop the loop, and the rest are still reported.
  for (const char* text : {"--threads TABULKA", "brother, janome, janome-sew, husqvarna",
                           "husqvarna-shv", ".gpl", "--snap", "náhled", "stehy zůstanou"}) {
    EXPECT_NE(run.out.find(text), std::string::npos) << text;
  }
}

}  // namespace
