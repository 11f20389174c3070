/*
 * Encodes pictures to PNG and JPEG byte vectors and decodes them again, all in memory. The PNG
 * writers pass a body to WritePng, which owns the libpng structs, collects the output and finishes
 * the file. Library errors become C++ exceptions, and each catch block releases the library's
 * state before passing the exception on. Each half is compiled only when its library is available.
 */
#include "support/picture_files.h"

#include <cstdio>
#include <cstring>
#include <stdexcept>

#if defined(NITOVKA_HAVE_LIBPNG)
#include <png.h>
#endif
#if defined(NITOVKA_HAVE_LIBJPEG)
#include <jpeglib.h>
#endif

#if defined(NITOVKA_HAVE_LIBPNG)

namespace {

// libpng delivers the file in pieces; each is appended to the vector that WritePng registered as
// the io pointer.
void AppendBytes(png_structp png, png_bytep data, size_t size) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + size);
}

void NoFlush(png_structp) {}

// libpng requires that its error handler never returns. Throwing meets that and carries the
// message to the catch blocks that free the structs.
[[noreturn]] void ThrowPngError(png_structp, png_const_charp message) {
  throw std::runtime_error(std::string("libpng: ") + message);
}

void IgnoreWarning(png_structp, png_const_charp) {}

// Samples of one row packed as the file stores them.
std::vector<uint8_t> PackRow(const PngPicture& p, int y) {
  const int channels = PngChannels(p.colourType);
  const size_t samples = static_cast<size_t>(p.width) * channels;
  // Rounds up to whole bytes: 9 samples of 1 bit need (9 + 7) / 8 = 2 bytes. The zero fill matters
  // because small samples are ORed in below.
  std::vector<uint8_t> row((samples * p.bitDepth + 7) / 8, 0);
  for (size_t i = 0; i < samples; ++i) {
    const uint16_t v = p.samples[static_cast<size_t>(y) * samples + i];
    if (p.bitDepth == 16) {
      // PNG stores 16-bit samples high byte first, so 0x1234 becomes 0x12, 0x34.
      row[2 * i] = static_cast<uint8_t>(v >> 8);
      row[2 * i + 1] = static_cast<uint8_t>(v);
    } else if (p.bitDepth == 8) {
      row[i] = static_cast<uint8_t>(v);
    } else {
      const size_t bit = i * p.bitDepth;
      // The leftmost sample takes the highest bits. At depth 2, sample 1 starts at bit 2 and is
      // shifted by 8 - 2 - 2 = 4. A value too large for the depth would spill into its left
      // neighbour.
      row[bit / 8] |= static_cast<uint8_t>(v << (8 - p.bitDepth - bit % 8));
    }
  }
  return row;
}

// A PNG written to memory by `body`, with libpng's faults thrown.
std::vector<uint8_t> WritePng(const std::function<void(png_structp, png_infop)>& body) {
  std::vector<uint8_t> out;
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, ThrowPngError, IgnoreWarning);
  png_infop info = png_create_info_struct(png);
  try {
    png_set_write_fn(png, &out, AppendBytes, NoFlush);
    // The body must write the header chunks and all rows, because png_write_end follows directly.
    body(png, info);
    png_write_end(png, nullptr);
  } catch (...) {
    png_destroy_write_struct(&png, &info);
    throw;
  }
  png_destroy_write_struct(&png, &info);
  return out;
}

}  // namespace

void ReadPngMemory(png_struct_def* png, unsigned char* out, size_t count) {
  auto* input = static_cast<PngMemoryInput*>(png_get_io_ptr(png));
  // Comparing with the bytes left, rather than adding count to at, cannot overflow, since at never
  // passes the size. png_error does not return, so a short file never reaches the copy.
  if (count > input->bytes->size() - input->at) png_error(png, "read past the end");
  std::memcpy(out, input->bytes->data() + input->at, count);
  input->at += count;
}

