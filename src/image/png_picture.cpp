// PNG from bytes in memory through libpng: every colour type and bit depth becomes 8-bit
// BGR, with no gamma or colour profile applied (the stored values are the pixels); alpha below
// 128 and the tRNS colour are transparent. Interlaced pictures are taken pass by pass, so that
// no whole picture is ever held.
#include "image/png_picture.h"

#if defined(NITOVKA_HAVE_LIBPNG)

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include "image/bmp_format.h"
#include "image/picture_rows.h"

namespace {

// Past this length a chunk is checked against the bytes left (PngWarning); and the most
// ancillary chunks kept.
constexpr png_alloc_size_t kMaxPngChunkBytes = 1 << 20;
constexpr png_uint_32 kMaxPngChunks = 1000;

// The data being read, and the fault that stopped it.
struct PngReading {
  const uint8_t* bytes;
  size_t size;
  size_t at;
  bool truncated;
  char fault[200];
};

void ReadPngBytes(png_structp png, png_bytep out, size_t count) {
  auto* reading = static_cast<PngReading*>(png_get_io_ptr(png));
  if (count > reading->size - reading->at) {
    reading->truncated = true;
    png_error(png, "truncated");
  }
  std::memcpy(out, reading->bytes + reading->at, count);
  reading->at += count;
}

[[noreturn]] void PngFault(png_structp png, png_const_charp message) {
  auto* reading = static_cast<PngReading*>(png_get_error_ptr(png));
  std::snprintf(reading->fault, sizeof reading->fault, "%s", message);
  png_longjmp(png, 1);
}

// libpng only warns of a chunk longer than the limit, then allocates it whole. One that claims
// more bytes than the file still holds is the file cut short, said before anything is
// allocated; one within the file costs no more than the file.
void PngWarning(png_structp png, png_const_charp message) {
  // As libpng words it, after the chunk's name ("tEXt: chunk data is too large").
  if (std::strstr(message, "chunk data is too large") == nullptr) return;
  auto* reading = static_cast<PngReading*>(png_get_io_ptr(png));
  if (reading->at < 8) return;
  const uint8_t* header = reading->bytes + reading->at - 8;  // the chunk's length and type
  const uint32_t length = static_cast<uint32_t>(header[0]) << 24 |
                          static_cast<uint32_t>(header[1]) << 16 |
                          static_cast<uint32_t>(header[2]) << 8 | header[3];
  if (length > reading->size - reading->at) {
    reading->truncated = true;
    png_error(png, "truncated");
  }
}

Pixel DecodedPixel(int32_t i, int channels) {
  const uint8_t* p = RowBuffers.decoded + i * channels;
  return Pixel{p[0], p[1], p[2]};
}

// Asks libpng for rows of 8-bit BGR, with alpha where the picture has any: their channels, 3
// or 4. A fault long-jumps out of here to DecodePng.
int BgrRowChannels(png_structp png, png_infop info) {
  png_set_expand(png);  // palette to colours, small grey depths to 8 bits, tRNS to alpha
  png_set_scale_16(png);
  png_set_gray_to_rgb(png);
  png_set_bgr(png);
  png_read_update_info(png, info);
  const int channels = png_get_channels(png, info);
  if ((channels != 3 && channels != 4) || png_get_bit_depth(png, info) != 8) {
    png_error(png, "unexpected row format");
  }
  return channels;
}

// The rows after png_read_info; a fault long-jumps out as above.
bool ReadPngRows(png_structp png, png_infop info, int32_t f, DecodedPicture& out) {
  const int32_t width = out.width;
  const int32_t height = out.height;
  const bool interlaced = png_get_interlace_type(png, info) == PNG_INTERLACE_ADAM7;
  const int channels = BgrRowChannels(png, info);
  const bool alpha = channels == 4;
  RowPlacement plan = PlanRows(width, height, f, alpha);
  std::memset(RowBuffers.bgr, 0, sizeof RowBuffers.bgr);  // the padding
  if (interlaced) {
    for (int32_t k = 0; k < plan.keptRows; ++k) ZeroPadding(plan, k);
    for (int pass = 0; pass < 7; ++pass) {
      const int32_t columns = static_cast<int32_t>(PNG_PASS_COLS(width, pass));
      const int32_t rows = static_cast<int32_t>(PNG_PASS_ROWS(height, pass));
      if (columns == 0 || rows == 0) continue;  // libpng skips empty passes
      for (int32_t r = 0; r < rows; ++r) {
        png_read_row(png, RowBuffers.decoded, nullptr);
        const int32_t k = RasterRowOf(plan, static_cast<int32_t>(PNG_ROW_FROM_PASS_ROW(r, pass)));
        if (k < 0) continue;
        for (int32_t i = 0; i < columns; ++i) {
          const int32_t x = static_cast<int32_t>(PNG_COL_FROM_PASS_COL(i, pass));
          PlacePixel(plan, k, x, DecodedPixel(i, channels),
                     alpha && RowBuffers.decoded[i * channels + 3] < 128);
        }
      }
    }
  } else {
    for (int32_t y = 0; y < height; ++y) {
      const int32_t k = RasterRowOf(plan, y);
      if (k >= 0 && !alpha && f == 1) {
        // Straight into the Raster: the row is the loaded row.
        png_read_row(png, reinterpret_cast<png_bytep>(Raster[k]), nullptr);
        ZeroPadding(plan, k);
      } else if (!alpha) {
        png_read_row(png, RowBuffers.bgr, nullptr);
        if (k >= 0) PlaceRow(plan, k, RowBuffers.bgr, nullptr);
      } else {
        png_read_row(png, RowBuffers.decoded, nullptr);
        if (k < 0) continue;
        for (int32_t x = 0; x < width; ++x) {
          std::memcpy(RowBuffers.bgr + 3 * x, RowBuffers.decoded + 4 * x, 3);
          RowBuffers.transparent[x] = RowBuffers.decoded[4 * x + 3] < 128;
        }
        PlaceRow(plan, k, RowBuffers.bgr, RowBuffers.transparent);
      }
    }
  }
  png_read_end(png, nullptr);
  FinishTransparency(plan);
  out.header = PlainBmpHeader(width, height);
  return true;
}

// An interlaced picture being scanned, whole: outside the frames that libpng jumps across.
std::vector<uint8_t> interlacedImage;

// Every row at the picture's own size to `visitor`; a fault long-jumps out as above. An
// interlaced picture is read whole first, its passes landing in one image.
bool ScanPngRows(png_structp png, png_infop info, PictureRowVisitor& visitor, DecodedPicture& out) {
  const int32_t width = out.width;
  const int32_t height = out.height;
  const bool interlaced = png_get_interlace_type(png, info) == PNG_INTERLACE_ADAM7;
  // libpng puts the passes together: each row comes once a pass.
  const int passes = interlaced ? png_set_interlace_handling(png) : 1;
  const int channels = BgrRowChannels(png, info);
  const size_t rowBytes = static_cast<size_t>(width) * channels;
  std::vector<uint8_t>& whole = interlacedImage;
  if (interlaced) {
    whole.assign(rowBytes * static_cast<size_t>(height), 0);
    for (int pass = 0; pass < passes; ++pass) {
      for (int32_t y = 0; y < height; ++y) png_read_row(png, whole.data() + y * rowBytes, nullptr);
    }
  }
  visitor.Begin(width, height);
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* decoded = RowBuffers.decoded;
    if (interlaced) {
      decoded = whole.data() + y * rowBytes;
    } else {
      png_read_row(png, RowBuffers.decoded, nullptr);
    }
    if (channels == 3) {
      visitor.Row(y, decoded, nullptr);
      continue;
    }
    for (int32_t x = 0; x < width; ++x) {
      std::memcpy(RowBuffers.bgr + 3 * x, decoded + 4 * x, 3);
      RowBuffers.transparent[x] = decoded[4 * x + 3] < 128;
    }
    visitor.Row(y, RowBuffers.bgr, RowBuffers.transparent);
  }
  png_read_end(png, nullptr);
  return true;
}

