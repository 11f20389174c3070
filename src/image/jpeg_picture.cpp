// JPEG from bytes in memory through libjpeg-turbo: grey, RGB and YCbCr become BGR, CMYK and
// YCCK are turned into colours without colour management (an Adobe marker means the stored
// values are inverted, as Adobe's programs write them). A warning about damaged data is a
// fault: no picture with invented rows is converted.
#include "image/jpeg_picture.h"

#if defined(NITOVKA_HAVE_LIBJPEG)

#include <cstdio>
// jpeglib.h needs size_t and FILE declared before it.
#include <jerror.h>
#include <jpeglib.h>

#include <csetjmp>
#include <cstring>

#include "image/bmp_format.h"
#include "image/picture_rows.h"

#if !defined(JCS_EXTENSIONS)
#error "the JPEG decoder needs libjpeg-turbo's BGR output (JCS_EXT_BGR)"
#endif

namespace {

// All the memory libjpeg may take for one picture: the coefficients of the largest picture
// read (2048 x 2048 pixels, four components at full size: 32 MB, for a multi-scan picture) and
// its buffers; beyond it libjpeg reports a fault instead of taking more than the pixels need.
constexpr long kMaxJpegMemory = 64L * 1024 * 1024;
// More scans than any encoder writes; a file with more is refused before it takes long.
constexpr int kMaxJpegScans = 500;

struct JpegFault {
  jpeg_error_mgr manager;  // first, so that the library's pointer is this object's
  std::jmp_buf jump;
  bool tooManyScans;
  char text[JMSG_LENGTH_MAX];
};

[[noreturn]] void JpegErrorExit(j_common_ptr cinfo) {
  auto* fault = reinterpret_cast<JpegFault*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, fault->text);
  std::longjmp(fault->jump, 1);
}

// Warnings (level -1) about damaged data end the reading; the harmless ones and the trace
// messages are passed over.
void JpegMessage(j_common_ptr cinfo, int level) {
  if (level >= 0) return;
  switch (cinfo->err->msg_code) {
    case JWRN_ADOBE_XFORM:
    case JWRN_JFIF_MAJOR:
    case JWRN_BOGUS_ICC:
    case JWRN_EXTRANEOUS_DATA: return;
    default: JpegErrorExit(cinfo);
  }
}

void JpegOutput(j_common_ptr) {}

void JpegProgress(j_common_ptr cinfo) {
  if (!cinfo->is_decompressor) return;
  if (reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > kMaxJpegScans) {
    auto* fault = reinterpret_cast<JpegFault*>(cinfo->err);
    fault->tooManyScans = true;
    std::longjmp(fault->jump, 1);
  }
}

// a × b / 255, rounded.
inline uint8_t Scaled(uint32_t a, uint32_t b) { return static_cast<uint8_t>((a * b + 127) / 255); }

// CMYK (inverted or plain) of the decoded row to the BMP row.
void CmykToBgr(int32_t width, bool inverted) {
  const uint8_t* in = RowBuffers.decoded;
  uint8_t* out = RowBuffers.bgr;
  for (int32_t x = 0; x < width; ++x, in += 4, out += 3) {
    // The share of light each ink lets through.
    const uint32_t c = inverted ? in[0] : 255u - in[0];
    const uint32_t m = inverted ? in[1] : 255u - in[1];
    const uint32_t y = inverted ? in[2] : 255u - in[2];
    const uint32_t k = inverted ? in[3] : 255u - in[3];
    out[0] = Scaled(y, k);
    out[1] = Scaled(m, k);
    out[2] = Scaled(c, k);
  }
}

// Starts decompressing the rows after the header, in BGR or, for a CMYK or YCCK picture, in
// CMYK (true); a fault long-jumps out of here to DecodeJpeg.
bool StartJpegRows(jpeg_decompress_struct& cinfo, const DecodedPicture& out) {
  const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
  cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGR;
  jpeg_start_decompress(&cinfo);
  if (static_cast<int32_t>(cinfo.output_width) != out.width ||
      static_cast<int32_t>(cinfo.output_height) != out.height ||
      cinfo.output_components != (cmyk ? 4 : 3)) {
    ERREXIT(&cinfo, JERR_CONVERSION_NOTIMPL);
  }
  return cmyk;
}

// The rows after the header into the Raster; a fault long-jumps out as above.
bool ReadJpegRows(jpeg_decompress_struct& cinfo, int32_t f, DecodedPicture& out) {
  const bool cmyk = StartJpegRows(cinfo, out);
  const int32_t width = out.width;
  const int32_t height = out.height;
  RowPlacement plan = PlanRows(width, height, f, false);
  std::memset(RowBuffers.bgr, 0, sizeof RowBuffers.bgr);  // the padding
  while (cinfo.output_scanline < cinfo.output_height) {
    const int32_t k = RasterRowOf(plan, static_cast<int32_t>(cinfo.output_scanline));
    JSAMPROW row = cmyk                 ? RowBuffers.decoded
                   : (k >= 0 && f == 1) ? reinterpret_cast<JSAMPROW>(Raster[k])
                                        : RowBuffers.bgr;
    if (jpeg_read_scanlines(&cinfo, &row, 1) != 1) ERREXIT(&cinfo, JERR_INPUT_EOF);
    if (k < 0) continue;
    if (cmyk) CmykToBgr(width, cinfo.saw_Adobe_marker);
    if (cmyk || f != 1) {
      PlaceRow(plan, k, RowBuffers.bgr, nullptr);
    } else {
      ZeroPadding(plan, k);
    }
  }
  jpeg_finish_decompress(&cinfo);
  out.header = PlainBmpHeader(width, height);
  return true;
}

