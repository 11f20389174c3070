// nitovka on the command line, run as a user runs it: each option's effect on the written files
// against the dialogue's files for the same answers, usage errors, several pictures with one
// bad, outputs that cannot be written, and the JSON report.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "acceptance/child_process.h"
#include "support/bmp_builder.h"
#include "support/picture_files.h"

namespace fs = std::filesystem;

namespace {

// Has to stay above the three paths below, which are built from it: objects at namespace scope are
// initialised in the order of their definition within a file.
const std::string kScenarios = std::string(NITOVKA_SOURCE_DIR) + "/tests/scenarios/";
// Isolated pixels of two colours and a corner-touching diagonal, several colours.
const std::string kMotiv = kScenarios + "isolated-replaced/input/MOTIV.BMP";
// Many shades, which the shade reduction and the needle count change.
const std::string kOdstiny = kScenarios + "shades-and-both-previews/input/ODSTINY.BMP";
// So large an area of crosses that stitch generation passes the record limit.
const std::string kPlocha = kScenarios + "stitch-limit/input/PLOCHA.BMP";
// The customary id of the unprivileged user "nobody"; as dropToId it serves for both user and
// group.
constexpr int kNobody = 65534;

// The folder is opened to everyone because a child running as kNobody has to be able to create
// files in it. Otherwise the cases of CliUnwritable could fail on the folder itself instead of on
// the output they are about.
struct Folder : TempDir {
  Folder() { chmod(path().c_str(), 0777); }
  // Puts `source` into the folder as `name`.
  void Put(const std::string& source, const std::string& name) const {
    // Throws when the source is missing or the name is already taken, which fails the test.
    fs::copy_file(source, File(name));
  }
  // Goes into subfolders and lists the folders too, with paths relative to the top: a file in
  // "out" gives both "out" and "out/vzor.dst". The expected lists must therefore name the folders
  // as well.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (auto& e : fs::recursive_directory_iterator(path()))
      names.push_back(fs::relative(e.path(), path()).string());
    // Directory iteration has no defined order; the expected lists are in byte order, upper case
    // before lower case.
    std::sort(names.begin(), names.end());
    return names;
  }
};

// One run with arguments and empty standard input. The default -1 leaves the user and the file
// size limit as they are; FullDiskLeavesNothing and CliUnwritable set one of them each.
ChildOutcome Cli(const Folder& folder, const std::vector<std::string>& args, int dropToId = -1,
                 long fileSizeLimit = -1) {
  ChildRun run;
  run.binary = NITOVKA_BINARY;
  run.arguments = args;
  run.workDir = folder.path();
  run.dropToId = dropToId;
  run.fileSizeLimit = fileSizeLimit;
  return RunChild(run);
}

// Without arguments the program asks its questions. All the keys are given at the start, so `keys`
// must hold an answer for each question that will come up; after the last one the program sees the
// end of input.
ChildOutcome Dialogue(const Folder& folder, const std::string& keys) {
  ChildRun run;
  run.binary = NITOVKA_BINARY;
  run.workDir = folder.path();
  run.input = keys;
  return RunChild(run);
}

// The summary line of the dialogue's transcript.
std::string SummaryLine(const std::string& transcript) {
  // Returns the line with its newline, because the result is compared with the whole standard
  // output of a command-line run. With the text at 100 and the newline at 140 the length is 140 +
  // 1 - 100 = 41. An empty result means that the transcript has no summary.
  const size_t at = transcript.find("Velikost: ");
  if (at == std::string::npos) return "";
  return transcript.substr(at, transcript.find('\n', at) + 1 - at);
}

// One set of options paired with the keys that mean the same. The answer to the needle question is
// one less than the count, as a hexadecimal digit: 2 for --needles 3, A for 11. An option that
// changes which questions are asked also changes the number of keys, so a new case has to follow
// the order listed above the instantiation.
struct OptionCase {
  const char* name;
  const char* picture;  // "motiv" or "odstiny"
  // Options only; the test appends the picture itself.
  std::vector<std::string> args;
  // The dialogue's answers to the same: after the typed name, one key per question asked,
  // then the key that ends the run.
  const char* keys;
};

class CliOption : public testing::TestWithParam<OptionCase> {};