int PngChannels(int colourType) {
  switch (colourType) {
    case PNG_COLOR_TYPE_GRAY:
    case PNG_COLOR_TYPE_PALETTE: return 1;
    case PNG_COLOR_TYPE_GRAY_ALPHA: return 2;
    case PNG_COLOR_TYPE_RGB: return 3;
    // Covers RGB with alpha, and also any value that is not a known colour type.
    default: return 4;
  }
}

std::vector<uint8_t> EncodePng(const PngPicture& p) {
  return WritePng([&](png_structp png, png_infop info) {
    png_set_IHDR(png, info, static_cast<png_uint_32>(p.width), static_cast<png_uint_32>(p.height),
                 p.bitDepth, p.colourType, p.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (p.colourType == PNG_COLOR_TYPE_PALETTE) {
      std::vector<png_color> entries;
      for (Pixel c : p.palette) entries.push_back(png_color{c.red, c.green, c.blue});
      png_set_PLTE(png, info, entries.data(), static_cast<int>(entries.size()));
      if (!p.paletteAlpha.empty()) {
        // The alpha list may be shorter than the palette; PNG treats the remaining entries as
        // opaque.
        png_set_tRNS(png, info, p.paletteAlpha.data(), static_cast<int>(p.paletteAlpha.size()),
                     nullptr);
      }
    } else if (p.transparentColour) {
      png_color_16 colour{};
      colour.red = p.transparentRed;
      colour.green = p.transparentGreen;
      colour.blue = p.transparentBlue;
      // A grey picture keeps its transparent value in transparentRed, so it is copied to gray too;
      // libpng uses the fields that fit the colour type.
      colour.gray = p.transparentRed;
      png_set_tRNS(png, info, nullptr, 0, &colour);
    }
    // A gamma that would change the pixels if it were applied.
    png_set_gAMA(png, info, 1.0);
    // Writes the chunks that precede the pixels, so palette, transparency and gamma must be set
    // before this call.
    png_write_info(png, info);
    // With Adam7 this returns 7, and libpng then expects every full row in each pass, picking out
    // the pixels it needs. That is why the rows are packed once and kept.
    const int passes = p.interlaced ? png_set_interlace_handling(png) : 1;
    std::vector<std::vector<uint8_t>> rows;
    for (int y = 0; y < p.height; ++y) rows.push_back(PackRow(p, y));
    for (int pass = 0; pass < passes; ++pass) {
      for (int y = 0; y < p.height; ++y) png_write_row(png, rows[y].data());
    }
  });
}

std::vector<uint8_t> EncodeRgbPngByRows(int width, int height,
                                        const std::function<void(int y, uint8_t* rgb)>& row) {
  return WritePng([&](png_structp png, png_infop info) {
    png_set_compression_level(png, 1);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * 3);
    for (int y = 0; y < height; ++y) {
      // One buffer serves all rows, so the callback must fill all width * 3 bytes or values from
      // the previous row remain.
      row(y, rgb.data());
      png_write_row(png, rgb.data());
    }
  });
}

RgbaPicture ReadPngPlainly(const std::vector<uint8_t>& file) {
  png_structp png =
      png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, ThrowPngError, IgnoreWarning);
  png_infop info = png_create_info_struct(png);
  RgbaPicture picture;
  try {
    PngMemoryInput input{&file, 0};
    png_set_read_fn(png, &input, ReadPngMemory);
    // After these transforms every pixel has 3 or 4 channels of 8 bits: palettes and greys become
    // RGB, and a tRNS chunk becomes alpha.
    png_read_png(png, info,
                 PNG_TRANSFORM_EXPAND | PNG_TRANSFORM_SCALE_16 | PNG_TRANSFORM_GRAY_TO_RGB,
                 nullptr);
    picture.width = static_cast<int>(png_get_image_width(png, info));
    picture.height = static_cast<int>(png_get_image_height(png, info));
    const int channels = png_get_channels(png, info);
    png_bytepp rows = png_get_rows(png, info);
    picture.rgba.resize(static_cast<size_t>(picture.width) * picture.height * 4);
    for (int y = 0; y < picture.height; ++y) {
      for (int x = 0; x < picture.width; ++x) {
        uint8_t* out = &picture.rgba[(static_cast<size_t>(y) * picture.width + x) * 4];
        const uint8_t* in = rows[y] + x * channels;
        out[0] = in[0];
        out[1] = in[1];
        out[2] = in[2];
        out[3] = channels == 4 ? in[3] : 255;
      }
    }
  } catch (...) {
    png_destroy_read_struct(&png, &info, nullptr);
    throw;
  }
  // This also frees the rows libpng allocated, so the pixels are copied out beforehand.
  png_destroy_read_struct(&png, &info, nullptr);
  return picture;
}

