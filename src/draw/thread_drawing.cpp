#include "draw/thread_drawing.h"

#include <cairo-svg.h>
#include <cairo.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "draw/design_painter.h"
#include "draw/drawing_rules.h"
#include "draw/png_writer.h"
#include "draw/stitch_sprites.h"

namespace {

constexpr int kBandRows = 64;
// Streamed, how many bands the drawing may run ahead of the reader.
constexpr int kBandsAhead = 16;

DrawFrame PictureFrame(const DstBounds& b, const DrawOptions& o) {
  DrawFrame f;
  f.k = o.scale / 10;
  f.ox = o.marginMm * o.scale - b.minX * f.k;
  f.oy = o.marginMm * o.scale + b.maxY * f.k;
  return f;
}

double JumpWidth(const DrawOptions& o) { return std::max(1.0, kJumpWidthMm * o.scale); }
bool OnDarkFabric(const DrawOptions& o) { return !o.transparentFabric && IsDarkFabric(o.fabric); }
double CrossArm(const DrawOptions& o) { return std::max(kCrossArmMinPx, kCrossArmMm * o.scale); }
double CrossLine(const DrawOptions& o) { return std::max(1.0, kCrossLineMm * o.scale); }

// The whole drawing in px: fabric, stitches, jumps when asked, the origin cross. The vector
// outputs draw this; the raster draws the same per band.
void PaintPicture(cairo_t* cr, const DstDesign& design, const std::vector<ThreadColour>& colours,
                  const DrawOptions& o, PictureSize size) {
  if (!o.transparentFabric) {
    SetSourceColour(cr, o.fabric);
    cairo_rectangle(cr, 0, 0, size.width, size.height);
    cairo_fill(cr);
  }
  const DrawFrame frame = PictureFrame(BoundsOf(design.positions), o);
  PaintStitches(cr, design, colours, frame, o.threadMm * o.scale);
  if (o.jumps) PaintJumps(cr, design, frame, JumpWidth(o), OnDarkFabric(o));
  PaintOriginCross(cr, frame.ox, frame.oy, CrossArm(o), CrossLine(o));
}

bool Drawable(PictureSize size) {
  return size.width > 0 && size.height > 0 && size.width <= kMaxPictureSide &&
         size.height <= kMaxPictureSide;
}

// Draws the picture band by band on worker threads, top bands first, and hands out rows as
// soon as their band is done, so that the PNG encoder copies them while the rest is drawn.
// Kept whole, the picture is one block of rows; streamed, each band has its own, freed once
// the reader has moved past it, and the drawing waits when it is kBandsAhead bands ahead, so
// that the whole picture is never held at once.
enum class BandPixels { Kept, Streamed };

class BandedPicture {
 public:
  BandedPicture(const DstDesign& design, const std::vector<ThreadColour>& colours,
                const DrawOptions& options, int bandRows, StitchMethod method, BandPixels keep)
      : design_(design),
        options_(options),
        frame_(PictureFrame(BoundsOf(design.positions), options)),
        size_(PictureSizeOf(BoundsOf(design.positions), options)),
        bandRows_(std::clamp(bandRows, 1, std::max(1, size_.height))),
        bands_((size_.height + bandRows_ - 1) / bandRows_),
        keep_(keep),
        pixels_(keep == BandPixels::Kept
                    ? new uint32_t[static_cast<size_t>(size_.width) * size_.height]
                    : nullptr),
        bandPixels_(keep == BandPixels::Kept ? 0 : bands_),
        stitches_(bands_),
        jumps_(bands_),
        done_(bands_, false),
        colours_(colours),
        method_(method),
        format_(options.transparentFabric ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24) {
    for (size_t b = 0; b < BlockCount(design); ++b) {
      const ThreadShades shades = ShadesOf(BlockColour(colours, b));
      for (ThreadColour c : {shades.edge, shades.middle}) {
        fills_.push_back(StitchSprites::FillPixel(format_, c.r / 255.0, c.g / 255.0, c.b / 255.0));
      }
    }
    Sort();
  }
  ~BandedPicture() { Finish(); }
  BandedPicture(const BandedPicture&) = delete;
  BandedPicture& operator=(const BandedPicture&) = delete;