// The command line writes what the dialogue writes for the same answers: the DST file and the
// colour list, and with --preview the picture the dialogue's colour preview leaves; the input
// picture is never touched.
TEST_P(CliOption, WritesTheDialoguesFiles) {
  const OptionCase& c = GetParam();
  // Any name other than "motiv" selects the shades picture, so a misspelt one would not be noticed
  // here.
  const std::string source = std::string(c.picture) == "motiv" ? kMotiv : kOdstiny;
  const std::string upper = std::string(c.picture) == "motiv" ? "MOTIV" : "ODSTINY";
  Folder dialogue;
  // Both folders use the same upper-case name, so the outputs have equal names and can be compared
  // file by file. The dialogue needs a folder of its own because its colour preview replaces the
  // picture.
  dialogue.Put(source, upper + ".BMP");
  // The typed name ends with a newline, while the answers are single keys. For the case
  // "defaults_are_profi" the input is "motiv", a newline, "21AF0" and the space that ends the run.
  ChildOutcome asked = Dialogue(dialogue, std::string(c.picture) + "\n" + c.keys + " ");
  // Stops here when the keys do not fit the questions, since the files to compare with would then
  // be missing.
  ASSERT_EQ(asked.exitCode, 0) << asked.out;

  Folder cli;
  cli.Put(source, upper + ".BMP");
  std::vector<std::string> args = c.args;
  args.push_back(upper + ".BMP");
  ChildOutcome run = Cli(cli, args);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  // Equality, not a search: the summary line is all that a successful run prints.
  EXPECT_EQ(run.out, SummaryLine(asked.out));
  for (const std::string ext : {".DST", ".TXT"}) {
    EXPECT_EQ(ReadFileBytes(cli.File(upper + ext)), ReadFileBytes(dialogue.File(upper + ext)))
        << ext;
  }
  // Compared with the source and not with the dialogue's copy, which a colour preview has
  // overwritten.
  EXPECT_EQ(ReadFileBytes(cli.File(upper + ".BMP")), ReadFileBytes(source));
  // Recognises the option only as a word of its own. A case with a preview must therefore write it
  // as "--preview", "nahled.bmp" and not with an equals sign, and must use that file name.
  const bool preview = std::find(c.args.begin(), c.args.end(), "--preview") != c.args.end();
  if (preview) {
    // The dialogue leaves its preview under the picture's own name, so that BMP is the reference
    // for nahled.bmp.
    EXPECT_EQ(ReadFileBytes(cli.File("nahled.bmp")), ReadFileBytes(dialogue.File(upper + ".BMP")));
  }
  std::vector<std::string> expected = {upper + ".BMP", upper + ".DST", upper + ".TXT"};
  // Added at the end, which keeps the list sorted: lower case follows the upper-case names.
  if (preview) expected.push_back("nahled.bmp");
  EXPECT_EQ(cli.Names(), expected);
}

// Keys, question by question: cell, stitch, PROFI, [economical], shrink, tracing, shades,
// [image preview], isolated, needles, compensation, colour preview, lock, [full end lock],
// [route], trim.
INSTANTIATE_TEST_SUITE_P(
    Options, CliOption,
    testing::Values(
        OptionCase{"defaults_are_profi", "motiv", {}, "21AF0"},
        OptionCase{"defaults_asked_one_by_one", "motiv", {}, "21NA1ANNF0N0AA1"},
        OptionCase{"cell", "motiv", {"--cell", "3"}, "31NA1ANNF0N0AA1"},
        OptionCase{"cell_one_satin", "motiv", {"--cell=1", "--stitch", "satin"}, "12N1ANNF0N0AA1"},
        OptionCase{"stitch_chair", "motiv", {"--stitch", "chair"}, "24N1ANNF0N0AA1"},
        OptionCase{"stitch_v", "motiv", {"--stitch", "v"}, "25N1ANNF0N0AA1"},
        OptionCase{"no_economical", "motiv", {"--no-economical"}, "21NN1ANNF0N0AA1"},
        OptionCase{"economical_only_for_crosses",
                   "motiv",
                   {"--stitch", "mini", "--economical"},
                   "23N1ANNF0N0AA1"},
        OptionCase{"shrink", "odstiny", {"--shrink", "2"}, "21NA2ANNF0N0AA1"},
        OptionCase{"tracing_rows", "motiv", {"--tracing", "rows"}, "21NA1NNNF0N0A1"},
        OptionCase{"route_only_with_full_tracing",
                   "motiv",
                   {"--tracing", "rows", "--route", "optimal"},
                   "21NA1NNNF0N0A1"},
        OptionCase{"reduce_shades", "odstiny", {"--reduce-shades"}, "21NA1AANNF0N0AA1"},
        OptionCase{"isolated_replace", "motiv", {"--isolated", "replace"}, "21NA1ANBF0N0AA1"},
        OptionCase{"isolated_remove", "motiv", {"--isolated", "remove"}, "21NA1ANOF0N0AA1"},
        OptionCase{"needles", "odstiny", {"--needles", "3"}, "21NA1ANN20N0AA1"},
        OptionCase{"needles_eleven", "odstiny", {"--needles", "11"}, "21NA1ANNA0N0AA1"},
        OptionCase{"compensation", "motiv", {"--compensation", "7"}, "21NA1ANNF7N0AA1"},
        OptionCase{"lock_start", "motiv", {"--lock", "start"}, "21NA1ANNF0N1A1"},
        OptionCase{
            "lock_end_short", "motiv", {"--lock", "end", "--no-full-end-lock"}, "21NA1ANNF0N2NA1"},
        OptionCase{"full_end_lock_only_with_end_lock",
                   "motiv",
                   {"--lock", "none", "--full-end-lock"},
                   "21NA1ANNF0N3A1"},
        OptionCase{"route_plain", "motiv", {"--route", "plain"}, "21NA1ANNF0N0AN1"},
        OptionCase{"trim_after", "motiv", {"--trim-after", "0"}, "21NA1ANNF0N0AA0"},
        OptionCase{"trim_after_nine", "motiv", {"--trim-after", "9"}, "21NA1ANNF0N0AA9"},
        OptionCase{
            "preview", "odstiny", {"--needles", "4", "--preview", "nahled.bmp"}, "21NA1ANN30A0AA1"},
        OptionCase{"preview_after_shades",
                   "odstiny",
                   {"--reduce-shades", "--preview", "nahled.bmp", "--isolated", "replace"},
                   "21NA1AANBF0A0AA1"},
        OptionCase{"everything_at_once",
                   "odstiny",
                   {"--cell", "4", "--no-economical", "--shrink", "2", "--tracing", "rows",
                    "--reduce-shades", "--isolated", "remove", "--needles", "5", "--compensation",
                    "2", "--lock", "end", "--trim-after", "3"},
                   "41NN2NANO42N2A3"}),
    [](const testing::TestParamInfo<OptionCase>& testInfo) {
      // Turns the case's name into the last part of the test's name, so a failure names the
      // option; names must be unique, with letters, digits and underscores only.
      return std::string(testInfo.param.name);
    });

