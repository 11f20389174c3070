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

PictureProbe ProbePicture(const uint8_t* bytes, size_t size) {
  PictureProbe probe{false, "", SniffPictureFormat(bytes, size), 0, 0};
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
    if (decoded.width / shrink > kRasterSize || decoded.height / shrink > kRasterSize) {
      load.smallestShrink = SmallestFittingShrink(decoded.width, decoded.height);
    }
    FixedBackground = {};
    return load;
  }
  BmpHeader = decoded.header;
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
  if (!AcceptShrink(shrink, load)) return load;
  const PictureFormat format = SniffPictureFormat(bytes, size);
  if (!PictureDecodersAvailable(format)) {
    load.error = Unreadable(format);
    return load;
  }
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
