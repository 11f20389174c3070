// nitovka's home-machine formats through the real binary: each of --pes, --jef, --exp and --vp3
// writes a file that this project's reader reads with the DST's stitches, where the name or
// the option puts it; the machine check refuses before anything is written, --force writes with
// a warning, and usage errors exit 2.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "acceptance/child_process.h"
#include "design/design.h"
#include "design/formats/colour_list_reader.h"
#include "design/design_summary.h"
#include "design/formats/dst_reader.h"
#include "design/formats/design_formats.h"
#include "design/formats/dst_design.h"
#include "design/formats/format_moves.h"
#include "design/thread_colours.h"
#include "support/bmp_builder.h"

namespace fs = std::filesystem;

namespace {

// A flower of four colours, 30 x 58 mm with the default 2 mm cell.
const std::string kKvet =
    std::string(NITOVKA_SOURCE_DIR) + "/tests/scenarios/example-profi/input/KVET.BMP";
constexpr int kNobody = 65534;

struct Folder : TempDir {
  Folder() {
    chmod(path().c_str(), 0777);
    fs::copy_file(kKvet, File("kvet.bmp"));
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (auto& e : fs::recursive_directory_iterator(path()))
      names.push_back(fs::relative(e.path(), path()).string());
    std::sort(names.begin(), names.end());
    return names;
  }
  std::string Text(const std::string& name) const {
    const std::vector<uint8_t> bytes = ReadFileBytes(File(name));
    return {bytes.begin(), bytes.end()};
  }
};

ChildOutcome Cli(const Folder& folder, const std::vector<std::string>& args, int dropToId = -1) {
  ChildRun run;
  run.binary = NITOVKA_BINARY;
  run.arguments = args;
  run.workDir = folder.path();
  run.dropToId = dropToId;
  return RunChild(run);
}

// The design of a written DST and its colour list, as the converter's formats take it.
Design DstDesignOf(const Folder& folder, const std::string& dst, const std::string& list) {
  const std::vector<uint8_t> bytes = ReadFileBytes(folder.File(dst));
  const ColourListRead colours = ParseColourList(folder.Text(list), list);
  EXPECT_TRUE(colours.ok);
  return DesignFromDst(ReadDst(bytes.data(), bytes.size()), colours.colours);
}

// The file read back by this project's reader: its format by content, no warning, and the
// DST's stitches in the DST's blocks.
void ExpectSewsAsTheDst(const Folder& folder, const std::string& name, DesignFormat format,
                        const Design& dst) {
  SCOPED_TRACE(name);
  const std::vector<uint8_t> bytes = ReadFileBytes(folder.File(name));
  ASSERT_FALSE(bytes.empty());
  EXPECT_EQ(DetectFormat(bytes.data(), bytes.size()), format);
  const DesignRead back = ReadDesign(bytes.data(), bytes.size());
  ASSERT_TRUE(back.ok) << back.error;
  EXPECT_TRUE(back.design.warnings.empty());
  EXPECT_EQ(SewnPoints(back.design, kPositionLimit), SewnPoints(dst, kPositionLimit));
  EXPECT_EQ(BlockCount(back.design), BlockCount(dst));
  if (format == DesignFormat::Vp3) {
    // VP3 keeps the needles' own colours and the design's name: the label's, else the
    // picture's (the DST keeps the dialogue's).
    ASSERT_EQ(back.design.threads.size(), dst.threads.size());
    for (size_t i = 0; i < dst.threads.size(); ++i)
      EXPECT_EQ(back.design.threads[i].rgb, dst.threads[i].rgb) << i;
    EXPECT_EQ(back.design.name, dst.name == kConverterPlaceholderName ? "kvet" : dst.name);
  }
}

struct FormatCase {
  const char* name;
  std::vector<std::string> args;  // before the picture, kvet.bmp
  DesignFormat format;
  const char* file;  // where the file goes
};

class CliFormat : public testing::TestWithParam<FormatCase> {};

// Each option writes its file beside the DST, or where it names; the DST and the colour list
// stay byte for byte what the same conversion writes without it.
TEST_P(CliFormat, WritesAFileThatSewsAsTheDst) {
  const FormatCase& c = GetParam();
  Folder plain;
  const ChildOutcome dstOnly = Cli(plain, {"kvet.bmp"});
  ASSERT_EQ(dstOnly.exitCode, 0);
  Folder folder;
  fs::create_directory(folder.File("out"));
  std::vector<std::string> args = c.args;
  args.push_back("kvet.bmp");
  const ChildOutcome run = Cli(folder, args);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, dstOnly.out);
  std::vector<std::string> expected = {"KVET.DST", "KVET.TXT", c.file, "kvet.bmp", "out"};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(folder.Names(), expected);
  for (const char* same : {"KVET.DST", "KVET.TXT"})
    EXPECT_EQ(ReadFileBytes(folder.File(same)), ReadFileBytes(plain.File(same))) << same;
  ExpectSewsAsTheDst(folder, c.file, c.format, DstDesignOf(folder, "KVET.DST", "KVET.TXT"));
}