TEST(Cli, DstAndColoursWhereAsked) {
  Folder folder;
  folder.Put(kMotiv, "motiv.bmp");
  // The folder has to exist before the run; the case "dst_in_missing_folder" below shows that a
  // DST file in a missing folder is an error.
  fs::create_directory(folder.File("out"));
  // Uses both ways of giving a value, the next word and the equals sign.
  ChildOutcome run =
      Cli(folder, {"-q", "--dst", "out/vzor.dst", "--colours=out/barvy.txt", "motiv.bmp"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "");
  // The named files take the place of the usual ones: no MOTIV.DST or MOTIV.TXT appears beside the
  // picture.
  EXPECT_EQ(folder.Names(),
            (std::vector<std::string>{"motiv.bmp", "out", "out/barvy.txt", "out/vzor.dst"}));
  Folder plain;
  plain.Put(kMotiv, "motiv.bmp");
  ASSERT_EQ(Cli(plain, {"motiv.bmp"}).exitCode, 0);
  // The place of the outputs must not change their contents, so they are compared with those of a
  // plain run.
  EXPECT_EQ(ReadFileBytes(folder.File("out/vzor.dst")), ReadFileBytes(plain.File("MOTIV.DST")));
  EXPECT_EQ(ReadFileBytes(folder.File("out/barvy.txt")), ReadFileBytes(plain.File("MOTIV.TXT")));
}

// --label changes the LA field's 16 bytes and nothing else.
TEST(Cli, LabelSetsTheDesignsName) {
  Folder plain;
  plain.Put(kMotiv, "motiv.bmp");
  ASSERT_EQ(Cli(plain, {"motiv.bmp"}).exitCode, 0);
  Folder labelled;
  labelled.Put(kMotiv, "motiv.bmp");
  ASSERT_EQ(Cli(labelled, {"--label", "Motiv 7/2026", "motiv.bmp"}).exitCode, 0);
  // The expected file is the unlabelled one with only the label's bytes replaced, so a change
  // anywhere else in the labelled file shows up.
  std::vector<uint8_t> expected = ReadFileBytes(plain.File("MOTIV.DST"));
  // The 12 characters of the label and 4 spaces that fill the field up to 16.
  const std::string field = "Motiv 7/2026    ";
  // A DST header begins with "LA:", so the field's value occupies bytes 3 to 18.
  std::copy(field.begin(), field.end(), expected.begin() + 3);
  EXPECT_EQ(ReadFileBytes(labelled.File("MOTIV.DST")), expected);
}

// Unlike OptionCase, `args` is the whole command line, pictures included, because some cases are
// about their number or absence.
struct UsageCase {
  const char* name;
  std::vector<std::string> args;
  const char* message;  // part of the one error line
};

class CliUsage : public testing::TestWithParam<UsageCase> {};

TEST_P(CliUsage, ExitsWithTwoAndWritesNothing) {
  // Both pictures exist and are good, so a case that names two of them can fail only because of
  // its options.
  Folder folder;
  folder.Put(kMotiv, "a.bmp");
  folder.Put(kMotiv, "b.bmp");
  ChildOutcome run = Cli(folder, GetParam().args);
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err.rfind("nitovka: ", 0), 0u) << run.err;
  // Exactly one newline: the error is a single line, with no usage text after it.
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  EXPECT_NE(run.err.find(GetParam().message), std::string::npos) << run.err;
  // The options are checked before any conversion; otherwise A.DST and A.TXT could already be
  // there when the error is found.
  EXPECT_EQ(folder.Names(), (std::vector<std::string>{"a.bmp", "b.bmp"}));
}

INSTANTIATE_TEST_SUITE_P(
    Errors, CliUsage,
    testing::Values(
        UsageCase{"unknown_option", {"--colour", "x.txt", "a.bmp"}, "neznámá volba --colour"},
        UsageCase{"cell_too_large", {"--cell", "5", "a.bmp"}, "volba --cell: \"5\""},
        UsageCase{"cell_not_a_number", {"--cell=2mm", "a.bmp"}, "volba --cell"},
        UsageCase{"stitch_unknown", {"--stitch", "zigzag", "a.bmp"}, "cross, satin, mini"},
        UsageCase{"shrink_three", {"--shrink", "3", "a.bmp"}, "volba --shrink"},
        UsageCase{"needles_zero", {"--needles", "0", "a.bmp"}, "volba --needles"},
        UsageCase{"needles_seventeen", {"--needles", "17", "a.bmp"}, "od 1 do 16"},
        UsageCase{"compensation_ten", {"--compensation", "10", "a.bmp"}, "volba --compensation"},
        UsageCase{"lock_unknown", {"--lock", "yes", "a.bmp"}, "volba --lock"},
        UsageCase{"trim_negative", {"--trim-after", "-1", "a.bmp"}, "volba --trim-after"},
        UsageCase{"value_missing", {"a.bmp", "--needles"}, "volbě --needles chybí hodnota"},
        UsageCase{"flag_with_value", {"--json=yes", "a.bmp"}, "volba --json nemá hodnotu"},
        UsageCase{"label_too_long", {"--label", "ABCDEFGHIJKLMNOPQ", "a.bmp"}, "volba --label"},
        UsageCase{"label_not_ascii", {"--label", "Květ", "a.bmp"}, "volba --label"},
        UsageCase{"label_empty", {"--label=", "a.bmp"}, "volba --label"},
        UsageCase{"dst_empty", {"--dst=", "a.bmp"}, "volba --dst potřebuje jméno souboru"},
        UsageCase{"no_picture", {"--cell", "2"}, "chybí obrázek"},
        UsageCase{"one_dst_two_pictures",
                  {"--dst", "x.dst", "a.bmp", "b.bmp"},
                  "volba --dst jmenuje jeden soubor"},
        UsageCase{"one_preview_two_pictures",
                  {"--preview", "p.bmp", "a.bmp", "b.bmp"},
                  "volba --preview jmenuje jeden soubor"},
        UsageCase{"quiet_and_json", {"-q", "--json", "a.bmp"}, "--json a -q"}),
    [](const testing::TestParamInfo<UsageCase>& testInfo) {
      // The name shown for the case in the test's output, under the same rules as for CliOption.
      return std::string(testInfo.param.name);
    });

