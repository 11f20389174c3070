/*
 * Builds the JSON text from which the page can lay out its conversion form: the options with
 * labels, choices and starting values, then the sections for the design label, shrinking,
 * splitting and photos. Options() fills a table whose ranges, defaults and visibility rules come
 * from the converter's own constants and predicates, so form and converter stay in step.
 * PageOptionsJson() writes that table out and appends the other sections as text. The numbers used
 * here are the ones AnswersFromNumbers and PhotoFromNumbers decode, so a changed value or order
 * has to change on both sides.
 */
#include "web/page_options.h"

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "convert/console_answers.h"
#include "convert/fixed_answers.h"
#include "convert/convert.h"
#include "design/machine_check.h"
#include "design/threads/thread_chart.h"
#include "design/text_bytes.h"

namespace {

using Values = std::vector<std::pair<int32_t, std::string>>;

// The two defaulted fields stand last so that an entry that is always asked can leave them out of
// its braces.
struct PageOption {
  const char* key;
  const char* label;
  const char* help;
  bool check;     // a yes/no box, else a choice among `values`
  Values values;  // selects only
  // For a yes/no box this is 0 or 1; for a choice it is one of the first members of `values`, not
  // a position in the list.
  int32_t initial;
  const char* shownKey = nullptr;  // asked only when this answer has one of `shownValues`
  std::vector<int32_t> shownValues = {};
};

// Both ends are included: 1 to 3 gives three choices, each labelled with its own number. A `least`
// above `most` gives no choices.
Values Range(AnswerRange range) {
  Values values;
  for (int32_t v = range.least; v <= range.most; ++v) values.emplace_back(v, std::to_string(v));
  return values;
}

// The values of `all` for which `applies` holds.
template <typename T, typename Rule>
std::vector<int32_t> Where(std::initializer_list<T> all, Rule applies) {
  // Only members named in `all` are tried, so a new enumerator stays out of the result until it is
  // added to the list at the call. For bool answers the results are 0 and 1, the same numbers that
  // Number() gives.
  std::vector<int32_t> values;
  for (T v : all)
    if (applies(v)) values.push_back(static_cast<int32_t>(v));
  return values;
}

int32_t Number(bool yes) { return yes ? 1 : 0; }

std::vector<PageOption> Options() {
  // A default-constructed FixedAnswers supplies the starting values, so a default changed there
  // reaches the form without an edit here.
  const FixedAnswers defaults;
  using S = StitchType;
  using L = LockMode;
  using I = IsolatedPixelMode;
  Values compensations;
  // The value counts tenths of a millimetre and is put straight after the decimal comma: 3 reads
  // "0,3 mm". That works for one digit only; 10 would read "0,10 mm".
  for (int32_t v = kCompensations.least; v <= kCompensations.most; ++v)
    compensations.emplace_back(v, v == 0 ? "0 (žádná)" : "0," + std::to_string(v) + " mm");
  Values trims;
  for (int32_t v = kTrimAfterCounts.least; v <= kTrimAfterCounts.most; ++v)
    trims.emplace_back(v, v == 0 ? "0 (vždy)" : std::to_string(v));
  Values shrinks;
  // The value sent is the factor itself, not its index; factor 1 leaves the size alone and so
  // reads "ne".
  for (int32_t f : kShrinkFactors) shrinks.emplace_back(f, f == 1 ? "ne" : std::to_string(f) + "x");
  // Entries stand in display order, which differs from the order of the numbers sent:
  // colourPreview comes before lock here but is sent last. The stitch choices are plain numbers
  // that AnswersFromNumbers casts to StitchType, so they must match its enumerators.
  std::vector<PageOption> options = {
      {"cell", "Velikost křížku v mm",
       "Strana jednoho bodu obrázku na látce. Při 1 mm použijte slabou nit.", false,
       Range(kCrossSizes), defaults.crossSize},
      {"stitch",
       "Typ stehů",
       "Jak se vyšije každý bod obrázku.",
       false,
       {{0, "křížky"}, {1, "satén"}, {2, "mini"}, {3, "židle"}, {4, "V"}},
       static_cast<int32_t>(defaults.stitch)},
      {"economical",
       "Použít úsporné křížky",
       "Křížky s menším počtem stehů.",
       true,
       {},
       Number(defaults.economicalCrosses),
       "stitch",
       Where({S::Cross, S::Satin, S::Mini, S::Chair, S::V}, EconomicalCrossesApply)},
      {"shrink", "Zmenšit", "Z každého čtverce bodů obrázku zůstane jeden.", false, shrinks,
       defaults.reduceFactor},
      {"fullTracing",
       "Použít plný režim trasování",
       "Šije plochy jedné barvy v celku; jinak po řádcích.",
       true,
       {},
       Number(defaults.fullTracing)},
      {"reduceShades",
       "Snížit 32x počet odstínů",
       "Sloučí blízké odstíny (pro fotografie a přechody).",
       true,
       {},
       Number(defaults.reduceShades)},
      {"isolated",
       "Operace s osamocenými body",
       "Bod, jehož barvu nemá žádný soused.",
       false,
       {{static_cast<int32_t>(I::Leave), "nechat"},
        {static_cast<int32_t>(I::Replace), "nahradit"},
        {static_cast<int32_t>(I::Remove), "odstranit"}},
       static_cast<int32_t>(defaults.isolatedPixels)},
      {"needles", "Max. počet jehel",
       "Kolik barev (jehel) smí výšivka mít; další se sloučí s nejbližšími.", false,
       Range(kNeedleCounts), defaults.needleCount},
      {"compensation", "Kompenzace v 0,1 mm", "O kolik se stehy prodlouží proti stažení látky.",
       false, compensations, defaults.compensation},
      {"colourPreview",
       "Uložit náhled barev",
       "Obrázek v barvách jehel ke stažení jako BMP.",
       true,
       {},
       Number(defaults.colourPreview)},
      {"lock",
       "Zapošívat",
       "Zajištění nitě na začátku a konci každého dílu.",
       false,
       {{static_cast<int32_t>(L::StartAndEnd), "ano (začátek i konec)"},
        {static_cast<int32_t>(L::StartOnly), "jen začátek"},
        {static_cast<int32_t>(L::EndOnly), "jen konec"},
        {static_cast<int32_t>(L::None), "ne"}},
       static_cast<int32_t>(defaults.lock)},
      {"fullEndLock",
       "Použít plné koncové zapošití",
       "Delší zajištění na konci dílu.",
       true,
       {},
       Number(defaults.fullEndLock),
       "lock",
       Where({L::StartAndEnd, L::StartOnly, L::EndOnly, L::None}, FullEndLockApplies)},
      {"optimalRoute",
       "Hledat optimální trasu",
       "Kratší přejezdy mezi díly.",
       true,
       {},
       Number(defaults.optimalRoute),
       "fullTracing",
       Where({false, true}, OptimalRouteApplies)},
      {"trimAfter", "Stříhat vždy po zapošití",
       "Odstřih po zapošití: 0 vždy, jinak až po tolika přejezdech.", false, trims,
       defaults.trimAfter},
  };
  return options;
}

// The hoops a photo is fitted to ("fit my hoop", --fit --hoop).
constexpr HoopSize kPhotoHoops[] = {{100, 100}, {130, 180}, {160, 260}, {200, 200},
                                    {200, 300}, {240, 150}, {360, 200}};

// [[width, height], ...] in mm.
std::string HoopsJson(std::span<const HoopSize> hoops) {
  std::string json = "[";
  for (size_t i = 0; i < hoops.size(); ++i) {
    // The comma goes before each entry but the first, so two hoops give [[100,100],[130,180]] and
    // none give [].
    json += (i ? ",[" : "[") + std::to_string(hoops[i].widthMm) + "," +
            std::to_string(hoops[i].heightMm) + "]";
  }
  return json + "]";
}

// [[value, name], ...]
std::string ValuesJson(const Values& values) {
  // Pairs in an array keep the choices in their given order and the values as numbers, -1
  // included; as object keys they would turn into strings.
  std::string json = "[";
  for (size_t i = 0; i < values.size(); ++i) {
    json += (i ? ",[" : "[") + std::to_string(values[i].first) + "," +
            JsonString(values[i].second) + "]";
  }
  return json + "]";
}

// The photo's options in the numbers' terms of PhotoFromNumbers (page_conversion.h): the
// colours chosen (-1 no, 0 by eye, 1 + i the i-th built-in chart) and the background (-1 the
// corner's, 1 none, 2 a colour).
std::string PhotoJson() {
  // Charts follow the two fixed choices as i + 1, and ConvertPhoto takes charts[number - 1] from
  // the same BuiltInChartNames(), so the first chart is 1 on both sides.
  Values colours = {{-1, "ne"}, {0, "okem"}};
  const auto charts = BuiltInChartNames();
  for (size_t i = 0; i < charts.size(); ++i)
    colours.emplace_back(static_cast<int32_t>(i + 1), "z tabulky nití " + std::string(charts[i]));
  // The text starts with a comma and its own key, so it can only follow another member of an
  // object. Labels written directly into the literals bypass JsonString and must hold no unescaped
  // quote or backslash.
  std::string json =
      ",\"photo\":{\"legend\":\"Z fotky\",\"width\":\"Šířka vzoru v mm\","
      "\"height\":\"Výška vzoru v mm\",\"maxMm\":" +
      std::to_string(kMaxPhotoSideMm) +
      ",\"fit\":{\"label\":\"Vejít do mého rámečku\",\"none\":\"ne\",\"hoops\":" +
      HoopsJson(kPhotoHoops);
  // The first brace closes "fit". The corner choice sends -1 rather than 0: PhotoFromNumbers maps
  // both to Corner, but only 0 marks the background as given. "colour":2 repeats the value of the
  // choice that needs a colour, so the two must change together.
  json += "},\"colours\":{\"label\":\"Vybrat barvy\",\"values\":" + ValuesJson(colours) +
          "},\"background\":{\"label\":\"Pozadí\",\"values\":" +
          ValuesJson({{-1, "barva vlevo nahoře"}, {1, "žádné (šít vše)"}, {2, "barva"}}) +
          ",\"colour\":2,\"colourLabel\":\"Barva pozadí\"},\"help\":" +
          JsonString("Velikost v mm převzorkuje obrázek na křížky; barvy okem vybere jehly s "
                     "nejmenším rozdílem barev (CIEDE2000).") +
          "}";
  return json;
}

// Widths must stay above 0, since RunInMemory asks for a split only then.
constexpr HoopSize kSplitHoops[] = {{100, 100}, {130, 180}, {160, 260}, {200, 200}, {200, 280}};

std::string Numbers(const std::vector<int32_t>& values) {
  std::string out = "[";
  for (size_t i = 0; i < values.size(); ++i) {
    if (i > 0) out += ',';
    out += std::to_string(values[i]);
  }
  return out + "]";
}

}  // namespace

