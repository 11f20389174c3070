// The decoders of each picture format, behind picture_reader: each reads its own format from
// bytes in memory and puts the rows through picture_rows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// A picture's size from its header; `error` names the fault when the header is unreadable.
struct DecodedSize {
  bool ok;
  int32_t width, height;
  std::string error;
};

// The outcome of a load; on success the Raster and the size fields of BmpHeader are set and,
// for a picture with transparent pixels, FixedBackground.
struct DecodedPicture {
  bool ok;
  int32_t width, height;  // 0 until the header is read
  std::string error;
};

// Checks that a width x height picture shrunk by `shrink` fits the Raster: the error gives the
// size and the smallest shrink that fits.
bool AcceptPictureSize(int64_t width, int64_t height, int32_t shrink, std::string& error);

// Sets BmpHeader to a plain 24-bit BMP header of a width x height picture.
void SetPlainBmpHeader(int32_t width, int32_t height);

DecodedSize ProbeBmp(const uint8_t* bytes, size_t size);
DecodedPicture LoadBmp(const uint8_t* bytes, size_t size, int32_t shrink);

bool PngDecoderAvailable();
DecodedSize ProbePng(const uint8_t* bytes, size_t size);
DecodedPicture LoadPng(const uint8_t* bytes, size_t size, int32_t shrink);

bool JpegDecoderAvailable();
DecodedSize ProbeJpeg(const uint8_t* bytes, size_t size);
DecodedPicture LoadJpeg(const uint8_t* bytes, size_t size, int32_t shrink);

class PictureRowVisitor;

// Checks that a picture can be scanned row by row (picture_reader.h's ScanPictureBytes).
bool AcceptScanSize(int64_t width, int64_t height, std::string& error);

// Every row to `rows` at the picture's own size; the Raster is not touched.
DecodedPicture ScanBmp(const uint8_t* bytes, size_t size, PictureRowVisitor& rows);
DecodedPicture ScanPng(const uint8_t* bytes, size_t size, PictureRowVisitor& rows);
DecodedPicture ScanJpeg(const uint8_t* bytes, size_t size, PictureRowVisitor& rows);

// Decoded pixels, R G B A, rows top-down: a width x height picture of another decoder.
DecodedPicture LoadRgba(const uint8_t* rgba, int32_t width, int32_t height, int32_t shrink);