#endif  // NITOVKA_HAVE_LIBPNG

#if defined(NITOVKA_HAVE_LIBJPEG)

namespace {

// libjpeg's error_exit must not return either; the message is formatted first, while cinfo still
// holds its details.
[[noreturn]] void ThrowJpegError(j_common_ptr cinfo) {
  char text[JMSG_LENGTH_MAX];
  (*cinfo->err->format_message)(cinfo, text);
  throw std::runtime_error(std::string("libjpeg: ") + text);
}

}  // namespace

std::vector<uint8_t> EncodeJpeg(int width, int height, int components,
                                const std::vector<uint8_t>& samples, int quality, bool adobeMarker,
                                bool progressive, bool ycck) {
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr errors{};
  // The error manager must be in place before jpeg_create_compress, which can already report
  // errors through it.
  cinfo.err = jpeg_std_error(&errors);
  errors.error_exit = ThrowJpegError;
  // A null buffer and zero size make jpeg_mem_dest allocate its own memory. It remains the
  // caller's to free, as jpeg_destroy_compress does not release it.
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  std::vector<uint8_t> out;
  try {
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = components;
    cinfo.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 3 ? JCS_RGB : JCS_CMYK;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    // Must follow jpeg_set_defaults, which chooses the stored colour space from in_color_space and
    // would undo this choice. The marker flag comes last because setting the colour space changes
    // it as well.
    if (components == 4 && ycck) jpeg_set_colorspace(&cinfo, JCS_YCCK);
    if (components == 4) cinfo.write_Adobe_marker = adobeMarker || ycck ? TRUE : FALSE;
    if (progressive) jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
      // libjpeg advances next_scanline with each row written, which moves the pointer and ends the
      // loop. The cast is needed because its interface takes non-const rows.
      JSAMPROW row = const_cast<JSAMPROW>(
          &samples[static_cast<size_t>(cinfo.next_scanline) * width * components]);
      jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    // The buffer may be replaced as it grows, so pointer and size are final only after
    // jpeg_finish_compress.
    out.assign(buffer, buffer + size);
  } catch (...) {
    jpeg_destroy_compress(&cinfo);
    free(buffer);
    throw;
  }
  jpeg_destroy_compress(&cinfo);
  free(buffer);
  return out;
}

std::vector<uint8_t> ReadJpegPlainly(const std::vector<uint8_t>& file, int& width, int& height,
                                     int& components) {
  jpeg_decompress_struct cinfo{};
  jpeg_error_mgr errors{};
  cinfo.err = jpeg_std_error(&errors);
  errors.error_exit = ThrowJpegError;
  std::vector<uint8_t> samples;
  try {
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, file.data(), static_cast<unsigned long>(file.size()));
    jpeg_read_header(&cinfo, TRUE);
    jpeg_start_decompress(&cinfo);
    // The output sizes are settled once decompression has started. The caller's variables are set
    // here, so they may be changed even if a later row throws.
    width = static_cast<int>(cinfo.output_width);
    height = static_cast<int>(cinfo.output_height);
    components = cinfo.output_components;
    samples.resize(static_cast<size_t>(width) * height * components);
    while (cinfo.output_scanline < cinfo.output_height) {
      JSAMPROW row = &samples[static_cast<size_t>(cinfo.output_scanline) * width * components];
      jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
  } catch (...) {
    jpeg_destroy_decompress(&cinfo);
    throw;
  }
  jpeg_destroy_decompress(&cinfo);
  return samples;
}

#endif  // NITOVKA_HAVE_LIBJPEG