INSTANTIATE_TEST_SUITE_P(
    Formats, CliFormat,
    testing::Values(
        FormatCase{"pes", {"--pes"}, DesignFormat::Pes, "KVET.PES"},
        FormatCase{"jef", {"--jef"}, DesignFormat::Jef, "KVET.JEF"},
        FormatCase{"exp", {"--exp"}, DesignFormat::Exp, "KVET.EXP"},
        FormatCase{"vp3", {"--vp3"}, DesignFormat::Vp3, "KVET.VP3"},
        FormatCase{"pes_with_equals", {"--pes=out/v.bin"}, DesignFormat::Pes, "out/v.bin"},
        FormatCase{"jef_by_its_extension", {"--jef", "out/v.Jef"}, DesignFormat::Jef, "out/v.Jef"},
        FormatCase{"vp3_by_its_extension", {"--vp3", "out/v.VP3"}, DesignFormat::Vp3, "out/v.VP3"},
        FormatCase{"exp_with_equals", {"--exp=out/v.exp"}, DesignFormat::Exp, "out/v.exp"}),
    [](const testing::TestParamInfo<FormatCase>& testInfo) {
      return std::string(testInfo.param.name);
    });

// All four at once, with the design's name and the outputs in the JSON; an argument after a
// format option that is not of its extension is a picture.
TEST(CliFormats, AllFourAndTheJson) {
  Folder folder;
  fs::copy_file(kKvet, folder.File("druhy.bmp"));
  const ChildOutcome run = Cli(folder, {"--json", "--label", "Kvet", "--pes", "kvet.bmp", "--jef",
                                        "--exp", "--vp3", "druhy.bmp"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(folder.Names(), (std::vector<std::string>{
                                "DRUHY.DST", "DRUHY.EXP", "DRUHY.JEF", "DRUHY.PES", "DRUHY.TXT",
                                "DRUHY.VP3", "KVET.DST", "KVET.EXP", "KVET.JEF", "KVET.PES",
                                "KVET.TXT", "KVET.VP3", "druhy.bmp", "kvet.bmp"}));
  const Design dst = DstDesignOf(folder, "KVET.DST", "KVET.TXT");
  EXPECT_EQ(dst.name, "Kvet");
  const std::pair<const char*, DesignFormat> files[] = {{"KVET.PES", DesignFormat::Pes},
                                                        {"KVET.JEF", DesignFormat::Jef},
                                                        {"KVET.EXP", DesignFormat::Exp},
                                                        {"KVET.VP3", DesignFormat::Vp3}};
  for (const auto& [name, format] : files) ExpectSewsAsTheDst(folder, name, format, dst);
  // The PEC label carries the design's name.
  EXPECT_NE(folder.Text("KVET.PES").find("LA:Kvet            \r"), std::string::npos);
  EXPECT_NE(run.out.find("\"outputs\": [\"KVET.DST\", \"KVET.TXT\", \"KVET.PES\", \"KVET.JEF\", "
                         "\"KVET.EXP\", \"KVET.VP3\"], \"checks\": []}\n"),
            std::string::npos)
      << run.out;
  EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 2) << run.out;
}

// With a thread chart the files take the colour list's colours (snapped to the threads here),
// and VP3, which names threads, each needle's thread.
TEST(CliFormats, ThreadsOfAChart) {
  Folder folder;
  const ChildOutcome run =
      Cli(folder, {"-q", "--threads", "brother", "--snap", "--vp3", "--pes", "kvet.bmp"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const ColourListRead list = ParseColourList(folder.Text("KVET.TXT"), "KVET.TXT");
  ASSERT_TRUE(list.ok) << list.error;
  EXPECT_EQ(list.threads.front(), (ListedThread{"5", "Red"}));
  const Design dst = DstDesignOf(folder, "KVET.DST", "KVET.TXT");
  ExpectSewsAsTheDst(folder, "KVET.PES", DesignFormat::Pes, dst);
  ExpectSewsAsTheDst(folder, "KVET.VP3", DesignFormat::Vp3, dst);
  const std::vector<uint8_t> vp3 = ReadFileBytes(folder.File("KVET.VP3"));
  const DesignRead back = ReadDesign(vp3.data(), vp3.size());
  ASSERT_EQ(back.design.threads.size(), list.threads.size());
  for (size_t i = 0; i < list.threads.size(); ++i) {
    EXPECT_EQ(back.design.threads[i].code, list.threads[i].code) << i;
    EXPECT_EQ(back.design.threads[i].name, list.threads[i].name) << i;
    EXPECT_EQ(back.design.threads[i].rgb, list.colours[i]) << i;
    EXPECT_EQ(back.design.threads[i].chart, "Brother") << i;  // the brand on the screen
  }
}

// Without --label the machine's screen lists the design by the picture's name made ASCII (the
// DST keeps the dialogue's header); a file name a machine may not list is warned of, naming the
// option that chooses another.
TEST(CliFormats, NamedByThePicture) {
  Folder folder;
  fs::copy_file(kKvet, folder.File("Růže.bmp"));
  const ChildOutcome run = Cli(folder, {"-q", "--pes", "--vp3=R.VP3", "Růže.bmp"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err,
            "nitovka: Růže.bmp: RůžE.PES: varování: Jméno „RůžE.PES“ má mezeru nebo znak mimo "
            "ASCII; některé stroje takový soubor nezobrazí; jiné jméno dá volba --pes=SOUBOR.\n");
  EXPECT_EQ(folder.Text("RůžE.DST").substr(0, 20), "LA:ZADIZA          \r");
  EXPECT_NE(folder.Text("RůžE.PES").find("LA:Ruze            \r"), std::string::npos);
  const std::vector<uint8_t> vp3 = ReadFileBytes(folder.File("R.VP3"));
  EXPECT_EQ(ReadDesign(vp3.data(), vp3.size()).design.name, "Ruze");
}

// With --machine janome-..., a name longer than 8.3 is a check finding in the JSON.
TEST(CliFormats, JanomeFileNamesInTheJson) {
  Folder folder;
  const ChildOutcome run =
      Cli(folder, {"--json", "--machine", "janome-400e", "--pes=dlouhejmeno.pes", "kvet.bmp"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.out.find("\"checks\": [{\"file\": \"dlouhejmeno.pes\", \"level\": \"warn\", "
                         "\"kind\": \"file_name\""),
            std::string::npos)
      << run.out;
}

struct RefusalCase {
  const char* name;
  std::vector<std::string> args;   // before the picture, kvet.bmp
  std::vector<std::string> lines;  // stderr, after "nitovka: kvet.bmp: "
};

class CliRefusal : public testing::TestWithParam<RefusalCase> {};

// A refused design is exit 1 with its messages and the last line saying so; nothing of the
// picture is written and an older DST stays.
TEST_P(CliRefusal, WritesNothing) {
  const RefusalCase& c = GetParam();
  Folder folder;
  WriteFileBytes(folder.File("KVET.DST"), {'o', 'l', 'd'});
  std::vector<std::string> args = c.args;
  args.push_back("kvet.bmp");
  const ChildOutcome run = Cli(folder, args);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.out, "");
  std::string expected;
  for (const std::string& line : c.lines) expected += "nitovka: kvet.bmp: " + line + "\n";
  EXPECT_EQ(run.err, expected);
  EXPECT_EQ(folder.Names(), (std::vector<std::string>{"KVET.DST", "kvet.bmp"}));
  EXPECT_EQ(ReadFileBytes(folder.File("KVET.DST")), (std::vector<uint8_t>{'o', 'l', 'd'}));
}

// With 4 mm cells the flower is 60 x 116 mm, 64 x 120 mm around its origin.
const std::string kBig = "Vzor 60,0 × 116,0 mm (kolem počátku 64,0 × 120,0 mm)";

INSTANTIATE_TEST_SUITE_P(
    Checks, CliRefusal,
    testing::Values(
        RefusalCase{"too_big_for_the_machine",
                    {"--cell", "4", "--machine", "brother-se600", "--pes", "--jef"},
                    {"KVET.PES: odmítnuto: " + kBig + " se nevejde do rámečku 100 × 100 mm.",
                     "KVET.JEF: odmítnuto: " + kBig + " se nevejde do rámečku 100 × 100 mm.",
                     "KVET.PES: nezapsáno, stroj by soubor odmítl"}},
        RefusalCase{"fits_only_turned",
                    {"--cell", "4", "--hoop", "130x70", "--vp3=jinde.vp3"},
                    {"jinde.vp3: odmítnuto: " + kBig +
                         " se do rámečku 130 × 70 mm vejde jen otočený o 90°; stroj vzor sám "
                         "neotočí.",
                     "jinde.vp3: nezapsáno, stroj by soubor odmítl"}},
        RefusalCase{"the_dst_alone_against_a_hoop",
                    {"--hoop", "20x60"},
                    {"KVET.DST: odmítnuto: Vzor 30,0 × 58,0 mm (kolem počátku 32,0 × 60,0 mm) "
                     "se nevejde do rámečku 20 × 60 mm.",
                     "KVET.DST: nezapsáno, stroj by soubor odmítl"}}),
    [](const testing::TestParamInfo<RefusalCase>& testInfo) {
      return std::string(testInfo.param.name);
    });

// --force writes the design that does not fit, with the check as a warning on stderr and in
// the JSON.
TEST(CliFormats, ForceWritesWithAWarning) {
  Folder folder;
  const ChildOutcome run = Cli(folder, {"--json", "--cell", "4", "--machine", "BROTHER-SE600",
                                        "--force", "--exp", "kvet.bmp"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "nitovka: kvet.bmp: KVET.EXP: varování: " + kBig +
                         " se nevejde do rámečku 100 × 100 mm.\n");
  EXPECT_EQ(folder.Names(),
            (std::vector<std::string>{"KVET.DST", "KVET.EXP", "KVET.TXT", "kvet.bmp"}));
  EXPECT_NE(run.out.find("\"checks\": [{\"file\": \"KVET.EXP\", \"level\": \"warn\", \"kind\": "
                         "\"too_big\", \"text\": \"" +
                         kBig + " se nevejde do rámečku 100 × 100 mm.\"}]}\n"),
            std::string::npos)
      << run.out;
  ExpectSewsAsTheDst(folder, "KVET.EXP", DesignFormat::Exp,
                     DstDesignOf(folder, "KVET.DST", "KVET.TXT"));
}

// A design that fits writes without a word; a refused picture among several leaves the others.
TEST(CliFormats, OneRefusedPictureAmongSeveral) {
  Folder folder;
  TestPicture wide(60, 4, Rgb(255, 255, 255));
  for (int x = 1; x < 59; ++x) wide.at(x, 2) = Rgb(200, 0, 0);
  WriteFileBytes(folder.File("siroky.bmp"), EncodeBmp(wide));
  const ChildOutcome run =
      Cli(folder, {"-q", "--hoop", "100x100", "--pes", "siroky.bmp", "kvet.bmp"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_NE(run.err.find("nitovka: siroky.bmp: SIROKY.PES: odmítnuto: Vzor 116,3 × 2,0 mm"),
            std::string::npos)
      << run.err;
  EXPECT_EQ(run.err.find("kvet.bmp"), std::string::npos) << run.err;
  EXPECT_EQ(folder.Names(), (std::vector<std::string>{"KVET.DST", "KVET.PES", "KVET.TXT",
                                                      "kvet.bmp", "siroky.bmp"}));
}

struct UnwritableCase {
  const char* name;
  std::vector<std::string> args;  // before the picture, kvet.bmp
  const char* message;
  bool asNobody;  // root ignores permissions: run as an unprivileged user
};

class CliFormatUnwritable : public testing::TestWithParam<UnwritableCase> {};

// A home file that cannot be written fails the picture before anything is converted into place:
// no DST, no colour list, no other home file.
TEST_P(CliFormatUnwritable, FailsAndLeavesNothing) {
  const UnwritableCase& c = GetParam();
  Folder folder;
  fs::create_directory(folder.File("KVET.JEF"));
  fs::create_directory(folder.File("zavreno"));
  chmod(folder.File("zavreno").c_str(), 0555);
  if (c.asNobody && geteuid() != 0 && access(folder.File("zavreno").c_str(), W_OK) == 0)
    GTEST_SKIP() << "this user can write into a read-only folder";
  const std::vector<std::string> before = folder.Names();
  std::vector<std::string> args = c.args;
  args.push_back("kvet.bmp");
  const ChildOutcome run = Cli(folder, args, c.asNobody && geteuid() == 0 ? kNobody : -1);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, std::string("nitovka: kvet.bmp: ") + c.message + "\n");
  EXPECT_EQ(folder.Names(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, CliFormatUnwritable,
    testing::Values(
        UnwritableCase{
            "beside_is_a_folder", {"--pes", "--jef"}, "vzor JEF KVET.JEF nelze zapsat", false},
        UnwritableCase{"in_a_closed_folder",
                       {"--exp", "--vp3=zavreno/k.vp3"},
                       "vzor VP3 zavreno/k.vp3 nelze zapsat",
                       true},
        UnwritableCase{"the_dsts_own_name",
                       {"--pes=KVET.DST"},
                       "program DST a vzor PES mají týž soubor KVET.DST",
                       false},
        UnwritableCase{
            "the_picture", {"--exp=kvet.bmp"}, "vzor EXP kvet.bmp by přepsal obrázek", false}),
    [](const testing::TestParamInfo<UnwritableCase>& testInfo) {
      return std::string(testInfo.param.name);
    });

struct UsageCase {
  const char* name;
  std::vector<std::string> args;
  const char* message;  // the one error line, after "nitovka: "
};

class CliFormatUsage : public testing::TestWithParam<UsageCase> {};

TEST_P(CliFormatUsage, ExitsWithTwoAndWritesNothing) {
  Folder folder;
  const ChildOutcome run = Cli(folder, GetParam().args);
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, std::string("nitovka: ") + GetParam().message + "\n");
  EXPECT_EQ(folder.Names(), (std::vector<std::string>{"kvet.bmp"}));
}

INSTANTIATE_TEST_SUITE_P(
    Errors, CliFormatUsage,
    testing::Values(
        UsageCase{"empty_file", {"--pes=", "kvet.bmp"}, "volba --pes potřebuje jméno souboru"},
        UsageCase{"twice",
                  {"--jef", "--jef=a.jef", "kvet.bmp"},
                  "volba --jef je zadána dvakrát (jeden soubor pro každý výstup)"},
        UsageCase{"one_file_two_pictures",
                  {"--vp3", "a.vp3", "kvet.bmp", "kvet.bmp"},
                  "volba --vp3 jmenuje jeden soubor, obrázků je 2"},
        UsageCase{"only_a_file",
                  {"--exp", "a.exp"},
                  "chybí obrázek (použití: nitovka [VOLBY] OBRÁZEK...)"},
        UsageCase{"hoop_not_a_size",
                  {"--hoop", "100", "--pes", "kvet.bmp"},
                  "volba --hoop: \"100\" není rámeček ŠxV v mm (např. 180x130)"},
        UsageCase{"hoop_zero",
                  {"--hoop=0x100", "kvet.bmp"},
                  "volba --hoop: \"0x100\" není rámeček ŠxV v mm (např. 180x130)"},
        UsageCase{"machine_unknown",
                  {"--machine", "robot", "kvet.bmp"},
                  "volba --machine: \"robot\" neznám (znám: brother-se600, brother-pe800, "
                  "brother-nv1800q, janome-400e, janome-500e)"},
        UsageCase{"hoop_and_machine",
                  {"--hoop", "100x100", "--machine", "janome-400e", "kvet.bmp"},
                  "volby --hoop a --machine jsou jen jednou a ne spolu"},
        UsageCase{"force_with_value", {"--force=yes", "kvet.bmp"}, "volba --force nemá hodnotu"},
        UsageCase{"hoop_missing", {"kvet.bmp", "--hoop"}, "volbě --hoop chybí hodnota"}),
    [](const testing::TestParamInfo<UsageCase>& testInfo) {
      return std::string(testInfo.param.name);
    });

TEST(CliFormats, HelpNamesTheOptions) {
  Folder folder;
  const ChildOutcome run = Cli(folder, {"--help"});
  EXPECT_EQ(run.exitCode, 0);
  for (const char* text :
       {"--pes [SOUBOR]", "--jef [SOUBOR]", "--exp [SOUBOR]", "--vp3 [SOUBOR]", "--pes=SOUBOR",
        "--hoop ŠxV", "--machine JMÉNO", "brother-se600", "--force", "KVET.PES"}) {
    EXPECT_NE(run.out.find(text), std::string::npos) << text;
  }
}

}  // namespace
