#include "image/picture_reader.h"

#include <cstring>
#include <vector>

#include "image/picture_decoders.h"
#include "image/picture_prep.h"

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

int32_t SmallestFittingShrink(int64_t width, int64_t height) {
  for (int32_t f = 1; f <= 8; f *= 2) {
    if (width / f <= kRasterSize && height / f <= kRasterSize) return f;
  }
  return 0;
}

bool AcceptPictureSize(int64_t width, int64_t height, int32_t shrink, std::string& error) {
  if (width / shrink == 0 || height / shrink == 0) {
    error = "Obrázek je příliš malý pro zmenšení " + std::to_string(shrink) + "x";
    return false;
  }
  if (width / shrink <= kRasterSize && height / shrink <= kRasterSize) return true;
  const std::string size = std::to_string(width) + "x" + std::to_string(height);
  const int32_t fits = SmallestFittingShrink(width, height);
  error = "Příliš velké rozměry obrázku " + size + " (max. 2048x2048";
  if (shrink > 1) error += " po zmenšení " + std::to_string(shrink) + "x";
  error += fits == 0 ? "), nevejde se ani se zmenšením 8x"
                     : "), vejde se se zmenšením " + std::to_string(fits) + "x";
  return false;
}

void SetPlainBmpHeader(int32_t width, int32_t height) {
  BmpHeader = {};
  BmpHeader.bfType = 0x4D42;  // "BM"
  BmpHeader.bfOffBits = kBmpHeaderBytes;
  BmpHeader.biSize = 40;
  BmpHeader.biWidth = width;
  BmpHeader.biHeight = height;
  BmpHeader.biPlanes = 1;
  BmpHeader.biBitCount = 24;
  BmpHeader.biXPelsPerMeter = 2835;  // 72 pixels per inch
  BmpHeader.biYPelsPerMeter = 2835;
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

bool AcceptScanSize(int64_t width, int64_t height, std::string& error) {
  // Both sides bounded, so that no header (a BMP lacking most of its rows) makes a scan long.
  if (width >= 1 && height >= 1 && width <= kMaxScanWidth && height <= kMaxScanWidth) return true;
  if (width < 1 || height < 1) {
    error = "Obrázek nemá žádné body";
    return false;
  }
  const std::string most = std::to_string(kMaxScanWidth);
  error = "Příliš velké rozměry obrázku " + std::to_string(width) + "x" + std::to_string(height) +
          " (max. " + most + "x" + most + ")";
  return false;
}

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
  PictureScan scan{false, "", width, height};
  if (!AcceptScanSize(width, height, scan.error)) return scan;
  rows.Begin(width, height);
  std::vector<uint8_t> bgr(static_cast<size_t>(width) * 3);
  std::vector<uint8_t> transparent(static_cast<size_t>(width));
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* row = rgba + static_cast<size_t>(y) * width * 4;
    for (int32_t x = 0; x < width; ++x) {
      bgr[3 * x] = row[4 * x + 2];
      bgr[3 * x + 1] = row[4 * x + 1];
      bgr[3 * x + 2] = row[4 * x];
      transparent[x] = row[4 * x + 3] < 128;
    }
    rows.Row(y, bgr.data(), transparent.data());
  }
  scan.ok = true;
  return scan;
}
