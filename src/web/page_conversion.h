// One conversion as the page asks for it: the picture's bytes and the answers in, the DST, the
// colour list and the converter's messages out, all in memory.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "convert/fixed_answers.h"
#include "convert/photo_source.h"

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
PhotoOptions PhotoFromNumbers(const int32_t numbers[kPagePhotoCount], int32_t needles);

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
  // The summary line's figures: width and height in mm, stitches, needles, trims; and the
  // picture's size in pixels before shrinking (0 when its header was not read).
  int32_t widthMm = 0, heightMm = 0, stitches = 0, needles = 0, trims = 0;
  int32_t pictureWidth = 0, pictureHeight = 0;
};

// Decoded pixels: width x height, 4 bytes a pixel (R G B A), rows top-down.
struct PagePixels {
  const uint8_t* rgba;
  int32_t width;
  int32_t height;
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
                       FixedAnswers& answers);
// Converts a picture with the photo options, as the command line converts the same file (or
// the same pixels from a PNG with an alpha channel) with the same options; --fit's search first.
PageOutcome ConvertPhoto(const PageNames& names, const PhotoPicture& picture, FixedAnswers& answers,
                         const int32_t photo[kPagePhotoCount]);
// Converts pixels that the browser decoded (PNG, JPEG, ...) as the command line converts the
// same pixels from a PNG with an alpha channel.
PageOutcome ConvertPixels(const PageNames& names, const PagePixels& pixels, FixedAnswers& answers);
