// The functions the page's worker calls. One conversion at a time: its results stay here until
// the next one.
#include <emscripten/emscripten.h>

#include <cstdlib>
#include <cstring>
#include <utility>

#include "design/formats/jef_writer.h"
#include "web/page_conversion.h"
#include "web/result_pages.h"

namespace {
PageOutcome last;
ResultPages pages;
HomeDownloads home;
int32_t figures[7];
int Keep(PageOutcome outcome, const char* pictureName) {
  last = std::move(outcome);
  pages = ResultPages{};
  if (last.exitCode == 0) {
    const ConversionFacts facts{pictureName, last.pictureWidth, last.pictureHeight, last.needles,
                                last.colourListName};
    pages = ResultPagesOf(last.dst, last.colourList, last.dstName, facts);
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
  return Keep(ConvertBmp({name, label}, bytes, static_cast<size_t>(size), fixed), name);
}

// The same for decoded pixels: width x height, R G B A, rows top-down.
EMSCRIPTEN_KEEPALIVE int nitovka_convert_pixels(const char* name, const char* label,
                                                const uint8_t* rgba, int width, int height,
                                                const int32_t* answers) {
  FixedAnswers fixed = AnswersFromNumbers(answers);
  return Keep(ConvertPixels({name, label}, PagePixels{rgba, width, height}, fixed), name);
}

// With the photo options (kPagePhotoCount numbers, PhotoFromNumbers): the file's bytes, or
// when `width` is not 0 decoded pixels (R G B A) of width x height.
EMSCRIPTEN_KEEPALIVE int nitovka_convert_photo(const char* name, const char* label,
                                               const uint8_t* bytes, int size, int width,
                                               int height, const int32_t* answers,
                                               const int32_t* photo) {
  FixedAnswers fixed = AnswersFromNumbers(answers);
  const PhotoPicture picture = width > 0
                                   ? PhotoPicture{nullptr, 0, bytes, width, height}
                                   : PhotoPicture{bytes, static_cast<size_t>(size), nullptr, 0, 0};
  return Keep(ConvertPhoto({name, label}, picture, fixed, photo), name);
}
EMSCRIPTEN_KEEPALIVE const char* nitovka_advice() { return last.advice.c_str(); }

EMSCRIPTEN_KEEPALIVE const uint8_t* nitovka_dst() { return last.dst.data(); }
EMSCRIPTEN_KEEPALIVE int nitovka_dst_size() { return static_cast<int>(last.dst.size()); }
EMSCRIPTEN_KEEPALIVE const uint8_t* nitovka_colour_list() { return last.colourList.data(); }
EMSCRIPTEN_KEEPALIVE int nitovka_colour_list_size() {
  return static_cast<int>(last.colourList.size());
}
EMSCRIPTEN_KEEPALIVE const uint8_t* nitovka_preview() { return last.preview.data(); }
EMSCRIPTEN_KEEPALIVE int nitovka_preview_size() { return static_cast<int>(last.preview.size()); }
EMSCRIPTEN_KEEPALIVE const char* nitovka_message() { return last.message.c_str(); }
EMSCRIPTEN_KEEPALIVE const char* nitovka_summary() { return last.summary.c_str(); }
EMSCRIPTEN_KEEPALIVE const char* nitovka_player_page() { return pages.playerPage.c_str(); }
EMSCRIPTEN_KEEPALIVE const char* nitovka_json() { return pages.json.c_str(); }
// The home machines' files (PES, JEF, EXP, VP3) of a design the page shows: its DST and
// colour list as a conversion gave them, `dstName` its DST's name ("KVET.DST"). Returns how
// many were made: none when a writer refused the design (nitovka_home_fault says why). They
// stay here until the next call.
EMSCRIPTEN_KEEPALIVE int nitovka_make_home_files(const uint8_t* dst, int dstSize,
                                                 const uint8_t* colourList, int colourListSize,
                                                 const char* dstName) {
  home = HomeDownloadsOf(dst, static_cast<size_t>(dstSize),
                         std::string(reinterpret_cast<const char*>(colourList),
                                     static_cast<size_t>(colourListSize)),
                         dstName, JefDateNow());
  return static_cast<int>(home.files.size());
}
EMSCRIPTEN_KEEPALIVE const char* nitovka_home_fault() { return home.fault.c_str(); }
EMSCRIPTEN_KEEPALIVE const char* nitovka_home_name(int i) {
  return home.files.at(static_cast<size_t>(i)).name.c_str();
}
EMSCRIPTEN_KEEPALIVE const uint8_t* nitovka_home_file(int i) {
  return home.files.at(static_cast<size_t>(i)).bytes.data();
}
EMSCRIPTEN_KEEPALIVE int nitovka_home_size(int i) {
  return static_cast<int>(home.files.at(static_cast<size_t>(i)).bytes.size());
}
// Width and height in mm, stitches, needles, trims, the picture's width and height in pixels.
EMSCRIPTEN_KEEPALIVE const int32_t* nitovka_figures() {
  const int32_t values[] = {last.widthMm, last.heightMm,     last.stitches,     last.needles,
                            last.trims,   last.pictureWidth, last.pictureHeight};
  std::memcpy(figures, values, sizeof figures);
  return figures;
}
}