  void Start(int threads) {
    for (int i = 0; i < std::max(1, threads); ++i) workers_.emplace_back([this] { Work(); });
  }
  // Row y, once its band is drawn. Streamed, the bands above y's are freed: rows are read
  // from the top.
  const uint32_t* Row(int y) {
    const int band = y / bandRows_;
    std::unique_lock<std::mutex> lock(mutex_);
    ready_.wait(lock, [&] { return static_cast<bool>(done_[band]); });
    if (keep_ == BandPixels::Streamed && freedBands_ < band) {
      for (; freedBands_ < band; ++freedBands_) bandPixels_[freedBands_].reset();
      room_.notify_all();
    }
    return BandRows(band) + static_cast<size_t>(y - band * bandRows_) * size_.width;
  }
  // Waits for the rest to be drawn, no longer held back by a reader.
  void Finish() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      readerDone_ = true;
    }
    room_.notify_all();
    for (std::thread& t : workers_) t.join();
    workers_.clear();
  }
  PictureSize size() const { return size_; }
  // The whole picture, once Finish has returned. Requires: BandPixels::Kept.
  std::unique_ptr<uint32_t[]> TakePixels() { return std::move(pixels_); }

 private:
  struct Segment {
    uint32_t record;
    uint32_t block;
  };

  // Each stitch and drawn jump goes to every band its stroke can reach, in record order.
  void Sort() {
    const double threadReach = options_.threadMm * options_.scale / 2 + 2;
    const double jumpReach = JumpWidth(options_) / 2 + 2;
    uint32_t block = 0;
    const size_t n = std::min(design_.records.size(), design_.positions.size());
    for (size_t i = 0; i < n; ++i) {
      const RecordKind kind = design_.records[i].kind;
      const bool stitch = IsStitchKind(kind);
      const bool jump = options_.jumps && IsDrawnJump(design_, i);
      if (stitch || jump) {
        const int fromY = i == 0 ? 0 : design_.positions[i - 1].y;
        const double y0 = frame_.Y(fromY), y1 = frame_.Y(design_.positions[i].y);
        const double reach = stitch ? threadReach : jumpReach;
        const int first =
            std::max(0, static_cast<int>(std::floor((std::min(y0, y1) - reach) / bandRows_)));
        const int last = std::min(
            bands_ - 1, static_cast<int>(std::floor((std::max(y0, y1) + reach) / bandRows_)));
        for (int b = first; b <= last; ++b) {
          (stitch ? stitches_ : jumps_)[b].push_back({static_cast<uint32_t>(i), block});
        }
      }
      if (kind == RecordKind::ColourChange) ++block;
    }
  }

  void Work() {
    StitchSprites sprites(options_.threadMm * options_.scale,
                          options_.threadMm * options_.scale * kMiddleWidth);
    for (int band = next_++; band < bands_; band = next_++) {
      if (keep_ == BandPixels::Streamed) {
        {
          std::unique_lock<std::mutex> lock(mutex_);
          room_.wait(lock, [&] { return readerDone_ || band < freedBands_ + kBandsAhead; });
        }
        const int rows = std::min(bandRows_, size_.height - band * bandRows_);
        bandPixels_[band] =
            std::make_unique_for_overwrite<uint32_t[]>(static_cast<size_t>(rows) * size_.width);
      }
      Draw(band, sprites);
      {
        std::lock_guard<std::mutex> lock(mutex_);
        done_[band] = true;
      }
      ready_.notify_all();
    }
  }

  uint32_t* BandRows(int band) {
    return keep_ == BandPixels::Kept
               ? pixels_.get() + static_cast<size_t>(band) * bandRows_ * size_.width
               : bandPixels_[band].get();
  }

  void Draw(int band, StitchSprites& sprites) {
    const int top = band * bandRows_;
    const int rows = std::min(bandRows_, size_.height - top);
    uint32_t* rowsAt = BandRows(band);
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(rowsAt), format_, size_.width, rows, size_.width * 4);
    cairo_t* cr = cairo_create(surface);
    DrawFrame frame = frame_;
    frame.shiftY = top;
    if (options_.transparentFabric) {
      std::fill_n(rowsAt, static_cast<size_t>(rows) * size_.width, 0u);
      cairo_surface_mark_dirty(surface);
    } else {
      SetSourceColour(cr, options_.fabric);
      cairo_rectangle(cr, 0, 0 - frame.shiftY, size_.width, size_.height);
      cairo_fill(cr);
    }
    // Each band its own sources: shared ones would have their reference counts bounce
    // between the threads' caches.
    const ThreadPens pens(colours_, fills_.size() / 2);
    const double width = options_.threadMm * options_.scale;
    // Cairo and the masks take turns on the band's pixels: Cairo's work is flushed before the
    // masks read them, and Cairo told of the masks' work before it draws again.
    bool cairoDrew = true, masksDrew = false;
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (const Segment& s : stitches_[band]) {
      const DstPoint from = s.record == 0 ? DstPoint{0, 0} : design_.positions[s.record - 1];
      const DstPoint to = design_.positions[s.record];
      if (method_ == StitchMethod::Sprites) {
        if (cairoDrew) cairo_surface_flush(surface);
        cairoDrew = false;
        if (sprites.Draw(rowsAt, size_.width, top, rows, frame_.X(from.x), frame_.Y(from.y),
                         frame_.X(to.x), frame_.Y(to.y), fills_[2 * s.block],
                         fills_[2 * s.block + 1])) {
          masksDrew = true;
          continue;
        }
      }
      if (masksDrew) cairo_surface_mark_dirty(surface);
      masksDrew = false;
      StrokeStitch(cr, pens, s.block, frame.X(from.x), frame.Y(from.y), frame.X(to.x),
                   frame.Y(to.y), width);
      cairoDrew = true;
    }
    if (masksDrew) cairo_surface_mark_dirty(surface);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    if (options_.jumps) {
      BeginJumps(cr, JumpWidth(options_), OnDarkFabric(options_));
      for (const Segment& s : jumps_[band]) {
        const DstPoint from = s.record == 0 ? DstPoint{0, 0} : design_.positions[s.record - 1];
        const DstPoint to = design_.positions[s.record];
        StrokeJump(cr, frame.X(from.x), frame.Y(from.y), frame.X(to.x), frame.Y(to.y));
      }
      cairo_restore(cr);
    }
    PaintOriginCross(cr, frame.ox, frame.oy - frame.shiftY, CrossArm(options_),
                     CrossLine(options_));
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    cairo_surface_destroy(surface);
  }

  const DstDesign& design_;
  const DrawOptions options_;
  const DrawFrame frame_;
  const PictureSize size_;
  const int bandRows_;
  const int bands_;
  const BandPixels keep_;
  // Left uninitialised: each band clears or fills its own rows, on its own thread.
  std::unique_ptr<uint32_t[]> pixels_;                   // kept: the whole picture
  std::vector<std::unique_ptr<uint32_t[]>> bandPixels_;  // streamed: each band's rows
  int freedBands_ = 0;                                   // streamed: those above it are freed
  bool readerDone_ = false;
  std::vector<std::vector<Segment>> stitches_;
  std::vector<std::vector<Segment>> jumps_;
  std::atomic<int> next_{0};
  std::mutex mutex_;
  std::condition_variable ready_;  // a band is done
  std::condition_variable room_;   // the reader has freed bands, or is done
  std::vector<char> done_;
  const std::vector<ThreadColour>& colours_;
  const StitchMethod method_;
  const cairo_format_t format_;
  std::vector<uint32_t> fills_;  // Cairo's fill pixels of each block's edge and middle tones
  std::vector<std::thread> workers_;
};

