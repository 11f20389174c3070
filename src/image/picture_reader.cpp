/*
 * Recognises a picture's format from its leading bytes, hands the bytes to the matching decoder
 * and translates the outcome for the caller. Probing reads the size, scanning passes rows to a
 * visitor, and loading fills the Raster. A load clears FixedBackground, lets the decoder run, then
 * has FinishLoad publish the shrunken size in BmpHeader. These globals are shared, so each
 * successful load replaces the picture before it.
 */
#include "image/picture_reader.h"

#include <cstring>

#include "image/bmp_picture.h"
#include "image/jpeg_picture.h"
#include "image/picture_prep.h"
#include "image/picture_rows.h"
#include "image/png_picture.h"
#include "image/rgba_picture.h"

namespace {

constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// BMP needs no library and never gets this far, so everything that is neither Unknown nor PNG can
// be blamed on libjpeg.
std::string Unreadable(PictureFormat format) {
  if (format == PictureFormat::Unknown) {
    return "Neznámý formát obrázku (program čte BMP, PNG a JPEG)";
  }
  return std::string("Obrázky ") + PictureFormatName(format) +
         " program neumí číst: byl sestaven bez knihovny " +
         (format == PictureFormat::Png ? "libpng" : "libjpeg");
}

}  // namespace

PictureFormat SniffPictureFormat(const uint8_t* bytes, size_t size) {
  if (size >= 2 && bytes[0] == 'B' && bytes[1] == 'M') return PictureFormat::Bmp;
  // The length test comes first so that memcmp stays inside a short input; PngEndsEarly also
  // relies on these 8 bytes being there.
  if (size >= sizeof kPngSignature && std::memcmp(bytes, kPngSignature, sizeof kPngSignature) == 0)
    return PictureFormat::Png;
  if (size >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF)
    return PictureFormat::Jpeg;
  return PictureFormat::Unknown;
}

const char* PictureFormatName(PictureFormat format) {
  switch (format) {
    case PictureFormat::Bmp: return "BMP";
    case PictureFormat::Png: return "PNG";
    case PictureFormat::Jpeg: return "JPEG";
    case PictureFormat::Unknown: break;
  }
  return "neznámý";
}

bool PictureDecodersAvailable(PictureFormat format) {
  switch (format) {
    case PictureFormat::Bmp: return true;
    case PictureFormat::Png: return PngDecoderAvailable();
    case PictureFormat::Jpeg: return JpegDecoderAvailable();
    case PictureFormat::Unknown: break;
  }
  return false;
}

