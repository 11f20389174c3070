// One conversion as the page asks for it: the picture's bytes and the answers in, the DST, the
// colour list and the converter's messages out, all in memory.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "convert/convert.h"
#include "convert/fixed_answers.h"
#include "design/cross_stitch_chart.h"
#include "design/design.h"
#include "design/machine_check.h"

// The answers as the page sends them: one number each, in this order (the command line's
// options): cell, stitch, economical, shrink, full tracing, reduce shades, isolated pixels (the
// dialogue's key), needles, compensation, lock, full end lock, optimal route, trim after, and
// the colour preview (the command line's --preview: the prepared picture as a new BMP).
constexpr int kPageAnswerCount = 14;
FixedAnswers AnswersFromNumbers(const int32_t numbers[kPageAnswerCount]);

// The photo options as the page sends them, one number each: width and height in mm (0: not
// given), the hoop to fit, width and height in mm (0: no fit), the colours chosen (-1 no, 0 by
// eye, 1 + i from the i-th built-in chart), the background (-1 not given, 0 corner, 1 none,
// 2 the colour) and that colour as 0xRRGGBB.
constexpr int kPagePhotoCount = 8;
PhotoRequest PhotoFromNumbers(const int32_t numbers[kPagePhotoCount]);

// A file of the outcome for download: its name and bytes.
struct PageFile {
  std::string name;
  std::vector<uint8_t> bytes;
};

// What a conversion's chart PDF is drawn from (PlainCrossStitchChartPdf): its cells, their key
// and the chart's options, as for the OXS; and its name as the command line's bare --chart names
// it ("KVET-chart.pdf").
struct PageChart {
  PreparedPicture picture;
  CrossStitchKey key;
  CrossStitchOptions options;
  std::string name;
};

struct PageOutcome {
  int exitCode = 0;          // 0 converted, 1 failed (message says why)
  std::string message;       // the converter's failure text, one line each
  std::string advice;        // after too many colours or records: the options that fit
  std::string summary;       // the production summary line(s)
  std::vector<uint8_t> dst;  // the DST file's bytes
  std::vector<uint8_t> colourList;
  std::vector<uint8_t> preview;  // the prepared picture as a BMP, when asked for
  std::string dstName;           // the outputs' names, as the dialogue makes them
  std::string colourListName;
  std::string previewName;  // the colour preview's as the page offers it ("KVET_NAHLED.BMP")
  // The hand stitcher's chart as OXS (DMC floss, Aida 14, 2 strands), named as the command
  // line's --oxs names it ("KVET.oxs").
  std::string oxs;
  std::string oxsName;
  PageChart chart;  // what the chart PDF is drawn from when the page asks for it
  // The summary line's figures: width and height in mm, stitches, needles, trims; and the
  // picture's size in pixels before shrinking (0 when its header was not read).
  int32_t widthMm = 0, heightMm = 0, stitches = 0, needles = 0, trims = 0;
  int32_t pictureWidth = 0, pictureHeight = 0;
  Design design;  // the design of the DST and its colour list, as the conversion made it
  // The chart whose threads the colour list names (colours chosen from one), else nullptr: the
  // home files name them by its brand, as the command line's do (SetChartBrand).
  const ThreadChart* threads = nullptr;
  // With a hoop to split for (PageSplit), a design larger than it: each part's DST, PES, JEF,
  // EXP and VP3 in order (KVET-1.DST, KVET-1.PES, ..., KVET-2.DST, ...), as nitovka --split
  // --pes --jef --exp --vp3 makes them, and the parts as its JSON gives them; none where the
  // design fits. `partsFault` says why there are none where the parts could not be made.
  std::vector<PageFile> parts;
  std::string partsJson;
  std::string partsFault;
};

// The command line's --split: the hoop (none: no split) and the alignment marks.
struct PageSplit {
  HoopSize hoop;  // 0 x 0: no split
  bool marks = true;
};

// Decoded pixels: width x height, 4 bytes a pixel (R G B A), rows top-down.
struct PagePixels {
  const uint8_t* rgba;
  int32_t width;
  int32_t height;
};

// A photo's picture: a file's bytes, or (with `rgba`) pixels decoded elsewhere, R G B A.
struct PagePicture {
  const uint8_t* bytes = nullptr;
  size_t size = 0;
  const uint8_t* rgba = nullptr;
  int32_t width = 0, height = 0;  // of the decoded pixels
};

// What names a conversion: the picture's file name as chosen (without folders), from which the
// outputs are named as the dialogue names them, and the design's name in the DST header as the
// command line's --label gives it ("" for the dialogue's).
struct PageNames {
  std::string fileName;
  std::string label;
};

// Converts a BMP file's bytes through the converter's own loader.
PageOutcome ConvertBmp(const PageNames& names, const uint8_t* bytes, size_t size,
                       FixedAnswers& answers, const PageSplit& split = {});
// Converts pixels that the browser decoded (PNG, JPEG, ...) as the command line converts the
// same pixels from a PNG with an alpha channel.
PageOutcome ConvertPixels(const PageNames& names, const PagePixels& pixels, FixedAnswers& answers,
                          const PageSplit& split = {});
// Converts a picture with the photo options, as the command line converts the same file (or
// the same pixels from a PNG with an alpha channel) with the same options; --fit's search first.
PageOutcome ConvertPhoto(const PageNames& names, const PagePicture& picture, FixedAnswers& answers,
                         const int32_t photo[kPagePhotoCount], const PageSplit& split = {});