// Reads the header and, unless `headerOnly`, the picture (into the Raster, or with `scan` to
// it); the only frame that libpng jumps to.
bool DecodePng(PngReading& reading, int32_t f, bool headerOnly, DecodedPicture& out,
               PictureRowVisitor* scan = nullptr) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &reading, PngFault, PngWarning);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (info == nullptr) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    out.error = "Nedostatek paměti pro čtení PNG";
    return false;
  }
  volatile bool done = false;
  if (setjmp(png_jmpbuf(png)) == 0) {
    png_set_read_fn(png, &reading, ReadPngBytes);
    // Any size the format allows is read from the header, so that a picture too large is
    // refused with its size rather than as damaged.
    png_set_user_limits(png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
    // A chunk that declares more than the file holds (a text chunk of 2 GB in 141 bytes) is
    // never allocated; the rows are read into fixed stores.
    png_set_chunk_malloc_max(png, kMaxPngChunkBytes);
    png_set_chunk_cache_max(png, kMaxPngChunks);
    png_read_info(png, info);
    out.width = static_cast<int32_t>(png_get_image_width(png, info));
    out.height = static_cast<int32_t>(png_get_image_height(png, info));
    if (headerOnly) {
      done = true;
    } else if (scan != nullptr) {
      done = AcceptScanSize(out.width, out.height, out.error) && ScanPngRows(png, info, *scan, out);
    } else if (AcceptPictureSize(out.width, out.height, f, out.error)) {
      done = ReadPngRows(png, info, f, out);
    }
  } else if (reading.truncated) {
    out.error = CutShortText("PNG", reading.size);
  } else {
    out.error = std::string("Soubor PNG je poškozen (") + reading.fault + ")";
  }
  png_destroy_read_struct(&png, &info, nullptr);
  return done;
}

}  // namespace

bool PngDecoderAvailable() { return true; }

DecodedSize ProbePng(const uint8_t* bytes, size_t size) {
  PngReading reading{bytes, size, 0, false, {}};
  DecodedPicture picture{false, 0, 0, "", {}};
  const bool ok = DecodePng(reading, 1, true, picture);
  return DecodedSize{ok, picture.width, picture.height, picture.error};
}

DecodedPicture LoadPng(const uint8_t* bytes, size_t size, int32_t f) {
  PngReading reading{bytes, size, 0, false, {}};
  DecodedPicture picture{false, 0, 0, "", {}};
  picture.ok = DecodePng(reading, f, false, picture);
  return picture;
}

DecodedPicture ScanPng(const uint8_t* bytes, size_t size, PictureRowVisitor& rows) {
  PngReading reading{bytes, size, 0, false, {}};
  DecodedPicture picture{false, 0, 0, "", {}};
  picture.ok = DecodePng(reading, 1, false, picture, &rows);
  std::vector<uint8_t>().swap(interlacedImage);
  return picture;
}

#else  // built without libpng

bool PngDecoderAvailable() { return false; }

DecodedSize ProbePng(const uint8_t*, size_t) { return DecodedSize{false, 0, 0, "no libpng"}; }

DecodedPicture LoadPng(const uint8_t*, size_t, int32_t) {
  return DecodedPicture{false, 0, 0, "no libpng", {}};
}

DecodedPicture ScanPng(const uint8_t*, size_t, PictureRowVisitor&) {
  return DecodedPicture{false, 0, 0, "no libpng", {}};
}

#endif