TEST(Cli, SeveralPicturesOneBad) {
  Folder folder;
  folder.Put(kMotiv, "a.bmp");
  // Five bytes: the BMP signature is right, so the file is recognised as a BMP, but the header
  // breaks off.
  WriteFileBytes(folder.File("b.bmp"), {'B', 'M', 1, 2, 3});
  folder.Put(kOdstiny, "c.bmp");
  // The good pictures stand first and last, so the test shows that the run goes on after a failure
  // as well as before it.
  ChildOutcome run = Cli(folder, {"--needles", "6", "a.bmp", "b.bmp", "chybi.png", "c.bmp"});
  // One failed picture is enough for exit code 1, even though two others were converted.
  EXPECT_EQ(run.exitCode, 1);
  // One summary line for each picture that was converted.
  EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 2) << run.out;
  // The failures come in the order of the arguments, one line each, and name the picture as it was
  // typed.
  EXPECT_EQ(run.err,
            "nitovka: b.bmp: Soubor BMP je zkrácený: chybí část hlavičky\n"
            "nitovka: chybi.png: obrázek neexistuje\n");
  EXPECT_EQ(folder.Names(), (std::vector<std::string>{"A.DST", "A.TXT", "C.DST", "C.TXT", "a.bmp",
                                                      "b.bmp", "c.bmp"}));
}