int WorkerThreads() {
  const unsigned cores = std::thread::hardware_concurrency();
  return static_cast<int>(std::clamp(cores > 1 ? cores - 1 : 1u, 1u, 8u));
}

}  // namespace

PictureSize PictureSizeOf(const DstBounds& b, const DrawOptions& o) {
  auto side = [&](int units) {
    double px = std::round((units / 10.0 + 2 * o.marginMm) * o.scale);
    return px > kMaxPictureSide ? kMaxPictureSide + 1 : static_cast<int>(std::max(px, 0.0));
  };
  return {side(b.maxX - b.minX), side(b.maxY - b.minY)};
}

PictureRaster DrawPictureRaster(const DstDesign& design,
                                const std::vector<ThreadColour>& blockColours,
                                const DrawOptions& options, int bandRows, int threads,
                                StitchMethod method) {
  BandedPicture picture(design, blockColours, options, bandRows, method, BandPixels::Kept);
  picture.Start(threads);
  picture.Finish();
  PictureRaster raster;
  raster.size = picture.size();
  raster.alpha = options.transparentFabric;
  raster.pixels = picture.TakePixels();
  return raster;
}

std::string DesignPng(const DstDesign& design, const std::vector<ThreadColour>& blockColours,
                      const DrawOptions& options) {
  const PictureSize size = PictureSizeOf(BoundsOf(design.positions), options);
  if (!Drawable(size)) return {};
  BandedPicture picture(design, blockColours, options, kBandRows, StitchMethod::Sprites,
                        BandPixels::Streamed);
  picture.Start(WorkerThreads());
  std::string png = EncodePng(size.width, size.height, options.transparentFabric,
                              [&](int y) { return picture.Row(y); });
  picture.Finish();
  return png;
}

std::string DesignSvg(const DstDesign& design, const std::vector<ThreadColour>& blockColours,
                      const DrawOptions& options) {
  const PictureSize size = PictureSizeOf(BoundsOf(design.positions), options);
  if (!Drawable(size)) return {};
  std::string svg;
  cairo_surface_t* surface =
      cairo_svg_surface_create_for_stream(AppendToString, &svg, size.width, size.height);
  cairo_svg_surface_set_document_unit(surface, CAIRO_SVG_UNIT_PX);
  cairo_t* cr = cairo_create(surface);
  PaintPicture(cr, design, blockColours, options, size);
  return FinishStream(cr, surface, svg);
}
