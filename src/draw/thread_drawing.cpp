#include "draw/thread_drawing.h"

#include <cairo.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <utility>

#include "design/text_bytes.h"
#include "draw/design_painter.h"
#include "draw/drawing_rules.h"
#include "draw/png_writer.h"
#include "draw/stitch_sprites.h"

namespace {

constexpr int kBandRows = 64;
// Streamed, how many bands the drawing may run ahead of the reader.
constexpr int kBandsAhead = 16;

DrawFrame PictureFrame(const DesignExtents& b, const DrawOptions& o) {
  DrawFrame f;
  f.k = o.scale / 10;
  f.ox = o.marginMm * o.scale - b.minX * f.k;
  f.oy = o.marginMm * o.scale + b.maxY * f.k;
  return f;
}

double SequinRadius(const DrawOptions& o) { return kSequinMm / 2 * o.scale; }
double JumpWidth(const DrawOptions& o) { return std::max(1.0, kJumpWidthMm * o.scale); }
bool OnDarkFabric(const DrawOptions& o) { return !o.transparentFabric && IsDarkFabric(o.fabric); }
double CrossArm(const DrawOptions& o) { return std::max(kCrossArmMinPx, kCrossArmMm * o.scale); }
double CrossLine(const DrawOptions& o) { return std::max(1.0, kCrossLineMm * o.scale); }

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
  BandedPicture(const Design& design, const DrawOptions& options, int bandRows, StitchMethod method,
                BandPixels keep)
      : design_(design),
        options_(options),
        frame_(PictureFrame(design.extents, options)),
        size_(PictureSizeOf(design.extents, options)),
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
        method_(method),
        format_(options.transparentFabric ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24) {
    const size_t blocks = BlockCount(design);
    fills_.reserve(2 * blocks);
    // Each colour's pixels are made once: a design of millions of blocks repeats a few colours.
    std::unordered_map<uint32_t, std::pair<uint32_t, uint32_t>> made;
    for (size_t b = 0; b < blocks; ++b) {
      const ThreadColour rgb = ThreadOf(design, b).rgb;
      const uint32_t key = uint32_t{rgb.r} << 16 | uint32_t{rgb.g} << 8 | rgb.b;
      const auto [at, added] = made.try_emplace(key);
      if (added) {
        const ThreadShades shades = ShadesOf(rgb);
        const auto fill = [this](ThreadColour c) {
          return StitchSprites::FillPixel(format_, c.r / 255.0, c.g / 255.0, c.b / 255.0);
        };
        at->second = {fill(shades.edge), fill(shades.middle)};
      }
      fills_.push_back(at->second.first);
      fills_.push_back(at->second.second);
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
    const double sequinReach = std::max(threadReach, SequinRadius(options_) + 2);
    const double jumpReach = JumpWidth(options_) / 2 + 2;
    uint32_t block = 0;
    const size_t n = design_.records.size();
    for (size_t i = 0; i < n; ++i) {
      const DesignRecordKind kind = design_.records[i].kind;
      const bool stitch = SewsThread(kind);
      const bool jump = options_.jumps && IsDrawnJump(design_, i);
      if (stitch || jump) {
        const double y0 = frame_.Y(PositionBefore(design_, i).y);
        const double y1 = frame_.Y(design_.records[i].y);
        const double reach =
            !stitch ? jumpReach : (kind == DesignRecordKind::Sequin ? sequinReach : threadReach);
        const int first =
            std::max(0, static_cast<int>(std::floor((std::min(y0, y1) - reach) / bandRows_)));
        const int last = std::min(
            bands_ - 1, static_cast<int>(std::floor((std::max(y0, y1) + reach) / bandRows_)));
        for (int b = first; b <= last; ++b) {
          (stitch ? stitches_ : jumps_)[b].push_back({static_cast<uint32_t>(i), block});
        }
      }
      if (kind == DesignRecordKind::ColourChange) ++block;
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
    const ThreadPens pens(design_, fills_.size() / 2);
    const double width = options_.threadMm * options_.scale;
    // Cairo and the masks take turns on the band's pixels: Cairo's work is flushed before the
    // masks read them, and Cairo told of the masks' work before it draws again.
    bool cairoDrew = true, masksDrew = false;
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (const Segment& s : stitches_[band]) {
      const DesignRecord from = PositionBefore(design_, s.record);
      const DesignRecord& to = design_.records[s.record];
      bool drawn = false;
      if (method_ == StitchMethod::Sprites) {
        if (cairoDrew) cairo_surface_flush(surface);
        cairoDrew = false;
        drawn = sprites.Draw(rowsAt, size_.width, top, rows, frame_.X(from.x), frame_.Y(from.y),
                             frame_.X(to.x), frame_.Y(to.y), fills_[2 * s.block],
                             fills_[2 * s.block + 1]);
        masksDrew = masksDrew || drawn;
      }
      const bool sequin = to.kind == DesignRecordKind::Sequin;
      if (drawn && !sequin) continue;
      if (masksDrew) cairo_surface_mark_dirty(surface);
      masksDrew = false;
      if (!drawn) {
        StrokeStitch(cr, pens, s.block, frame.X(from.x), frame.Y(from.y), frame.X(to.x),
                     frame.Y(to.y), width);
      }
      if (sequin) {
        PaintSequin(cr, ShadesOf(ThreadOf(design_, s.block).rgb), frame.X(to.x), frame.Y(to.y),
                    SequinRadius(options_));
      }
      cairoDrew = true;
    }
    if (masksDrew) cairo_surface_mark_dirty(surface);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    if (options_.jumps) {
      BeginJumps(cr, JumpWidth(options_), OnDarkFabric(options_));
      for (const Segment& s : jumps_[band]) {
        const DesignRecord from = PositionBefore(design_, s.record);
        const DesignRecord& to = design_.records[s.record];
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

  const Design& design_;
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

PictureSize PictureSizeOf(const DesignExtents& b, const DrawOptions& o) {
  auto side = [&](int64_t units) {
    double px = std::round((units / 10.0 + 2 * o.marginMm) * o.scale);
    return px > kMaxPictureSide ? kMaxPictureSide + 1 : static_cast<int>(std::max(px, 0.0));
  };
  return {side(b.Width()), side(b.Height())};
}

PictureRaster DrawPictureRaster(const Design& design, const DrawOptions& options, int bandRows,
                                int threads, StitchMethod method) {
  BandedPicture picture(design, options, bandRows, method, BandPixels::Kept);
  picture.Start(threads);
  picture.Finish();
  PictureRaster raster;
  raster.size = picture.size();
  raster.alpha = options.transparentFabric;
  raster.pixels = picture.TakePixels();
  return raster;
}

std::string DesignPng(const Design& design, const DrawOptions& options) {
  const PictureSize size = PictureSizeOf(design.extents, options);
  if (!Drawable(size)) return {};
  BandedPicture picture(design, options, kBandRows, StitchMethod::Sprites, BandPixels::Streamed);
  picture.Start(WorkerThreads());
  std::string png = EncodePng(
      size.width, size.height, options.transparentFabric, [&](int y) { return picture.Row(y); },
      options.scale);
  picture.Finish();
  return png;
}

double LargestScale(const DesignExtents& b, const DrawOptions& o) {
  const double longest = std::max(b.Width(), b.Height()) / 10.0 + 2 * o.marginMm;
  // A tenth lower than what reaches the limit, so that the rounding of the sides stays under it;
  // 0 when not even the smallest scale, 0.1, fits.
  const double scale = std::floor((kMaxPictureSide - 0.5) / longest * 10) / 10;
  return scale >= 0.1 ? scale : 0;
}

std::string DesignSvg(const Design& design, const DrawOptions& options) {
  // In the design's units (0.1 mm), y turned downwards, so that every position is a whole
  // number; the size in mm, so that it prints at its real size.
  const DesignExtents& b = design.extents;
  const long margin = std::lround(options.marginMm * 10);
  const long left = b.minX - margin, top = -b.maxY - margin;
  const long width = b.maxX - b.minX + 2 * margin, height = b.maxY - b.minY + 2 * margin;
  std::string svg;
  svg.reserve(design.records.size() * 12 + 4096);
  auto number = [&](double v) { svg += DecimalText(v, v == std::floor(v) ? 0 : 2, '.'); };
  auto point = [&](const DesignRecord& p) {
    svg += std::to_string(p.x);
    svg += ' ';
    svg += std::to_string(-p.y);
  };
  svg += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\"";
  svg += " width=\"" + DecimalText(width / 10.0, 1, '.') + "mm\" height=\"" +
         DecimalText(height / 10.0, 1, '.') + "mm\" viewBox=\"" + std::to_string(left) + " " +
         std::to_string(top) + " " + std::to_string(width) + " " + std::to_string(height) + "\">\n";
  if (!options.transparentFabric) {
    svg += "<rect x=\"" + std::to_string(left) + "\" y=\"" + std::to_string(top) + "\" width=\"" +
           std::to_string(width) + "\" height=\"" + std::to_string(height) + "\" fill=\"" +
           HexColour(options.fabric) + "\"/>\n";
  }
  const double thread = options.threadMm * 10;
  svg += "<g fill=\"none\" stroke-linecap=\"round\" stroke-linejoin=\"round\">\n";
  size_t paths = 0;
  ForEachStitchRun(design, [&](const StitchRun& run) {
    const ThreadShades shades = ShadesOf(ThreadOf(design, run.block).rgb);
    const std::string id = std::to_string(paths++);
    // The edge tone from a group, so that the middle tone's copy of the path takes its own.
    svg += "<g stroke=\"";
    svg += HexColour(shades.edge);
    svg += "\" stroke-width=\"";
    number(thread);
    svg += "\"><path id=\"s";
    svg += id;
    svg += "\" d=\"M";
    point(PositionBefore(design, run.first));
    svg += 'L';
    bool drawing = true;
    for (size_t i = run.first; i < run.end; ++i) {
      if (!SewsThread(design.records[i].kind)) {
        drawing = false;
        continue;
      }
      if (!drawing) {
        svg += 'M';
        point(design.records[i - 1]);
        svg += 'L';
        drawing = true;
      }
      point(design.records[i]);
      svg += ' ';
    }
    svg.back() = '"';
    // The middle tone over the same path.
    for (const char* part : {"/></g>\n<use xlink:href=\"#s", "\" href=\"#s"}) {
      svg += part;
      svg += id;
    }
    svg += "\" stroke=\"";
    svg += HexColour(shades.middle);
    svg += "\" stroke-width=\"";
    number(thread * kMiddleWidth);
    svg += "\"/>\n";
    for (size_t i = run.first; i < run.end; ++i) {
      if (design.records[i].kind != DesignRecordKind::Sequin) continue;
      svg += "<circle cx=\"" + std::to_string(design.records[i].x) + "\" cy=\"" +
             std::to_string(-static_cast<int64_t>(design.records[i].y)) + "\" r=\"";
      number(kSequinMm * 5 * 0.9);
      svg += "\" fill=\"" + HexColour(shades.middle) + "\" stroke=\"" + HexColour(shades.edge) +
             "\" stroke-width=\"";
      number(kSequinMm * 5 * 0.2);
      svg += "\"/>\n";
    }
  });
  svg += "</g>\n";
  if (options.jumps) {
    const bool dark = OnDarkFabric(options);
    svg += std::string("<path fill=\"none\" stroke=\"") + (dark ? "#d9d9d9" : "#333333") +
           "\" stroke-opacity=\"0.85\" stroke-width=\"1\" stroke-dasharray=\"6 4\" d=\"";
    for (size_t i = 0; i < design.records.size(); ++i) {
      if (!IsDrawnJump(design, i)) continue;
      svg += "M";
      point(PositionBefore(design, i));
      svg += "L";
      point(design.records[i]);
    }
    svg += "\"/>\n";
  }
  // The origin cross: a light outline under a dark line.
  for (const char* pen :
       {"stroke=\"#ffffff\" stroke-width=\"4.5\"", "stroke=\"#000000\" stroke-width=\"1.5\""}) {
    svg += std::string("<path fill=\"none\" stroke-linecap=\"square\" ") + pen +
           " d=\"M-25 0H25M0 -25V25\"/>\n";
  }
  svg += "</svg>\n";
  return svg;
}
