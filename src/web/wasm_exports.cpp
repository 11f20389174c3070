// The functions the page's worker calls. One conversion at a time: its results stay here until
// the next one.
#include <emscripten/emscripten.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "convert/convert.h"
#include "design/formats/jef_writer.h"
#include "design/home_files.h"
#include "draw/embedded_chart_fonts.h"
#include "draw/pdf_writer.h"
#include "web/page_conversion.h"
#include "web/page_options.h"
#include "web/result_pages.h"

namespace {
PageOutcome last;
ConversionFacts facts;
ResultPages pages;
HomeDownloads home;
PageSplit split;  // for the conversions from nitovka_set_split on
int32_t figures[7];
// The designs of the last two good conversions, newest first, for their home files: the page
// asks for those of the result it shows, and at most one conversion ends after it.
struct KeptDesign {
  Design design;
  std::string dstName;
  std::string pictureName;
  const ThreadChart* threads = nullptr;  // the chart the colour list names threads of, or nullptr
  PageChart chart;  // the cross-stitch chart's cells, key, options and file name
};
KeptDesign kept[2];
std::string chartPdf;

// The kept design that `which` names: 1 the one before the last, anything else the last.
const KeptDesign& KeptOf(int which) { return kept[which == 1 ? 1 : 0]; }

int Keep(PageOutcome outcome, const char* pictureName) {
  last = std::move(outcome);
  pages = ResultPages{};
  facts = ConversionFacts{};
  if (last.exitCode == 0) {
    facts = ConversionFacts{pictureName,        last.pictureWidth, last.pictureHeight,
                            last.needles,       last.colourListName, last.previewName};
    kept[1] = std::move(kept[0]);
    kept[0] = {std::move(last.design), last.dstName, pictureName, last.threads,
               std::move(last.chart)};
  }
  return last.exitCode;
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE uint8_t* nitovka_alloc(int size) {
  return static_cast<uint8_t*>(std::malloc(size > 0 ? size : 1));
}

EMSCRIPTEN_KEEPALIVE void nitovka_free(uint8_t* bytes) { std::free(bytes); }

// `name`: the picture's file name; `label`: the design's name ("" for the dialogue's);
// `answers`: kPageAnswerCount numbers (AnswersFromNumbers). Returns the exit code.
EMSCRIPTEN_KEEPALIVE int nitovka_convert_bmp(const char* name, const char* label,
                                             const uint8_t* bytes, int size,
                                             const int32_t* answers) {
  FixedAnswers fixed = AnswersFromNumbers(answers);
  return Keep(ConvertBmp({name, label}, bytes, static_cast<size_t>(size), fixed, split), name);
}

// The same for decoded pixels: width x height, R G B A, rows top-down.
EMSCRIPTEN_KEEPALIVE int nitovka_convert_pixels(const char* name, const char* label,
                                                const uint8_t* rgba, int width, int height,
                                                const int32_t* answers) {
  FixedAnswers fixed = AnswersFromNumbers(answers);
  return Keep(ConvertPixels({name, label}, PagePixels{rgba, width, height}, fixed, split), name);
}

// With the photo options (kPagePhotoCount numbers, PhotoFromNumbers): the file's bytes, or
// when `width` is not 0 decoded pixels (R G B A) of width x height.
EMSCRIPTEN_KEEPALIVE int nitovka_convert_photo(const char* name, const char* label,
                                               const uint8_t* bytes, int size, int width,
                                               int height, const int32_t* answers,
                                               const int32_t* photo) {
  FixedAnswers fixed = AnswersFromNumbers(answers);
  const PagePicture picture = width > 0
                                  ? PagePicture{nullptr, 0, bytes, width, height}
                                  : PagePicture{bytes, static_cast<size_t>(size), nullptr, 0, 0};
  return Keep(ConvertPhoto({name, label}, picture, fixed, photo, split), name);
}
EMSCRIPTEN_KEEPALIVE const char* nitovka_advice() { return last.advice.c_str(); }
// The hoop that the next conversions split a larger design for (--split; 0 x 0: none) and
// whether the parts get alignment marks (--no-marks when 0).
EMSCRIPTEN_KEEPALIVE void nitovka_set_split(int widthMm, int heightMm, int marks) {
  split = PageSplit{HoopSize{widthMm, heightMm}, marks != 0};
}
// The last conversion's parts: their files in order, their JSON and why there are none.
EMSCRIPTEN_KEEPALIVE int nitovka_part_file_count() { return static_cast<int>(last.parts.size()); }
EMSCRIPTEN_KEEPALIVE const char* nitovka_part_file_name(int i) {
  return last.parts.at(static_cast<size_t>(i)).name.c_str();
}
EMSCRIPTEN_KEEPALIVE const uint8_t* nitovka_part_file(int i) {
  return last.parts.at(static_cast<size_t>(i)).bytes.data();
}
EMSCRIPTEN_KEEPALIVE int nitovka_part_file_size(int i) {
  return static_cast<int>(last.parts.at(static_cast<size_t>(i)).bytes.size());
}
EMSCRIPTEN_KEEPALIVE const char* nitovka_parts_json() { return last.partsJson.c_str(); }
EMSCRIPTEN_KEEPALIVE const char* nitovka_parts_fault() { return last.partsFault.c_str(); }

EMSCRIPTEN_KEEPALIVE const uint8_t* nitovka_dst() { return last.dst.data(); }
EMSCRIPTEN_KEEPALIVE int nitovka_dst_size() { return static_cast<int>(last.dst.size()); }
EMSCRIPTEN_KEEPALIVE const uint8_t* nitovka_colour_list() { return last.colourList.data(); }
EMSCRIPTEN_KEEPALIVE int nitovka_colour_list_size() {
  return static_cast<int>(last.colourList.size());
}
EMSCRIPTEN_KEEPALIVE const uint8_t* nitovka_preview() { return last.preview.data(); }
EMSCRIPTEN_KEEPALIVE int nitovka_preview_size() { return static_cast<int>(last.preview.size()); }
EMSCRIPTEN_KEEPALIVE const char* nitovka_oxs() { return last.oxs.c_str(); }
EMSCRIPTEN_KEEPALIVE const char* nitovka_oxs_name() { return last.oxsName.c_str(); }
EMSCRIPTEN_KEEPALIVE const char* nitovka_message() { return last.message.c_str(); }
EMSCRIPTEN_KEEPALIVE const char* nitovka_summary() { return last.summary.c_str(); }
// The outputs' names, one a line: the DST's, the colour list's, the colour preview's (if any).
EMSCRIPTEN_KEEPALIVE const char* nitovka_output_names() {
  static std::string names;
  names = last.dstName + "\n" + last.colourListName + (facts.preview.empty() ? "" : "\n") +
          facts.preview;
  return names.c_str();
}
// The player page and the JSON of the last conversion, made when asked for: after the design's
// files are offered, so that they wait for nothing. Returns 0, or 1 when there is none.
EMSCRIPTEN_KEEPALIVE int nitovka_make_pages() {
  if (last.exitCode != 0) return 1;
  pages = ResultPagesOf(kept[0].design, last.dstName, facts);
  return pages.ok ? 0 : 1;
}
EMSCRIPTEN_KEEPALIVE const char* nitovka_player_page() { return pages.playerPage.c_str(); }
EMSCRIPTEN_KEEPALIVE const char* nitovka_json() { return pages.json.c_str(); }
// The home machines' files (PES, JEF, EXP, VP3) of a design the page shows: that of the last
// good conversion (`which` 0) or of the one before it (1), named after its DST (and, on the
// machine's screen, after its picture unless a label named it). Returns how
// many there are (one per format, each checked on its own): nitovka_home_fault(i) says why one
// was not made, nitovka_home_notes the machine check's findings, one a line. They stay here
// until the next call.
EMSCRIPTEN_KEEPALIVE int nitovka_make_home_files(int which) {
  const KeptDesign& design = KeptOf(which);
  // Where the colour list names a chart's threads, the home files carry its brand: on a copy,
  // so that the kept design stays as converted.
  Design branded;
  if (design.threads != nullptr) {
    branded = design.design;
    SetChartBrand(branded, *design.threads);
  }
  home = HomeDownloadsOf(design.threads != nullptr ? branded : design.design, design.dstName,
                         design.pictureName, JefDateNow());
  return static_cast<int>(home.files.size());
}
EMSCRIPTEN_KEEPALIVE const char* nitovka_home_fault(int i) {
  return home.faults.at(static_cast<size_t>(i)).c_str();
}
EMSCRIPTEN_KEEPALIVE const char* nitovka_home_notes() {
  static std::string lines;
  lines.clear();
  for (const std::string& note : home.notes) lines += note + "\n";
  return lines.c_str();
}
EMSCRIPTEN_KEEPALIVE const char* nitovka_home_name(int i) {
  return home.files.at(static_cast<size_t>(i)).name.c_str();
}
EMSCRIPTEN_KEEPALIVE const uint8_t* nitovka_home_file(int i) {
  return home.files.at(static_cast<size_t>(i)).bytes.data();
}
EMSCRIPTEN_KEEPALIVE int nitovka_home_size(int i) {
  return static_cast<int>(home.files.at(static_cast<size_t>(i)).bytes.size());
}
// The cross-stitch chart PDF of a design the page shows (`which` as for the home files), drawn
// as the command line's --chart draws it with the defaults, by the chart's own PDF writer with
// the fonts the module carries. Returns its size (0: none); it stays here until the next call.
EMSCRIPTEN_KEEPALIVE int nitovka_make_chart(int which) {
  const KeptDesign& design = KeptOf(which);
  chartPdf = PlainCrossStitchChartPdf(
      design.chart.picture, design.chart.key, design.chart.options,
      ChartFonts{{kChartFontRegular, sizeof kChartFontRegular - 1},
                 {kChartFontBold, sizeof kChartFontBold - 1}});
  return static_cast<int>(chartPdf.size());
}
EMSCRIPTEN_KEEPALIVE const uint8_t* nitovka_chart() {
  return reinterpret_cast<const uint8_t*>(chartPdf.data());
}
EMSCRIPTEN_KEEPALIVE const char* nitovka_chart_name(int which) {
  return KeptOf(which).chart.name.c_str();
}
// The converter's fault for a PNG or JPEG that the browser could not decode, where its structure
// shows it cut short; "" otherwise.
EMSCRIPTEN_KEEPALIVE const char* nitovka_cut_short(const uint8_t* bytes, int size) {
  static std::string fault;
  fault = PictureCutShortFault(bytes, static_cast<size_t>(size));
  return fault.c_str();
}
// The page's options as data (PageOptionsJson): the page's build embeds them.
EMSCRIPTEN_KEEPALIVE const char* nitovka_page_options() {
  static const std::string json = PageOptionsJson();
  return json.c_str();
}
// Width and height in mm, stitches, needles, trims, the picture's width and height in pixels.
EMSCRIPTEN_KEEPALIVE const int32_t* nitovka_figures() {
  const int32_t values[] = {last.widthMm, last.heightMm,     last.stitches,     last.needles,
                            last.trims,   last.pictureWidth, last.pictureHeight};
  std::memcpy(figures, values, sizeof figures);
  return figures;
}
}
