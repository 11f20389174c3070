// The checks before writing for a machine, on a table of designs.
#include "design/machine_check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "design/design_builder.h"

namespace {

using design_test::K;
using design_test::Make;

// A box of stitches from (x0, y0) to (x1, y1), corner to corner.
Design Box(int32_t x0, int32_t y0, int32_t x1, int32_t y1, std::string name = "BOX") {
  // Sewn are only the side at y0 and the side at x1, in steps of at most 50 units (5 mm). That is
  // enough to give the design the full extents of the box without stitching all four sides.
  std::vector<DesignRecord> r;
  r.push_back({K::Jump, x0, y0});
  // The strict bound leaves the corner to the push after the loop. With x <= x1 a side divisible
  // by 50 would get the corner twice, and the ShortStitches case shows that a zero-length stitch
  // counts as too short.
  for (int32_t x = x0; x < x1; x += 50) r.push_back({K::Stitch, x, y0});
  r.push_back({K::Stitch, x1, y0});
  for (int32_t y = y0 + 50; y < y1; y += 50) r.push_back({K::Stitch, x1, y});
  r.push_back({K::Stitch, x1, y1});
  r.push_back({K::End, x1, y1});
  return Make(r, {}, std::move(name));
}

struct CheckCase {
  // Becomes part of the gtest name through the lambda below, so it must be unique and hold only
  // ASCII letters, digits and underscores.
  const char* title;
  Design design;
  DesignFormat format;
  // The hoop, then force, which turns the hoop refusal into a warning. With {} no hoop is set.
  MachineCheckOptions options;
  // The whole expected list in its order; empty means that the design passes without a finding.
  std::vector<std::string> messages;  // "R:" refused or "W:" warned, then the text
};

// Folds level and text into one string, so that a failed comparison prints both. A level other
// than Refuse reads as "W:".
std::vector<std::string> Texts(const std::vector<CheckMessage>& messages) {
  std::vector<std::string> texts;
  for (const CheckMessage& m : messages)
    texts.push_back((m.level == CheckLevel::Refuse ? "R:" : "W:") + m.text);
  return texts;
}

// Makes blocks - 1 colour changes, so ManyBlocks(256) holds 255 of them. A later block sews to x =
// 20 and back to x = 10, where the next change stands; its stitches are 1 mm long, which keeps the
// short-stitch warning out of the colour limit cases.
Design ManyBlocks(int blocks) {
  std::vector<DesignRecord> r = {{K::Stitch, 0, 0}, {K::Stitch, 10, 0}};
  for (int i = 1; i < blocks; ++i) {
    r.push_back({K::ColourChange, 10, 0});
    r.push_back({K::Stitch, 20, 0});
    r.push_back({K::Stitch, 10, 0});
  }
  return Make(r, {}, "MANY");
}

// Its instantiated tests run as Designs/MachineCheck, so the plain TESTs named MachineCheck below
// form a separate suite and need no parameter.
class MachineCheck : public ::testing::TestWithParam<CheckCase> {};

TEST_P(MachineCheck, Messages) {
  const CheckCase& c = GetParam();
  // Compares whole vectors: a missing, additional or reordered message fails, which is what
  // RefusalsFirst depends on.
  EXPECT_EQ(Texts(CheckForMachine(c.design, c.format, c.options)), c.messages);
}

// Hoop sides are in whole millimetres while design coordinates are in 0.1 mm, so 130 here matches
// 1300 units.
const HoopSize k130x180{130, 180};

// The hoop is centred on the origin, so the size that must fit is twice the farthest reach on each
// axis: Box(0, 0, 1000, 1000) is 100 mm wide but needs 200 mm, and is refused although 100 x 100
// alone would fit 130 x 180. OriginFarOutside is 300 units off on both axes and reports 30,0 mm,
// not the diagonal 42,4. ShortStitches counts the moves of 2, 2 and 0 units; the jump of 1 unit is
// not counted.
INSTANTIATE_TEST_SUITE_P(
    Designs, MachineCheck,
    ::testing::Values(
        CheckCase{"Fits", Box(-600, -850, 600, 850), DesignFormat::Pes, {k130x180, false}, {}},
        CheckCase{"FitsOnlyTurned",
                  Box(-850, -600, 850, 600),
                  DesignFormat::Jef,
                  {k130x180, false},
                  {"R:Vzor 170,0 × 120,0 mm (kolem počátku 170,0 × 120,0 mm) se do rámečku "
                   "130 × 180 mm vejde jen otočený o 90°; stroj vzor sám neotočí."}},
        CheckCase{"TooBig",
                  Box(0, 0, 1000, 1000),
                  DesignFormat::Exp,
                  {k130x180, false},
                  {"R:Vzor 100,0 × 100,0 mm (kolem počátku 200,0 × 200,0 mm) se nevejde do "
                   "rámečku 130 × 180 mm."}},
        CheckCase{"TooBigForced",
                  Box(0, 0, 1000, 1000),
                  DesignFormat::Exp,
                  {k130x180, true},
                  {"W:Vzor 100,0 × 100,0 mm (kolem počátku 200,0 × 200,0 mm) se nevejde do "
                   "rámečku 130 × 180 mm."}},
        CheckCase{"TooManyColours",
                  ManyBlocks(256),
                  DesignFormat::Pes,
                  {},
                  {"R:Vzor má 256 barevných bloků, PES jich pojme nejvýš 255."}},
        CheckCase{"ExactlyTheMostColours", ManyBlocks(255), DesignFormat::Pes, {}, {}},
        CheckCase{"ExactlyTheMostColoursInVp3", ManyBlocks(255), DesignFormat::Vp3, {}, {}},
        CheckCase{"ManyColoursInJef", ManyBlocks(257), DesignFormat::Jef, {}, {}},
        CheckCase{"OriginFarOutside",
                  Box(300, 300, 500, 500),
                  DesignFormat::Vp3,
                  {},
                  {"W:Počátek vzoru leží 30,0 mm mimo stehy; některé stroje takový vzor "
                   "nezvládnou."}},
        CheckCase{"ShortStitches",
                  Make({{K::Stitch, 0, 0},
                        {K::Stitch, 2, 0},
                        {K::Stitch, 2, 2},
                        {K::Jump, 2, 3},
                        {K::Stitch, 40, 3},
                        {K::Stitch, 40, 3}}),
                  DesignFormat::Jef,
                  {},
                  {"W:3 stehy jsou kratší než 0,3 mm; stroj je přeskočí."}},
        CheckCase{"CzechName",
                  Box(-10, -10, 10, 10, "Květina"),
                  DesignFormat::Pes,
                  {},
                  {"W:Název „Květina“ se do PES zapíše jako „Kvetina“."}},
        CheckCase{"CzechNameInVp3", Box(-10, -10, 10, 10, "Květina"), DesignFormat::Vp3, {}, {}},
        CheckCase{"RefusalsFirst",
                  Box(0, 0, 2000, 100, "Růže"),
                  DesignFormat::Pes,
                  {k130x180, false},
                  {"R:Vzor 200,0 × 10,0 mm (kolem počátku 400,0 × 20,0 mm) se nevejde do "
                   "rámečku 130 × 180 mm.",
                   "W:Název „Růže“ se do PES zapíše jako „Ruze“."}}),
    [](const auto& param) { return std::string(param.param.title); });

TEST(MachineCheck, OneShortStitchInTheSingular) {
  // The second stitch is 1 unit (0.1 mm) from the first. The first has nothing before it to be
  // measured from, so the count is one.
  const Design d = Make({{K::Stitch, 0, 0}, {K::Stitch, 0, 1}});
  EXPECT_EQ(Texts(CheckForMachine(d, DesignFormat::Dst, {})),
            std::vector<std::string>{"W:1 steh je kratší než 0,3 mm; stroj je přeskočí."});
  // A list with only warnings does not stop the writing.
  EXPECT_FALSE(Refused(CheckForMachine(d, DesignFormat::Dst, {})));
}

TEST(ParseHoopSize, SidesFrom1To2000) {
  EXPECT_EQ(ParseHoopSize("130x180"), (HoopSize{130, 180}));
  EXPECT_EQ(ParseHoopSize("2000X2000"), (HoopSize{2000, 2000}));
  EXPECT_EQ(ParseHoopSize("100×100"), (HoopSize{100, 100}));
  // The bad values cover a side just past either limit, a missing side or separator, a sign,
  // spaces and an exponent; a parser that skips blanks or reads floating point numbers would let
  // some of them through.
  for (const char* bad : {"2001x100", "100x2001", "0x100", "100x0", "x100", "100x", "100", "-5x100",
                          "10 x 10", "1e3x10"}) {
    EXPECT_FALSE(ParseHoopSize(bad)) << bad;
  }
}

struct MachineCase {
  const char* name;
  // Repeated here as literals, so the test does not take its expectation from the table it checks.
  int widthMm, heightMm;  // the machine's largest hoop as it sits
};

class MachineTable : public ::testing::TestWithParam<MachineCase> {};

// A design exactly filling the machine's hoop fits; 0.1 mm more either way does not; turned by
// 90° (where the hoop is not square) it fits only turned.
TEST_P(MachineTable, ExactlyTheHoop) {
  const MachineCase& c = GetParam();
  const std::optional<MachineHoop> machine = MachineByName(c.name);
  // Stops here on an unknown name, before the empty optional would be dereferenced.
  ASSERT_TRUE(machine);
  // Force stays off; with it the oversize results would be warnings and Refused would be false.
  const MachineCheckOptions options{machine->hoop, false};
  // Half a side in 0.1 mm units: 130 mm is 1300 units, so w = 650 and the box runs from -650 to
  // 650. Being symmetric, it needs no more room around the origin than its own size.
  const int32_t w = c.widthMm * 5, h = c.heightMm * 5;
  EXPECT_TRUE(CheckForMachine(Box(-w, -h, w, h), DesignFormat::Pes, options).empty());
  // The steps of 50 land on the old edge w before w + 1, so this box also has a stitch of 1 unit.
  // A short-stitch warning may therefore come too, and only the refusal is tested.
  EXPECT_TRUE(Refused(CheckForMachine(Box(-w, -h, w + 1, h), DesignFormat::Pes, options)));
  // Grows towards the negative side, so that reach is tested in both directions.
  EXPECT_TRUE(Refused(CheckForMachine(Box(-w, -h - 1, w, h), DesignFormat::Pes, options)));
  const std::vector<CheckMessage> turned =
      CheckForMachine(Box(-h, -w, h, w), DesignFormat::Pes, options);
  // With a square hoop the swapped box is the same box as above, so nothing may be reported.
  if (c.widthMm == c.heightMm) {
    EXPECT_TRUE(turned.empty());
  } else {
    // Exactly one finding: the turned fit replaces the plain refusal for size. The assert also
    // guards the index below.
    ASSERT_EQ(turned.size(), 1u);
    EXPECT_EQ(turned[0].kind, CheckKind::FitsTurned);
  }
}

INSTANTIATE_TEST_SUITE_P(Machines, MachineTable,
                         ::testing::Values(MachineCase{"brother-se600", 100, 100},
                                           MachineCase{"brother-pe800", 130, 180},
                                           MachineCase{"brother-nv1800q", 160, 260},
                                           MachineCase{"janome-400e", 200, 200},
                                           MachineCase{"janome-500e", 200, 280}),
                         [](const auto& param) {
                           std::string name = param.param.name;
                           // Test names may not contain a hyphen, so brother-se600 becomes
                           // brother_se600.
                           for (char& ch : name) ch = ch == '-' ? '_' : ch;
                           return name;
                         });

// A JEF holds no design that no hoop of its code table (at most 200 x 200 mm) holds, whatever
// the machine: refused, with the largest hoop named.
TEST(MachineCheck, NoJefHoopRefused) {
  // The size of the janome-500e hoop above: a design can fill a known machine's hoop and still
  // have no hoop in a JEF.
  const std::vector<CheckMessage> m =
      CheckForMachine(Box(-1000, -1400, 1000, 1400), DesignFormat::Jef, {});
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0].level, CheckLevel::Refuse);
  EXPECT_EQ(m[0].kind, CheckKind::NoJefHoop);
  EXPECT_EQ(m[0].text,
            "Vzor 200,0 × 280,0 mm se kolem počátku nevejde do žádného rámečku, který JEF zná "
            "(největší je 200 × 200 mm).");
  // The limit itself passes, and the taller design passes as a PES, so the refusal belongs to the
  // JEF format and not to the size alone.
  EXPECT_TRUE(CheckForMachine(Box(-1000, -1000, 1000, 1000), DesignFormat::Jef, {}).empty());
  EXPECT_TRUE(CheckForMachine(Box(-1000, -1400, 1000, 1400), DesignFormat::Pes, {}).empty());
}