std::string PageOptionsJson() {
  std::string json = "{\"options\":[";
  bool first = true;
  // The table is built anew on each call and lives until the loop ends.
  for (const PageOption& o : Options()) {
    json += first ? "" : ",";
    first = false;
    json += "{\"key\":" + JsonString(o.key) + ",\"label\":" + JsonString(o.label) +
            ",\"help\":" + JsonString(o.help) +
            ",\"type\":" + (o.check ? "\"check\"" : "\"select\"");
    if (!o.check) json += ",\"values\":" + ValuesJson(o.values);
    json += ",\"initial\":" + std::to_string(o.initial);
    // `shownKey` has to equal the `key` of another entry. Without it the member is left out
    // altogether, which means the option does not depend on another answer.
    if (o.shownKey != nullptr) {
      json += ",\"shownWhen\":{\"key\":" + JsonString(o.shownKey) +
              ",\"values\":" + Numbers(o.shownValues) + "}";
    }
    json += "}";
  }
  // The order of AnswersFromNumbers.
  json +=
      "],\"order\":[\"cell\",\"stitch\",\"economical\",\"shrink\",\"fullTracing\","
      "\"reduceShades\",\"isolated\",\"needles\",\"compensation\",\"lock\",\"fullEndLock\","
      "\"optimalRoute\",\"trimAfter\",\"colourPreview\"]";
  // One limit feeds the help text, maxLength and the pattern, so they cannot disagree. The pattern
  // covers a filled field, 1 to that many characters from space to tilde; the empty field is the
  // separate case the help text describes.
  const std::string chars = std::to_string(kDesignLabelChars);
  json += ",\"label\":{\"label\":\"Jméno vzoru v hlavičce DST\",\"help\":" +
          JsonString("Až " + chars +
                     " znaků bez diakritiky; prázdné pole dá v DST jméno, které píše dialog, "
                     "a v PES, JEF a VP3 jméno obrázku.") +
          ",\"maxLength\":" + chars + ",\"pattern\":" + JsonString("[ -~]{1," + chars + "}") +
          ",\"fault\":" + JsonString(DesignLabelFault()) + "}";
  json += ",\"shrink\":{\"before\":" + JsonString(kShrinkQuestionBefore) +
          ",\"after\":" + JsonString(kShrinkQuestionAfter) + ",\"shrunk\":\"Po zmenšení \"}";
  // The hoops a design larger than them is split for (--split --hoop): the common home hoops.
  json += ",\"split\":{\"label\":\"Rozdělit na díly pro rámeček\",\"none\":\"ne\",\"hoops\":" +
          HoopsJson(kSplitHoops);
  // The hoop list ended inside "split", so the marks and help texts still belong to that object,
  // which the last brace here closes.
  json += ",\"marks\":\"Značky pro napojení dílů\",\"help\":" +
          JsonString("Vzor větší než rámeček se rozdělí na díly po celých bodech, každý na jedno "
                     "vypnutí; vzor, který se vejde, zůstane celý.") +
          "}";
  json += PhotoJson();
  // This piece closes the outermost object, so a further section has to be appended before it.
  json += ",\"maxPictureSide\":" + std::to_string(LargestPictureSide()) + "}";
  return json;
}