// Every row at the picture's own size to `visitor`; a fault long-jumps out as above.
bool ScanJpegRows(jpeg_decompress_struct& cinfo, PictureRowVisitor& visitor, DecodedPicture& out) {
  const bool cmyk = StartJpegRows(cinfo, out);
  visitor.Begin(out.width, out.height);
  while (cinfo.output_scanline < cinfo.output_height) {
    const int32_t y = static_cast<int32_t>(cinfo.output_scanline);
    JSAMPROW row = cmyk ? RowBuffers.decoded : RowBuffers.bgr;
    if (jpeg_read_scanlines(&cinfo, &row, 1) != 1) ERREXIT(&cinfo, JERR_INPUT_EOF);
    if (cmyk) CmykToBgr(out.width, cinfo.saw_Adobe_marker);
    visitor.Row(y, RowBuffers.bgr, nullptr);
  }
  jpeg_finish_decompress(&cinfo);
  return true;
}

// Reads the header and, unless `headerOnly`, the picture (into the Raster, or with `scan` to
// it); the only frame that libjpeg jumps to.
bool DecodeJpeg(const uint8_t* bytes, size_t size, int32_t f, bool headerOnly, DecodedPicture& out,
                PictureRowVisitor* scan = nullptr) {
  jpeg_decompress_struct cinfo{};
  JpegFault fault{};
  cinfo.err = jpeg_std_error(&fault.manager);
  fault.manager.error_exit = JpegErrorExit;
  fault.manager.emit_message = JpegMessage;
  fault.manager.output_message = JpegOutput;
  jpeg_progress_mgr progress{};
  progress.progress_monitor = JpegProgress;
  volatile bool done = false;
  if (setjmp(fault.jump) == 0) {
    jpeg_create_decompress(&cinfo);
    cinfo.mem->max_memory_to_use = kMaxJpegMemory;
    cinfo.progress = &progress;
    jpeg_mem_src(&cinfo, bytes, static_cast<unsigned long>(size));
    jpeg_read_header(&cinfo, TRUE);
    out.width = static_cast<int32_t>(cinfo.image_width);
    out.height = static_cast<int32_t>(cinfo.image_height);
    if (headerOnly) {
      done = true;
    } else if (scan != nullptr) {
      done = AcceptScanSize(out.width, out.height, out.error) && ScanJpegRows(cinfo, *scan, out);
    } else if (AcceptPictureSize(out.width, out.height, f, out.error)) {
      done = ReadJpegRows(cinfo, f, out);
    }
  } else if (fault.tooManyScans) {
    out.error =
        "Soubor JPEG je poškozen (víc než " + std::to_string(kMaxJpegScans) + " průchodů obrazu)";
  } else if (fault.manager.msg_code == JWRN_JPEG_EOF || fault.manager.msg_code == JERR_INPUT_EOF ||
             fault.manager.msg_code == JERR_INPUT_EMPTY) {
    out.error = CutShortText("JPEG", size);
  } else if (fault.manager.msg_code == JERR_NO_BACKING_STORE ||
             fault.manager.msg_code == JERR_OUT_OF_MEMORY) {
    out.error = "Soubor JPEG je příliš velký pro čtení (potřeboval by víc než " +
                std::to_string(kMaxJpegMemory >> 20) + " MB paměti)";
  } else {
    out.error = std::string("Soubor JPEG je poškozen (") + fault.text + ")";
  }
  jpeg_destroy_decompress(&cinfo);
  return done;
}

}  // namespace

bool JpegDecoderAvailable() { return true; }

DecodedSize ProbeJpeg(const uint8_t* bytes, size_t size) {
  DecodedPicture picture{false, 0, 0, "", {}};
  const bool ok = DecodeJpeg(bytes, size, 1, true, picture);
  return DecodedSize{ok, picture.width, picture.height, picture.error};
}

DecodedPicture LoadJpeg(const uint8_t* bytes, size_t size, int32_t f) {
  DecodedPicture picture{false, 0, 0, "", {}};
  picture.ok = DecodeJpeg(bytes, size, f, false, picture);
  return picture;
}

DecodedPicture ScanJpeg(const uint8_t* bytes, size_t size, PictureRowVisitor& rows) {
  DecodedPicture picture{false, 0, 0, "", {}};
  picture.ok = DecodeJpeg(bytes, size, 1, false, picture, &rows);
  return picture;
}

#else  // built without libjpeg

bool JpegDecoderAvailable() { return false; }

DecodedSize ProbeJpeg(const uint8_t*, size_t) { return DecodedSize{false, 0, 0, "no libjpeg"}; }

DecodedPicture LoadJpeg(const uint8_t*, size_t, int32_t) {
  return DecodedPicture{false, 0, 0, "no libjpeg", {}};
}

DecodedPicture ScanJpeg(const uint8_t*, size_t, PictureRowVisitor&) {
  return DecodedPicture{false, 0, 0, "no libjpeg", {}};
}

#endif