// Two pictures of one stem would write one DST file: the second is refused, the first's stay.
TEST(Cli, SecondPictureOfOneStemIsRefused) {
  Folder folder;
  // The two names differ only in case, so this needs a file system that tells them apart. Both
  // lead to KVET.DST.
  folder.Put(kMotiv, "kvet.bmp");
  // A different picture on purpose: if the second run of the two replaced the first one's DST
  // file, the comparison at the end would see other bytes.
  folder.Put(kOdstiny, "Kvet.BMP");
  ChildOutcome run = Cli(folder, {"kvet.bmp", "Kvet.BMP"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err, "nitovka: Kvet.BMP: KVET.DST už zapsal obrázek kvet.bmp; nepřepisuji ho\n");
  // The reference is the first picture converted alone.
  Folder alone;
  alone.Put(kMotiv, "kvet.bmp");
  ASSERT_EQ(Cli(alone, {"kvet.bmp"}).exitCode, 0);
  EXPECT_EQ(ReadFileBytes(folder.File("KVET.DST")), ReadFileBytes(alone.File("KVET.DST")));
}

// The dialogue's own failures keep their texts, on stderr with exit 1, and leave nothing.
TEST(Cli, DialoguesFailuresLeaveNothing) {
  Folder folder;
  folder.Put(kPlocha, "plocha.bmp");
  // An older colour list under the name this run would write. It must survive a failed run byte
  // for byte, so it may be replaced only once the design is complete.
  WriteFileBytes(folder.File("PLOCHA.TXT"), {'o', 'l', 'd'});
  ChildOutcome run = Cli(folder, {"--no-economical", "--tracing", "rows", "--no-full-end-lock",
                                  "--trim-after", "9", "plocha.bmp"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.out, "");
  // The dialogue's message, then how many records and options that make it fit.
  EXPECT_EQ(run.err.rfind("nitovka: plocha.bmp: Překročen max. počet 300000 stehů!\n"
                          "nitovka: plocha.bmp: Vzor by potřeboval asi ",
                          0),
            0u)
      << run.err;
  // The search text stops in the middle of the Czech word for "option", so that it fits the
  // singular and the plural.
  EXPECT_NE(run.err.find("; vejde se s volb"), std::string::npos) << run.err;
  EXPECT_EQ(folder.Names(), (std::vector<std::string>{"PLOCHA.TXT", "plocha.bmp"}));
  EXPECT_EQ(ReadFileBytes(folder.File("PLOCHA.TXT")), (std::vector<uint8_t>{'o', 'l', 'd'}));
}

// An output that cannot be written. The setup shared by all cases is made in the test, so `args`
// may refer to its names: MOTIV.DST.d, zavreno and stary.dst.
struct UnwritableCase {
  const char* name;
  std::vector<std::string> args;  // before the picture, motiv.bmp
  // A part of the error line, after the picture's name.
  const char* message;
  bool asNobody;  // root ignores permissions: run as an unprivileged user
};

class CliUnwritable : public testing::TestWithParam<UnwritableCase> {};

TEST_P(CliUnwritable, FailsAndLeavesNothing) {
  const UnwritableCase& c = GetParam();
  Folder folder;
  folder.Put(kMotiv, "motiv.bmp");
  // A folder where the case "dst_is_a_folder" wants to write a file.
  fs::create_directory(folder.File("MOTIV.DST.d"));
  fs::create_directory(folder.File("zavreno"));
  // Readable but closed to new files. It stays readable so that Names() can still go through it.
  chmod(folder.File("zavreno").c_str(), 0555);
  WriteFileBytes(folder.File("stary.dst"), {'o', 'l', 'd'});
  // A read-only file in a folder that is open to all. The system would allow replacing it by a
  // rename, since that needs rights to the folder only, so the case checks that the program itself
  // respects the file's mode.
  chmod(folder.File("stary.dst").c_str(), 0444);
  // Some users who are not root can still write despite the mode, for example with extra
  // capabilities; the case would prove nothing for them. For root the child changes its user
  // instead, below.
  if (c.asNobody && geteuid() != 0 && access(folder.File("zavreno").c_str(), W_OK) == 0)
    GTEST_SKIP() << "this user can write into a read-only folder";
  // Taken after the setup, so the comparison at the end finds any new or missing entry, temporary
  // files included.
  const std::vector<std::string> before = folder.Names();
  std::vector<std::string> args = c.args;
  args.push_back("motiv.bmp");
  // Only root can change the user, so an ordinary user runs the child as itself and the modes
  // apply directly.
  ChildOutcome run = Cli(folder, args, c.asNobody && geteuid() == 0 ? kNobody : -1);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err.rfind("nitovka: motiv.bmp: ", 0), 0u) << run.err;
  EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  // One output that fails takes the others with it: when only the colour list or the preview
  // cannot be written, no MOTIV.DST may remain either.
  EXPECT_EQ(folder.Names(), before);
  // Matters most for the cases that name the picture as an output, one of them by the different
  // spelling "./motiv.bmp".
  EXPECT_EQ(ReadFileBytes(folder.File("motiv.bmp")), ReadFileBytes(kMotiv));
  EXPECT_EQ(ReadFileBytes(folder.File("stary.dst")), (std::vector<uint8_t>{'o', 'l', 'd'}));
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, CliUnwritable,
    testing::Values(
        UnwritableCase{"dst_in_missing_folder", {"--dst", "nic/x.dst"}, "program DST", false},
        UnwritableCase{"dst_is_a_folder", {"--dst", "MOTIV.DST.d"}, "program DST", false},
        UnwritableCase{"colours_in_closed_folder",
                       {"--colours", "zavreno/x.txt"},
                       "seznam barev zavreno/x.txt nelze zapsat",
                       true},
        UnwritableCase{"preview_in_closed_folder",
                       {"--preview", "zavreno/n.bmp"},
                       "náhled zavreno/n.bmp nelze zapsat",
                       true},
        UnwritableCase{"read_only_older_dst", {"--dst", "stary.dst"}, "program DST", true},
        UnwritableCase{
            "preview_is_the_picture", {"--preview", "./motiv.bmp"}, "by přepsal obrázek", false},
        UnwritableCase{"dst_is_the_picture", {"--dst", "motiv.bmp"}, "by přepsal obrázek", false},
        UnwritableCase{"colours_and_dst_one_file",
                       {"--dst", "x", "--colours", "./x"},
                       "mají týž soubor",
                       false}),
    [](const testing::TestParamInfo<UnwritableCase>& testInfo) {
      // Gives each case its own name in the test's output.
      return std::string(testInfo.param.name);
    });

// A disk that fills up while the design is written: the file size limit cuts the DST file.
TEST(Cli, FullDiskLeavesNothing) {
  Folder folder;
  folder.Put(kMotiv, "motiv.bmp");
  // No file may grow beyond 1500 bytes, which is past the 512-byte DST header, so the write breaks
  // off among the stitch records. SIGXFSZ is ignored in the child, so the write returns an error
  // that the program can report. The -1 keeps the user.
  ChildOutcome run = Cli(folder, {"--preview", "n.bmp", "motiv.bmp"}, -1, 1500);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err, "nitovka: motiv.bmp: Chyba při zápisu dat na disk!\n");
  // Neither the cut DST file nor the colour list, the preview or a temporary file may stay.
  EXPECT_EQ(folder.Names(), (std::vector<std::string>{"motiv.bmp"}));
}

