#include "draw/png_writer.h"

#include <libdeflate.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>

namespace {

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

void AppendUint32(std::string& out, uint32_t v) {
  const char bytes[4] = {static_cast<char>(v >> 24), static_cast<char>(v >> 16),
                         static_cast<char>(v >> 8), static_cast<char>(v)};
  out.append(bytes, 4);
}

// A chunk: its length, type, data and the CRC of type and data, numbers big-endian.
void AppendChunk(std::string& out, const char type[4], const uint8_t* data, size_t size) {
  AppendUint32(out, static_cast<uint32_t>(size));
  const size_t from = out.size();
  out.append(type, 4);
  if (size > 0) out.append(reinterpret_cast<const char*>(data), size);
  AppendUint32(out, static_cast<uint32_t>(libdeflate_crc32(0, out.data() + from, size + 4)));
}

// Left uninitialised: the pages of the output's bound that stay unused are never touched.
std::unique_ptr<uint8_t[]> Buffer(size_t size) {
  return std::unique_ptr<uint8_t[]>(new (std::nothrow) uint8_t[size]);
}

}  // namespace

std::string EncodePng(int width, int height, bool alpha, const PngRowSource& row, double pxPerMm) {
  // Each scanline: filter type 0 (none), then the row's bytes.
  const size_t stride = 1 + static_cast<size_t>(width) * (alpha ? 4 : 3);
  const size_t rawSize = stride * static_cast<size_t>(height);
  std::unique_ptr<uint8_t[]> raw = Buffer(rawSize);
  if (raw == nullptr) return {};
  for (int y = 0; y < height; ++y) {
    uint8_t* line = raw.get() + stride * static_cast<size_t>(y);
    line[0] = 0;
    PackRow(row(y), width, alpha, line + 1);
  }

  libdeflate_compressor* compressor = libdeflate_alloc_compressor(1);
  if (compressor == nullptr) return {};
  const size_t bound = libdeflate_zlib_compress_bound(compressor, rawSize);
  std::unique_ptr<uint8_t[]> packed = Buffer(bound);
  const size_t packedSize =
      packed == nullptr
          ? 0
          : libdeflate_zlib_compress(compressor, raw.get(), rawSize, packed.get(), bound);
  libdeflate_free_compressor(compressor);
  raw.reset();
  if (packedSize == 0) return {};

  // The image data in chunks of at most 1 MiB, as decoders read them best.
  constexpr size_t kIdatBytes = size_t{1} << 20;
  std::string out;
  out.reserve(packedSize + (packedSize / kIdatBytes + 4) * 12 + 33);
  out.append("\x89PNG\r\n\x1a\n", 8);
  uint8_t header[13] = {};
  for (int i = 0; i < 4; ++i) {
    header[i] = static_cast<uint8_t>(static_cast<uint32_t>(width) >> (24 - 8 * i));
    header[4 + i] = static_cast<uint8_t>(static_cast<uint32_t>(height) >> (24 - 8 * i));
  }
  header[8] = 8;              // bits per sample
  header[9] = alpha ? 6 : 2;  // RGBA or RGB; compression, filter and interlace methods 0
  AppendChunk(out, "IHDR", header, sizeof header);
  if (pxPerMm > 0) {
    // Pixels per metre each way, then unit 1: the metre.
    const auto perMetre = static_cast<uint32_t>(std::lround(pxPerMm * 1000));
    uint8_t phys[9] = {};
    for (int i = 0; i < 4; ++i) {
      phys[i] = phys[4 + i] = static_cast<uint8_t>(perMetre >> (24 - 8 * i));
    }
    phys[8] = 1;
    AppendChunk(out, "pHYs", phys, sizeof phys);
  }
  for (size_t at = 0; at < packedSize; at += kIdatBytes) {
    AppendChunk(out, "IDAT", packed.get() + at, std::min(kIdatBytes, packedSize - at));
  }
  AppendChunk(out, "IEND", nullptr, 0);
  return out;
}