namespace {

uint32_t BigEndian32(const uint8_t* p) {
  // The top byte is widened before its shift, because 0x80 or more shifted by 24 would not fit an
  // int. Bytes 00 00 00 0D give 13.
  return static_cast<uint32_t>(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
}

// A PNG's chunks (length, type, data, CRC) run past its end before IEND is whole.
bool PngEndsEarly(const uint8_t* bytes, size_t size) {
  // `at` never passes `size`, as a step is taken only after the chunk is known to fit, so the
  // unsigned `size - at` cannot wrap. A first chunk with 13 data bytes moves it from 8 to 33.
  size_t at = sizeof kPngSignature;
  while (size - at >= 8) {
    // Length, type and CRC take 4 bytes each, hence 12. The sum is 64-bit: a length of 0xFFFFFFFF
    // would wrap to 11 in 32 bits and pass as a tiny chunk.
    const uint64_t whole = 12 + static_cast<uint64_t>(BigEndian32(bytes + at));
    // Tested before the IEND name, so an IEND that lacks part of its CRC still counts as cut
    // short.
    if (whole > size - at) return true;
    if (std::memcmp(bytes + at + 4, "IEND", 4) == 0) return false;
    at += whole;
  }
  return true;
}

// A JPEG's entropy-coded data never reaches the end-of-image marker after its last scan.
bool JpegEndsEarly(const uint8_t* bytes, size_t size) {
  // 0 means no scan was found; the search starts at 2, so no real position is 0. The last scan
  // counts because an embedded thumbnail can carry an end marker of its own earlier in the file.
  size_t lastScan = 0;
  for (size_t i = 2; i + 1 < size; ++i)
    if (bytes[i] == 0xFF && bytes[i + 1] == 0xDA) lastScan = i;
  if (lastScan == 0) return true;
  for (size_t i = lastScan + 2; i + 1 < size; ++i)
    if (bytes[i] == 0xFF && bytes[i + 1] == 0xD9) return false;
  return true;
}

}  // namespace

// An empty result means that no cut was found or that the format is not checked here, as with BMP.
std::string CutShortFault(const uint8_t* bytes, size_t size) {
  switch (SniffPictureFormat(bytes, size)) {
    case PictureFormat::Png: return PngEndsEarly(bytes, size) ? CutShortText("PNG", size) : "";
    case PictureFormat::Jpeg: return JpegEndsEarly(bytes, size) ? CutShortText("JPEG", size) : "";
    case PictureFormat::Bmp:
    case PictureFormat::Unknown: break;
  }
  return "";
}

PictureProbe ProbePicture(const uint8_t* bytes, size_t size) {
  PictureProbe probe{false, "", SniffPictureFormat(bytes, size), 0, 0};
  // Unknown also has no decoder, so it leaves here and the switch below always meets a real
  // format.
  if (!PictureDecodersAvailable(probe.format)) {
    probe.error = Unreadable(probe.format);
    return probe;
  }
  DecodedSize decoded{};
  switch (probe.format) {
    case PictureFormat::Bmp: decoded = ProbeBmp(bytes, size); break;
    case PictureFormat::Png: decoded = ProbePng(bytes, size); break;
    case PictureFormat::Jpeg: decoded = ProbeJpeg(bytes, size); break;
    case PictureFormat::Unknown: break;
  }
  probe.ok = decoded.ok;
  probe.error = decoded.error;
  probe.width = decoded.width;
  probe.height = decoded.height;
  return probe;
}

namespace {

bool AcceptShrink(int32_t shrink, PictureLoad& load) {
  if (shrink == 1 || shrink == 2 || shrink == 4 || shrink == 8) return true;
  load.error = "Zmenšení může být jen 1, 2, 4 nebo 8";
  return false;
}

// The load's outcome from the decoder's: on success the shrink stage's new size and the size
// update.
PictureLoad FinishLoad(const DecodedPicture& decoded, int32_t shrink) {
  PictureLoad load{false, "", false, Pixel{}, decoded.width, decoded.height, 0};
  if (!decoded.ok) {
    load.error = decoded.error;
    // A size of 0, left when the header was not read, fails this test, so smallestShrink stays 0
    // and no shrink is suggested.
    if (decoded.width / shrink > kRasterSize || decoded.height / shrink > kRasterSize) {
      load.smallestShrink = SmallestFittingShrink(decoded.width, decoded.height);
    }
    FixedBackground = {};
    return load;
  }
  BmpHeader = decoded.header;
  // The decoder's header holds the size before shrinking. Division rounds down: 101 pixels at
  // shrink 2 become 50. UpdateImageSize computes from these two fields, so it must come after
  // them.
  BmpHeader.biWidth = decoded.width / shrink;
  BmpHeader.biHeight = decoded.height / shrink;
  UpdateImageSize();
  load.ok = true;
  load.transparent = FixedBackground.fixed;
  load.background = BackgroundColour();
  return load;
}

}  // namespace

PictureLoad LoadPictureBytes(const uint8_t* bytes, size_t size, int32_t shrink) {
  PictureLoad load{false, "", false, Pixel{}, 0, 0, 0};
  // Checked before anything else because FinishLoad divides by the shrink; a refusal here leaves
  // the globals as they were.
  if (!AcceptShrink(shrink, load)) return load;
  const PictureFormat format = SniffPictureFormat(bytes, size);
  if (!PictureDecodersAvailable(format)) {
    load.error = Unreadable(format);
    return load;
  }
  // FinishLoad reads this flag as the picture's transparency, so a value left from an earlier
  // picture would mark an opaque one as transparent.
  FixedBackground = {};
  DecodedPicture decoded{};
  switch (format) {
    case PictureFormat::Bmp: decoded = LoadBmp(bytes, size, shrink); break;
    case PictureFormat::Png: decoded = LoadPng(bytes, size, shrink); break;
    case PictureFormat::Jpeg: decoded = LoadJpeg(bytes, size, shrink); break;
    case PictureFormat::Unknown: break;
  }
  return FinishLoad(decoded, shrink);
}

PictureLoad LoadPicturePixels(const uint8_t* rgba, int32_t width, int32_t height, int32_t shrink) {
  PictureLoad load{false, "", false, Pixel{}, width, height, 0};
  if (!AcceptShrink(shrink, load)) return load;
  if (width < 1 || height < 1) {
    load.error = "Obrázek nemá žádné body";
    return load;
  }
  FixedBackground = {};
  return FinishLoad(LoadRgba(rgba, width, height, shrink), shrink);
}

// BmpHeader is not assigned here. A fault can come after some rows were delivered, so the
// visitor's result counts only when `ok` is true.
PictureScan ScanPictureBytes(const uint8_t* bytes, size_t size, PictureRowVisitor& rows) {
  const PictureFormat format = SniffPictureFormat(bytes, size);
  if (!PictureDecodersAvailable(format)) return PictureScan{false, Unreadable(format), 0, 0};
  DecodedPicture decoded{};
  switch (format) {
    case PictureFormat::Bmp: decoded = ScanBmp(bytes, size, rows); break;
    case PictureFormat::Png: decoded = ScanPng(bytes, size, rows); break;
    case PictureFormat::Jpeg: decoded = ScanJpeg(bytes, size, rows); break;
    case PictureFormat::Unknown: break;
  }
  return PictureScan{decoded.ok, decoded.error, decoded.width, decoded.height};
}

PictureScan ScanPicturePixels(const uint8_t* rgba, int32_t width, int32_t height,
                              PictureRowVisitor& rows) {
  const DecodedPicture decoded = ScanRgba(rgba, width, height, rows);
  return PictureScan{decoded.ok, decoded.error, decoded.width, decoded.height};
}