TEST(Cli, JsonHasTheViewersKeysAndThePicture) {
  Folder folder;
  folder.Put(kMotiv, "motiv.bmp");
  ChildOutcome run = Cli(folder, {"--json", "--needles", "3", "--label", "M", "motiv.bmp"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::string& j = run.out;
  // The object opens with the name, here taken from --label and not from the picture.
  EXPECT_EQ(j.rfind("{\"name\": \"M\", \"width_mm\": ", 0), 0u) << j;
  // The position of each key in the order listed, used below to check that the report keeps this
  // order.
  std::vector<size_t> at;
  for (const char* key :
       {"\"records\": ", "\"stitches\": ", "\"jumps\": ", "\"colour_changes\": ", "\"trims\": ",
        "\"time_min\": ", "\"colours\": [{\"rgb\": \"#", "\"warnings\": []",
        "\"picture\": {\"file\": \"motiv.bmp\", \"width\": 16, \"height\": 10}", "\"needles\": 3",
        "\"outputs\": [\"MOTIV.DST\", \"MOTIV.TXT\"]}\n"}) {
    // Each search starts at the beginning of the text, so a key in the wrong place gives a smaller
    // position than the one before it. The last text includes the closing brace, which makes
    // "outputs" the final key.
    at.push_back(j.find(key));
    EXPECT_NE(at.back(), std::string::npos) << key << " in " << j;
  }
  EXPECT_TRUE(std::is_sorted(at.begin(), at.end())) << j;
  // The report for one picture is one line, so that several pictures give one line each.
  EXPECT_EQ(std::count(j.begin(), j.end(), '\n'), 1);
}

#ifdef NITOVKA_HAVE_LIBPNG

// A picture of three colours on white, 12 x 8, as a test PNG of 8-bit RGB or RGBA samples;
// with `alpha`, the white pixels are transparent black instead.
TestPicture Flower() {
  return PictureFromRows({"WWWWWWWWWWWW", "WWRRWWWWBBWW", "WRRRRWWBBBBW", "WWRRWWWWBBWW",
                          "WWWWWGGWWWWW", "WWWWWGGWWWWW", "WWWGGGGGGWWW", "WWWWWWWWWWWW"},
                         {{'W', Rgb(255, 255, 255)},
                          {'R', Rgb(200, 0, 0)},
                          {'B', Rgb(0, 0, 200)},
                          {'G', Rgb(0, 160, 0)}});
}

std::vector<uint8_t> Png(const TestPicture& picture, bool alpha) {
  PngPicture png;
  png.width = picture.width;
  png.height = picture.height;
  // The PNG colour types: 6 has four samples for a pixel, 2 has three. The loop below must add
  // exactly that many.
  png.colourType = alpha ? 6 : 2;  // RGBA or RGB
  for (const Pixel& p : picture.pixels) {
    // Decided by colour alone, so any pure white pixel counts as background, also one inside the
    // flower.
    const bool background = p == Rgb(255, 255, 255);
    const bool clear = alpha && background;
    // Transparent pixels get black samples instead of white, so a converter that ignored the alpha
    // channel would see another colour there and the files would differ.
    png.samples.insert(png.samples.end(), {static_cast<uint16_t>(clear ? 0 : p.red),
                                           static_cast<uint16_t>(clear ? 0 : p.green),
                                           static_cast<uint16_t>(clear ? 0 : p.blue)});
    // Alpha is the fourth sample and has to follow the three colours of its pixel.
    if (alpha) png.samples.push_back(clear ? 0 : 255);
  }
  return EncodePng(png);
}

// The same pixels as a PNG and as a BMP convert to the same files.
TEST(CliPng, SameFilesAsTheSameBmp) {
  Folder folder;
  // The two names differ because two pictures with one stem would be refused. Equal outputs thus
  // also show that the picture's name does not get into them.
  WriteFileBytes(folder.File("kvet.png"), Png(Flower(), false));
  WriteFileBytes(folder.File("bmp.bmp"), EncodeBmp(Flower()));
  // Two needles for three colours, so that the reduction of colours runs on both pictures too.
  ChildOutcome run = Cli(folder, {"--cell", "3", "--needles", "2", "kvet.png", "bmp.bmp"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(ReadFileBytes(folder.File("KVET.DST")), ReadFileBytes(folder.File("BMP.DST")));
  EXPECT_EQ(ReadFileBytes(folder.File("KVET.TXT")), ReadFileBytes(folder.File("BMP.TXT")));
}

// Transparent pixels are the background, whatever their colour; an opaque top-left pixel is
// stitched like any other.
TEST(CliPng, TransparentPixelsAreTheBackground) {
  Folder folder;
  WriteFileBytes(folder.File("white.png"), Png(Flower(), false));
  WriteFileBytes(folder.File("clear.png"), Png(Flower(), true));
  TestPicture corner = Flower();
  // An opaque red pixel in the top-left corner, while the white around it stays transparent in the
  // PNG made below.
  corner.at(0, 0) = Rgb(200, 0, 0);
  WriteFileBytes(folder.File("corner.png"), Png(corner, true));
  // With --json each picture gives one line, in the order of the arguments; the stitch counts
  // below are read by that order.
  ChildOutcome run = Cli(folder, {"--json", "white.png", "clear.png", "corner.png"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(ReadFileBytes(folder.File("CLEAR.DST")), ReadFileBytes(folder.File("WHITE.DST")));
  EXPECT_EQ(ReadFileBytes(folder.File("CLEAR.TXT")), ReadFileBytes(folder.File("WHITE.TXT")));
  // The corner cell adds stitches to the red block; the colours stay the same three.
  EXPECT_EQ(ReadFileBytes(folder.File("CORNER.TXT")), ReadFileBytes(folder.File("WHITE.TXT")));
  // Offsets where the second and third lines begin, just after the newline that ends the line
  // before.
  const size_t second = run.out.find('\n') + 1;
  const size_t third = run.out.find('\n', second) + 1;
  // Finds the key from the given offset on and reads the number behind it; stol stops at the first
  // character that is not a digit.
  auto stitches = [&](size_t line) {
    const std::string key = "\"stitches\": ";
    const size_t at = run.out.find(key, line) + key.size();
    return std::stol(run.out.substr(at));
  };
  EXPECT_GT(stitches(third), stitches(second)) << run.out;
}

// A picture larger than the raster is refused with its size and the shrink that fits; with that
// shrink it converts.
TEST(CliPng, TooLargeNamesTheShrinkThatFits) {
  Folder folder;
  // The lambda fills one row of three bytes a pixel. Every seventh column gets red 200 instead of
  // 255, so that there is something to stitch on the white: for x = 7 that is byte 21.
  WriteFileBytes(folder.File("big.png"), EncodeRgbPngByRows(4100, 30, [](int, uint8_t* rgb) {
                   for (int x = 0; x < 4100; ++x) {
                     rgb[3 * x] = x % 7 == 0 ? 200 : 255;
                     rgb[3 * x + 1] = rgb[3 * x + 2] = 255;
                   }
                 }));
  ChildOutcome refused = Cli(folder, {"big.png"});
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_NE(refused.err.find("4100x30"), std::string::npos) << refused.err;
  // "4x" does not occur in "4100x30", so this finds the proposed shrink and not the size.
  // Shrinking by 2 would leave 2050 columns, by 4 it leaves 1025, and 3 is not accepted by
  // --shrink.
  EXPECT_NE(refused.err.find("4x"), std::string::npos) << refused.err;
  EXPECT_EQ(folder.Names(), (std::vector<std::string>{"big.png"}));
  // Follows the advice of the message: the same file in the same folder now converts.
  ChildOutcome shrunk = Cli(folder, {"--shrink", "4", "big.png"});
  EXPECT_EQ(shrunk.exitCode, 0) << shrunk.err;
}

TEST(CliPng, DamagedPngIsOneLine) {
  Folder folder;
  std::vector<uint8_t> png = Png(Flower(), false);
  // The first half keeps the signature, so the file is still recognised as a PNG and fails while
  // it is being read.
  png.resize(png.size() / 2);
  WriteFileBytes(folder.File("cut.png"), png);
  ChildOutcome run = Cli(folder, {"cut.png"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err.rfind("nitovka: cut.png: ", 0), 0u) << run.err;
  // libpng's default error handler prints a line of its own to stderr; a second line here would
  // mean that it got through.
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  EXPECT_EQ(folder.Names(), (std::vector<std::string>{"cut.png"}));
}

// Ctrl-C while a large picture converts: the temporaries go, the exit code is 130.
TEST(CliPng, InterruptedLeavesNothing) {
  Folder folder;
  // Large enough for the conversion to take a while; --shrink 8 brings 16384 down to 2048.
  const int side = 16384;
  // The picture is described row by row, because as a whole it would take 16384 x 16384 x 3 bytes,
  // about 805 MB.
  WriteFileBytes(folder.File("velky.png"), EncodeRgbPngByRows(side, side, [](int y, uint8_t* rgb) {
                   std::memset(rgb, 255, 3 * side);
                   // One pixel without red in every 64th row, along the diagonal: row 64 has it at
                   // x = 64. The rest is white.
                   if (y % 64 == 0) rgb[3 * (y % side)] = 0;
                 }));
  // ChildProgram instead of Cli, because the signal has to follow an event in the folder and not a
  // set time.
  ChildStart start =
      StartOn(ChildStart::Console::Pipes, NITOVKA_BINARY, folder.path(), {"LC_ALL=C.UTF-8"});
  start.arguments = {"--shrink", "8", "velky.png"};
  ChildProgram program(start);
  bool temporariesSeen = false;
  // Polls for a temporary file for at least 20000 x 100 microseconds, about two seconds, and stops
  // at the first one seen. Its presence shows that there is something to clean up when the signal
  // comes.
  for (int i = 0; i < 20000 && !temporariesSeen; ++i) {
    for (auto& e : fs::directory_iterator(folder.path()))
      temporariesSeen |= e.path().filename().string().rfind(".nitovka-", 0) == 0;
    if (!temporariesSeen) usleep(100);
  }
  // Without a temporary file the interruption would test nothing, so the case is skipped and not
  // failed.
  if (!temporariesSeen) GTEST_SKIP() << "the conversion ended before it could be interrupted";
  program.Signal(SIGINT);
  const int exitCode = ExitCodeOf(program.Wait());
  // The program may still finish between the last look at the folder and the signal; that is no
  // failure.
  if (exitCode == 0) GTEST_SKIP() << "the conversion ended before the signal came";
  // 128 + 2, the number of SIGINT. ExitCodeOf gives -1 for a program killed by a signal, so this
  // also requires that the program handles the signal and exits by itself.
  EXPECT_EQ(exitCode, 130);
  EXPECT_EQ(folder.Names(), (std::vector<std::string>{"velky.png"}));
}

// A PNG of 141 bytes whose text chunk declares 2 GB: cut short, said so with the converter's
// own message, and never allocated (the run stays at the memory of any small picture).
TEST(Cli, ChunkLongerThanTheFileIsNeverAllocated) {
  Folder folder;
  PngPicture red;
  red.width = red.height = 1;
  red.samples = {255, 0, 0};
  std::vector<uint8_t> png = EncodePng(red);
  // 8 bytes of signature and 25 of the header chunk: length 4, type 4, data 13, checksum 4.
  png.resize(33);  // the signature and the header chunk
  // A chunk's length is big-endian: 0x7FFFFF00 is 2147483392, just under the format's limit of
  // 2^31 - 1, so the length as such is legal. The type follows. With these 8 bytes the file has
  // 41, and 100 bytes of filler make it 141.
  for (int b : {0x7F, 0xFF, 0xFF, 0x00, int{'t'}, int{'E'}, int{'X'}, int{'t'}})
    png.push_back(static_cast<uint8_t>(b));
  while (png.size() < 141) png.push_back('x');
  WriteFileBytes(folder.File("big.png"), png);
  const ChildOutcome run = Cli(folder, {"--cell", "2", "big.png"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err, "nitovka: big.png: Soubor PNG je zkrácený: data končí po 141 bajtech\n");
  // Zero would mean that the memory was never read, and the limit below would then pass without
  // testing anything.
  EXPECT_GT(run.peakRssKb, 0);
  // Far above what a picture of one pixel needs and far below the declared 2 GB.
  EXPECT_LT(run.peakRssKb, 200 * 1024) << "kB";
}

#endif  // NITOVKA_HAVE_LIBPNG

// In a code page 852 locale the arguments are read in it and the messages written in it; the
// outputs take the picture's bytes, as the dialogue's do.
TEST(Cli, CodePage852Locale) {
  // Declared before the program, so it is destroyed after it: the child needs the locale's files
  // for as long as it runs.
  TempDir localeDir;
  const std::string missing = MakeCp852Locale(localeDir);
  // The text is the reason why the locale could not be made, and it becomes the reason for
  // skipping.
  if (!missing.empty()) GTEST_SKIP() << missing;
  Folder folder;
  const std::string cap = "\x9f\xa0p";  // "čáp"
  folder.Put(kMotiv, cap + ".bmp");
  // Cli would not do here, since RunChild always sets a UTF-8 locale. LOCPATH leads the C library
  // to the locale made above.
  ChildStart start = StartOn(ChildStart::Console::Pipes, NITOVKA_BINARY, folder.path(),
                             {"LC_ALL=cs_CZ.IBM852", "LOCPATH=" + localeDir.path()});
  // One picture that converts and one that does not exist, so that both output streams carry
  // accented text; the missing one gives exit code 1.
  start.arguments = {cap + ".bmp", "\x9f.png"};
  ChildProgram program(start);
  EXPECT_EQ(ExitCodeOf(program.Wait()), 1);
  // The literal is split after \x9f because the following "e" is a hexadecimal digit and would be
  // read as part of the escape.
  EXPECT_NE(program.output().find("Po\x9f"
                                  "et steh\x85: "),
            std::string::npos)
      << program.output();
  EXPECT_EQ(program.errors(), "nitovka: \x9f.png: obr\xa0zek neexistuje\n");
  // Only the ASCII letter is raised to upper case; the two accented bytes stay as they are in the
  // picture's name.
  EXPECT_EQ(folder.Names(),
            (std::vector<std::string>{"\x9f\xa0P.DST", "\x9f\xa0P.TXT", cap + ".bmp"}));
}

TEST(Cli, HelpNamesEveryOption) {
  Folder folder;
  ChildOutcome run = Cli(folder, {"--help"});
  EXPECT_EQ(run.exitCode, 0);
  // The last entry is the stem of the Czech word for "transparent", without its ending, so that
  // the help must mention transparency in whatever form.
  for (const char* option :
       {"--cell",      "--stitch",        "--economical",       "--no-economical", "--shrink",
        "--tracing",   "--reduce-shades", "--isolated",         "--needles",       "--compensation",
        "--lock",      "--full-end-lock", "--no-full-end-lock", "--route",         "--trim-after",
        "--dst",       "--colours",       "--preview",          "--label",         "--json",
        "-q, --quiet", "-h, --help",      "--version",          "průhledn"}) {
    // The two dashes matter: "--lock" is not found inside "--full-end-lock", so each option needs
    // its own mention.
    EXPECT_NE(run.out.find(option), std::string::npos) << option;
  }
  // The short form must print the same text.
  EXPECT_EQ(Cli(folder, {"-h"}).out, run.out);
  ChildOutcome version = Cli(folder, {"--version"});
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.out.rfind("nitovka ", 0), 0u);
}

// Progress shows on a terminal only; on a pipe stderr stays empty (see WritesTheDialoguesFiles).
TEST(Cli, ProgressOnATerminal) {
  Folder folder;
  folder.Put(kOdstiny, "odstiny.bmp");
  // On a pseudo-terminal stdout and stderr arrive together in output(), so the progress and the
  // summary are both searched there.
  ChildStart start =
      StartOn(ChildStart::Console::Terminal, NITOVKA_BINARY, folder.path(), {"LC_ALL=C.UTF-8"});
  start.arguments = {"odstiny.bmp"};
  ChildProgram program(start);
  EXPECT_EQ(ExitCodeOf(program.Wait()), 0);
  const std::string& shown = program.output();
  // Carriage return and the escape sequence that clears to the end of the line: each progress text
  // replaces the one before. The last one has to reach 100 %.
  EXPECT_NE(shown.find("\r\033[Kodstiny.bmp: Vytvářím vyšívací program... 100 %"),
            std::string::npos)
      << shown;
  // The summary clears the progress line first, so that no rest of it stays behind the text.
  EXPECT_NE(shown.find("\r\033[KVelikost: "), std::string::npos) << shown;
}

}  // namespace
