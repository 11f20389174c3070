#include "draw/png_writer.h"

#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <vector>

namespace {

void Append(png_structp png, png_bytep data, size_t length) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data),
                                                         length);
}
void Flush(png_structp) {}

// One row to PNG bytes: RGB, or RGBA with the premultiplication undone.
void PackRow(const uint32_t* in, int width, bool alpha, uint8_t* out) {
  if (!alpha) {
    for (int x = 0; x < width; ++x) {
      const uint32_t p = in[x];
      out[0] = static_cast<uint8_t>(p >> 16);
      out[1] = static_cast<uint8_t>(p >> 8);
      out[2] = static_cast<uint8_t>(p);
      out += 3;
    }
    return;
  }
  for (int x = 0; x < width; ++x) {
    const uint32_t p = in[x];
    const uint32_t a = p >> 24;
    if (a == 0) {
      out[0] = out[1] = out[2] = out[3] = 0;
    } else {
      // As Cairo's own writer does: round to nearest.
      out[0] = static_cast<uint8_t>((((p >> 16) & 0xff) * 255 + a / 2) / a);
      out[1] = static_cast<uint8_t>((((p >> 8) & 0xff) * 255 + a / 2) / a);
      out[2] = static_cast<uint8_t>(((p & 0xff) * 255 + a / 2) / a);
      out[3] = static_cast<uint8_t>(a);
    }
    out += 4;
  }
}

// The libpng calls, apart so that nothing with a destructor lives across the setjmp.
bool Encode(png_structp png, png_infop info, int width, int height, bool alpha,
            const PngRowSource& row, uint8_t* packed) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_compression_level(png, 1);
  png_set_compression_strategy(png, Z_DEFAULT_STRATEGY);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    PackRow(row(y), width, alpha, packed);
    png_write_row(png, packed);
  }
  png_write_end(png, info);
  return true;
}

}  // namespace

std::string EncodePng(int width, int height, bool alpha, const PngRowSource& row) {
  std::string out;
  std::vector<uint8_t> packed(static_cast<size_t>(width) * (alpha ? 4 : 3));
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return {};
  png_infop info = png_create_info_struct(png);
  bool ok = info != nullptr;
  if (ok) {
    png_set_write_fn(png, &out, Append, Flush);
    ok = Encode(png, info, width, height, alpha, row, packed.data());
  }
  png_destroy_write_struct(&png, &info);
  if (!ok) out.clear();
  return out;
}