struct FileNameCase {
  const char* path;
  DesignFormat format;
  bool janome;
  bool warned;
};

class FileNames : public ::testing::TestWithParam<FileNameCase> {};

TEST_P(FileNames, ShortAsciiNames) {
  const FileNameCase& c = GetParam();
  // An empty string means no risk; the wording is checked separately below.
  EXPECT_EQ(!FileNameRisk(c.path, c.format, c.janome).empty(), c.warned) << c.path;
}

// JEF names follow the 8.3 rule even without the janome flag: 8 letters pass, while 9 letters, a
// 4-letter extension or a second dot are warned of. Other formats get that rule only with the
// flag, otherwise just the check for spaces and non-ASCII characters. The last case shows that
// folders are not judged.
INSTANTIATE_TEST_SUITE_P(
    Names, FileNames,
    ::testing::Values(FileNameCase{"obrazky/KVET.JEF", DesignFormat::Jef, false, false},
                      FileNameCase{"KVETINKA.JEF", DesignFormat::Jef, false, false},
                      FileNameCase{"KVETINKAX.JEF", DesignFormat::Jef, false, true},
                      FileNameCase{"kvet.jeff", DesignFormat::Jef, false, true},
                      FileNameCase{"a.b.jef", DesignFormat::Jef, false, true},
                      FileNameCase{"dlouhe-jmeno.pes", DesignFormat::Pes, false, false},
                      FileNameCase{"dlouhe-jmeno.pes", DesignFormat::Pes, true, true},
                      FileNameCase{"moje kytka.pes", DesignFormat::Pes, false, true},
                      FileNameCase{"květ.vp3", DesignFormat::Vp3, false, true},
                      FileNameCase{"složka s mezerou/KVET.EXP", DesignFormat::Exp, false, false}));

TEST(FileNames, TheRuleAndTheWayOut) {
  // The message quotes the name without its folder, and the option it offers follows the format.
  EXPECT_EQ(FileNameRisk("dir/KVETINKAX.JEF", DesignFormat::Jef, false),
            "Stroje Janome uvidí jen jména z nejvýš 8 znaků ASCII bez mezer a přípony o 3 znacích "
            "(8.3), „KVETINKAX.JEF“ mezi nimi není; jiné jméno dá volba --jef=SOUBOR.");
  EXPECT_EQ(FileNameRisk("moje kytka.pes", DesignFormat::Pes, false),
            "Jméno „moje kytka.pes“ má mezeru nebo znak mimo ASCII; některé stroje takový soubor "
            "nezobrazí; jiné jméno dá volba --pes=SOUBOR.");
}

TEST(MachineByName, AnyCase) {
  ASSERT_TRUE(MachineByName("Brother-SE600"));
  EXPECT_EQ(MachineByName("brother-se600")->hoop, (HoopSize{100, 100}));
  // An unknown name gives an empty optional, not a default hoop.
  EXPECT_FALSE(MachineByName("sewing-robot"));
}

}  // namespace
