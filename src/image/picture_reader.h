// Pictures from bytes in memory: BMP, PNG and JPEG, told apart by their content, read into the
// Raster as the dialogue's load and shrink stages would read the same pixels from a 24-bit BMP.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "image/picture_decoders.h"
#include "image/raster.h"

enum class PictureFormat { Bmp, Png, Jpeg, Unknown };

// The format by the first bytes, whatever the file's name.
PictureFormat SniffPictureFormat(const uint8_t* bytes, size_t size);

// The format's name as users know it: "BMP", "PNG", "JPEG", or "neznámý".
const char* PictureFormatName(PictureFormat format);

// False for PNG and JPEG when the program was built without libpng or libjpeg.
bool PictureDecodersAvailable(PictureFormat format);

struct PictureProbe {
  bool ok;
  std::string error;  // one Czech line naming the fault, when not ok
  PictureFormat format;
  int32_t width, height;  // in pixels, before any shrink
};

// The format and size from the header alone.
PictureProbe ProbePicture(const uint8_t* bytes, size_t size);

// The fault that the converter's own decoder reports for a PNG or JPEG that ends before its
// data does, told from the file's structure alone ("Soubor PNG je zkrácený: data končí po 174
// bajtech"), for a front end whose other decoder refused the picture; "" when the structure
// shows no such end.
std::string CutShortFault(const uint8_t* bytes, size_t size);

struct PictureLoad {
  bool ok;
  std::string error;       // one Czech line naming the fault, when not ok
  bool transparent;        // the picture has transparent pixels; `background` is fixed for them
  Pixel background;        // the background: the fixed colour, or else the colour at (0, 0)
  int32_t width, height;   // of the picture before shrinking (0 when the header is unreadable)
  int32_t smallestShrink;  // when the picture is too large: the shrink that fits, 0 for none
};

// Reads the picture shrunk by `shrink` (1, 2, 4 or 8) into the Raster and BmpHeader as they are
// at the start of a run, leaving exactly what the dialogue's header check, load, shrink and
// size update leave for the same pixels saved as a 24-bit BMP (a BMP is that file itself), so
// that the caller goes on at shade reduction. BmpHeader is then a plain 24-bit BMP header of
// the result (a BMP keeps its own other fields), ready for the preview writer.
// A picture with transparent pixels (PNG alpha below 128, or the tRNS colour) gets a
// background colour that no opaque pixel has, fixed in FixedBackground; any other picture's
// background stays the colour of Raster (0, 0).
// The shrunk picture must fit 2048 x 2048; a larger one is refused with its size and the
// smallest shrink that fits. Both sides must be at least `shrink` (the dialogue's too-small
// rule is the caller's). Large pictures are read row by row, keeping only what the shrink
// keeps. On any fault ok is false and the Raster may hold part of the picture.
PictureLoad LoadPictureBytes(const uint8_t* bytes, size_t size, int32_t shrink);

// The same for pixels that another decoder made (a browser's): width x height pixels of 4
// bytes, R G B A, rows top-down with no gaps, as a PNG with an alpha channel (alpha below 128
// is transparent). Both sides must be at least 1.
PictureLoad LoadPicturePixels(const uint8_t* rgba, int32_t width, int32_t height, int32_t shrink);

struct PictureScan {
  bool ok;
  std::string error;      // one Czech line naming the fault, when not ok
  int32_t width, height;  // 0 until the header is read
};

// Reads every row of the picture to `rows`, whatever its size up to kMaxScanWidth pixels a side,
// keeping only a row or two at a time (an interlaced PNG is held whole: its rows come in
// passes). The Raster is not touched.
PictureScan ScanPictureBytes(const uint8_t* bytes, size_t size, PictureRowVisitor& rows);
// The same for pixels that another decoder made (R G B A, rows top-down, alpha below 128
// transparent).
PictureScan ScanPicturePixels(const uint8_t* rgba, int32_t width, int32_t height,
                              PictureRowVisitor& rows);
