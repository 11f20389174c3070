// Reading the viewer's pictures back for tests: PNG through Cairo's own reader, designs built
// from records, scratch folders, and programs run for their standard output.
#pragma once

#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "design/design.h"
#include "design/formats/dst_design.h"
#include "design/thread_colours.h"

// A decoded picture; At gives straight (not premultiplied) colour and alpha.
class PngProbe {
 public:
  explicit PngProbe(const std::string& png) : png_(png) {
    surface_ = cairo_image_surface_create_from_png_stream(Read, this);
    ok_ = cairo_surface_status(surface_) == CAIRO_STATUS_SUCCESS;
  }
  ~PngProbe() { cairo_surface_destroy(surface_); }
  PngProbe(const PngProbe&) = delete;
  PngProbe& operator=(const PngProbe&) = delete;

  bool ok() const { return ok_; }
  int width() const { return ok_ ? cairo_image_surface_get_width(surface_) : 0; }
  int height() const { return ok_ ? cairo_image_surface_get_height(surface_) : 0; }
  bool hasAlpha() const { return cairo_image_surface_get_format(surface_) == CAIRO_FORMAT_ARGB32; }

  struct Colour {
    int r, g, b, a;
  };
  Colour At(int x, int y) const {
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    uint32_t p = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride)[x];
    int a = hasAlpha() ? static_cast<int>(p >> 24) : 255;
    auto straight = [&](int c) { return a == 0 ? 0 : (c * 255 + a / 2) / a; };
    return {straight((p >> 16) & 0xff), straight((p >> 8) & 0xff), straight(p & 0xff), a};
  }

 private:
  static cairo_status_t Read(void* closure, unsigned char* data, unsigned int length) {
    auto* self = static_cast<PngProbe*>(closure);
    if (self->at_ + length > self->png_.size()) return CAIRO_STATUS_READ_ERROR;
    self->png_.copy(reinterpret_cast<char*>(data), length, self->at_);
    self->at_ += length;
    return CAIRO_STATUS_SUCCESS;
  }
  std::string png_;
  size_t at_ = 0;
  cairo_surface_t* surface_ = nullptr;
  bool ok_ = false;
};

// Largest difference of one channel between a pixel and a colour.
inline int Distance(PngProbe::Colour c, ThreadColour t) {
  int d = std::abs(c.r - t.r);
  d = std::max(d, std::abs(c.g - t.g));
  return std::max(d, std::abs(c.b - t.b));
}

// Records of a design written by hand: stitches, jumps and colour changes by displacement.
inline DstRecord Rec(RecordKind kind, int dx = 0, int dy = 0) {
  DstRecord r;
  r.kind = kind;
  r.dx = dx;
  r.dy = dy;
  r.jump = kind == RecordKind::Jump || kind == RecordKind::ColourChange || kind == RecordKind::End;
  r.stop = kind == RecordKind::ColourChange || kind == RecordKind::Other;
  r.end = kind == RecordKind::End;
  return r;
}
inline DstRecord St(int dx, int dy) { return Rec(RecordKind::Stitch, dx, dy); }
inline DstRecord Jm(int dx, int dy) { return Rec(RecordKind::Jump, dx, dy); }
inline DstRecord Cc() { return Rec(RecordKind::ColourChange); }

// A whole design from its records, as read from a DST file; the end record is added. The
// colours are the fixed palette's until Coloured gives them.
inline Design DesignOf(std::vector<DstRecord> records, const std::string& name = "TEST") {
  DstDesign d;
  d.ok = true;
  d.fields.push_back({"LA", name});
  records.push_back(Rec(RecordKind::End));
  d.records = std::move(records);
  d.positions = NeedlePath(d.records);
  d.hasEnd = true;
  return DesignFromDst(d, {});
}

// The design with the colours of a colour list (the palette past its end).
inline Design Coloured(Design design, const std::vector<ThreadColour>& colours) {
  SetListedColours(design, colours);
  return design;
}

// Standard output of a shell command, and whether it exited with 0.
struct CommandOutput {
  bool ok = false;
  std::string out;
};
inline CommandOutput RunCommand(const std::string& command) {
  CommandOutput result;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return result;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) result.out.append(buffer, n);
  result.ok = pclose(pipe) == 0;
  return result;
}
// A fresh folder under the system's temporary folder, removed with its files at the end.
class ScratchDir {
 public:
  ScratchDir() {
    std::string name = (std::filesystem::temp_directory_path() / "nitovka-draw-XXXXXX").string();
    if (mkdtemp(name.data()) != nullptr) path_ = name;
  }
  ~ScratchDir() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

inline void WriteText(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}
inline std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline bool HaveProgram(const std::string& name) {
  return RunCommand("command -v " + name + " >/dev/null 2>&1").ok;
}
