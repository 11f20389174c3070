/*
 * Lays out a cross-stitch chart on paper: a cover with the finished picture and a map of the
 * pages, then the grid split into parts, with the colour key under the first part or on pages of
 * its own. ChartPageGeometry fixes the grid's place and capacity for a paper size, ChartParts
 * splits the picture by it, and ChartDocument draws from both. The plan has to be made before
 * anything is drawn, since the cover already prints page numbers and the total. Drawing goes
 * through ChartCanvas, whose current colour and line width carry over between steps.
 */
#include "draw/chart_layout.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "design/text_bytes.h"
#include "draw/fitted_text.h"
#include "draw/paper.h"

namespace {

constexpr double kMargin = 10 * kPtPerMm;
constexpr double kHeader = 30;      // the title and the part's name above the grid
constexpr double kNumberBand = 10;  // the numbers beside the grid
constexpr double kArrowBand = 7;    // the centre arrows beyond the numbers
constexpr double kBand = kNumberBand + kArrowBand;
constexpr double kFooter = 12;
constexpr double kKeyRow = 12;

struct PaperSize {
  double width, height;
};

PaperSize SizeOf(ChartPaper paper) {
  return paper == ChartPaper::Letter ? PaperSize{612, 792} : PaperSize{kA4Width, kA4Height};
}

void Rgb(ChartCanvas& canvas, ThreadColour c) {
  canvas.Colour(c.r / 255.0, c.g / 255.0, c.b / 255.0);
}

enum class Align { Left, Centre, Right };

// Text drawing with the chart's font.
class Writer {
 public:
  explicit Writer(ChartCanvas& canvas) : canvas_(canvas) {}

  double Width(const std::string& text, double size, bool bold = false) {
    return canvas_.TextWidth(text, size, bold);
  }

  // `text` with its baseline at y; x is its left, centre or right.
  void Put(double x, double y, const std::string& text, double size, bool bold = false,
           Align align = Align::Left) {
    // Left-aligned text needs no measuring. Put leaves the canvas colour black, so callers set
    // their own colour again before the next fill or stroke.
    const double w = align == Align::Left ? 0 : Width(text, size, bold);
    canvas_.Colour(0, 0, 0);
    canvas_.Text(align == Align::Left ? x : align == Align::Centre ? x - w / 2 : x - w, y, text,
                 size, bold);
  }

  // `text` cut at a whole character with an ellipsis so that it takes at most `width`.
  std::string Fitted(const std::string& text, double size, double width, bool bold = false) {
    return FittedText(text, width, [&](const std::string& t) { return Width(t, size, bold); });
  }

 private:
  ChartCanvas& canvas_;
};

// Finished size in centimetres: 140 cells on 14-count fabric are 140 x 2.54 / 14 = 25.4, written
// "25,4". The count is in cells per inch and must not be 0.
std::string Cm(int32_t cells, int count) { return DecimalText(cells * 2.54 / count, 1, ','); }

// Pages: the cover, then the parts, the key after the first.
struct PagePlan {
  std::vector<ChartPart> parts;
  bool keyBelowFirst = false;
  int keyPages = 0;  // pages of their own
  // The cover is page 1 and the first part page 2; key pages push only the later parts back. With
  // 4 parts and 2 key pages the parts are on 2, 5, 6 and 7, and Total gives 7.
  int PageOfPart(size_t part) const {
    return static_cast<int>(2 + part + (part > 0 ? keyPages : 0));
  }
  int Total() const { return static_cast<int>(1 + parts.size()) + keyPages; }
};

// Draws one chart, start to end, by a single call of Draw. It holds references to the canvas,
// picture, key and options, so all four must outlive it; DrawCrossStitchChart uses it as a
// temporary within one statement.
class ChartDocument {
 public:
  ChartDocument(ChartCanvas& canvas, const PreparedPicture& picture, const CrossStitchKey& key,
                const CrossStitchOptions& options)
      : canvas_(canvas),
        picture_(picture),
        key_(key),
        options_(options),
        geometry_(ChartPageGeometry(options.paper)),
        title_(PrintableText(options.title)) {}

  void Draw() {
    canvas_.Title(title_);
    Plan();
    Cover();
    canvas_.ShowPage();
    for (size_t i = 0; i < plan_.parts.size(); ++i) {
      ChartPage(i);
      if (i == 0) {
        if (plan_.keyBelowFirst) {
          const ChartPart& p = plan_.parts[0];
          // The same offset as in Plan, which measured the free space from here; the two must
          // change together.
          Key(geometry_.gridTop + (p.y1 - p.y0) * geometry_.cell + kBand + 14, 0, false);
        }
        canvas_.ShowPage();
        if (!plan_.keyBelowFirst) KeyPages();
      } else {
        canvas_.ShowPage();
      }
    }
  }

 private:
  size_t KeyRowsPerPage() const {
    // Letter leaves (792 - 56.7 - 30 - 80) / 12, rounded down to 52 rows. The 80 pt are kept for
    // the key's headings and the notes under the last row.
    return static_cast<size_t>((geometry_.pageHeight - 2 * kMargin - kHeader - 80) / kKeyRow);
  }

  // One row more than the colours, plus 70 pt for the headings and notes: 20 colours take 12 x 21
  // + 70 = 322 pt.
  double KeyHeight(size_t rows) const { return kKeyRow * static_cast<double>(rows + 1) + 70; }

  void Plan() {
    plan_.parts = ChartParts(picture_, options_.paper);
    // The first part is read without a check, so the split must give at least one.
    const ChartPart& first = plan_.parts[0];
    const double below = geometry_.pageHeight - kMargin - kFooter -
                         (geometry_.gridTop + (first.y1 - first.y0) * geometry_.cell + kBand + 14);
    plan_.keyBelowFirst = KeyHeight(key_.colours.size()) <= below;
    if (!plan_.keyBelowFirst) {
      const size_t perPage = KeyRowsPerPage();
      // Rounds up, so the last page may be partly filled: 60 colours at 52 a page take (60 + 51) /
      // 52 = 2 pages. Even an empty key gets one page, which carries the notes.
      plan_.keyPages =
          static_cast<int>(std::max<size_t>(1, (key_.colours.size() + perPage - 1) / perPage));
    }
  }

  void Heading(int page, const std::string& second) {
    Writer w(canvas_);
    const double width = geometry_.pageWidth - 2 * kMargin;
    const std::string pageText =
        "strana " + std::to_string(page) + " z " + std::to_string(plan_.Total());
    const double pageWidth = w.Width(pageText, 8);
    w.Put(kMargin, kMargin + 10, w.Fitted(title_, 10, width - pageWidth - 10, true), 10, true);
    w.Put(geometry_.pageWidth - kMargin, kMargin + 10, pageText, 8, false, Align::Right);
    if (!second.empty()) w.Put(kMargin, kMargin + 23, w.Fitted(second, 9, width), 9);
  }

  void Cover() {
    Writer w(canvas_);
    const double width = geometry_.pageWidth - 2 * kMargin;
    w.Put(kMargin, kMargin + 16, w.Fitted(title_, 18, width, true), 18, true);
    w.Put(kMargin, kMargin + 32, "Předloha pro křížkové vyšívání", 10);
    w.Put(geometry_.pageWidth - kMargin, kMargin + 32,
          "strana 1 z " + std::to_string(plan_.Total()), 8, false, Align::Right);

    // The picture as stitched, fitted into the upper half.
    const double boxTop = kMargin + 44;
    const double boxHeight = geometry_.pageHeight * 0.42;
    StitchedPicture(kMargin, boxTop, width, boxHeight);

    double y = boxTop + boxHeight + 24;
    const int32_t wc = picture_.width, hc = picture_.height;
    std::vector<std::pair<std::string, std::string>> figures;
    figures.push_back({"Velikost:", std::to_string(wc) + " x " + std::to_string(hc) + " křížků"});
    // The chosen fabric comes first, then 11, 16 and 18 without repeating it: 14 gives 14, 11, 16,
    // 18, while 16 gives 16, 11, 18.
    std::vector<int> counts{options_.fabricCount};
    for (int c : {11, 16, 18}) {
      if (c != options_.fabricCount) counts.push_back(c);
    }
    for (size_t i = 0; i < counts.size(); ++i) {
      figures.push_back(
          {i == 0 ? "Na Aidě " + std::to_string(counts[i]) + ":"
                  : "Aida " + std::to_string(counts[i]) + ":",
           Cm(wc, counts[i]) + " x " + Cm(hc, counts[i]) + " cm" +
               (i == 0 ? " (" + std::to_string(counts[i]) + " křížků na palec)" : "")});
    }
    figures.push_back({"Barev:", std::to_string(key_.colours.size())});
    figures.push_back({"Křížků:", std::to_string(key_.stitches)});
    figures.push_back({"Nitě:", (key_.brand.empty() ? std::string("mulinka") : key_.brand) + ", " +
                                    CountText(options_.strands, "pramen", "prameny", "pramenů") +
                                    " v jehle"});
    figures.push_back({"Stran předlohy:", std::to_string(plan_.parts.size()) + " (přesah " +
                                              std::to_string(kChartOverlap) +
                                              " řádky a sloupce, stínovaný)"});
    for (const auto& [label, value] : figures) {
      w.Put(kMargin, y, label, 9.5, true);
      w.Put(kMargin + 100, y, w.Fitted(value, 9.5, width - 100), 9.5);
      y += 13;
    }
    y += 10;
    w.Put(kMargin, y, "Rozvržení stran:", 9.5, true);
    PageMap(kMargin, y + 8, width, geometry_.pageHeight - kMargin - (y + 8));
  }

  void StitchedPicture(double left, double top, double width, double height) {
    if (picture_.width <= 0 || picture_.height <= 0) return;
    // The smaller ratio keeps the cells square and the whole picture inside the box: 200 x 100
    // cells in 500 x 300 pt get 2.5 pt each, and the 50 pt left over in height are split above and
    // below.
    const double scale = std::min(width / picture_.width, height / picture_.height);
    const double w = picture_.width * scale, h = picture_.height * scale;
    const double x = left + (width - w) / 2, y = top + (height - h) / 2;
    // Each needle in its floss's colour.
    std::vector<ThreadColour> colours(picture_.needles.size(), ThreadColour{255, 255, 255});
    // Needles beyond the key's table or without an entry stay white; colours still has one item
    // for each needle, as Cells indexes it by needle.
    for (size_t n = 0; n < colours.size() && n < key_.entryOfNeedle.size(); ++n) {
      const int entry = key_.entryOfNeedle[n];
      if (entry >= 0) colours[n] = FlossColour(key_.colours[static_cast<size_t>(entry)]);
    }
    canvas_.Cells(picture_, colours, x, y, scale);
    canvas_.Colour(0.5, 0.5, 0.5);
    canvas_.LineWidth(0.5);
    canvas_.Rectangle(x, y, w, h);
    canvas_.Stroke();
  }

  // The pages as they lie side by side, one box each with its page number and its rows and
  // columns, so that a long or a tall chart's map stays readable too.
  void PageMap(double left, double top, double width, double height) {
    if (picture_.width <= 0 || picture_.height <= 0 || height < 20) return;
    // Counts the leading parts that start at row 0, which gives the pages in one row of the map.
    // This relies on the parts being listed row by row from the top, as do the divisions that
    // place each box.
    size_t across = 0;
    while (across < plan_.parts.size() && plan_.parts[across].y0 == 0) ++across;
    const size_t down = plan_.parts.size() / across;
    const double bw = std::min(width / static_cast<double>(across), 80.0);
    const double bh = std::min(height / static_cast<double>(down), 56.0);
    Writer w(canvas_);
    canvas_.LineWidth(0.6);
    for (size_t i = 0; i < plan_.parts.size(); ++i) {
      const ChartPart& p = plan_.parts[i];
      const double x = left + static_cast<double>(i % across) * bw;
      const double y = top + static_cast<double>(i / across) * bh;
      canvas_.Colour(0.96, 0.96, 0.96);
      canvas_.Rectangle(x, y, bw, bh);
      canvas_.FillKeeping();
      canvas_.Colour(0.3, 0.3, 0.3);
      canvas_.Stroke();
      // A third of the box's shorter side, within 3 to 11 pt. Boxes of at least 60 x 34 pt also
      // get the two range lines, and the number then moves up to make room.
      const double size = std::clamp(std::min(bw, bh) / 3, 3.0, 11.0);
      const bool ranges = bw >= 60 && bh >= 34;
      const double mid = y + bh / 2 + (ranges ? -4 : size / 3);
      w.Put(x + bw / 2, mid, std::to_string(plan_.PageOfPart(i)), size, true, Align::Centre);
      if (!ranges) continue;
      // Parts are half-open and count from 0, so y0 = 60 and y1 = 120 read as rows 61-120.
      w.Put(x + bw / 2, mid + 10, "ř. " + std::to_string(p.y0 + 1) + "-" + std::to_string(p.y1),
            6.5, false, Align::Centre);
      w.Put(x + bw / 2, mid + 18, "s. " + std::to_string(p.x0 + 1) + "-" + std::to_string(p.x1),
            6.5, false, Align::Centre);
    }
  }

  int Entry(int32_t x, int32_t y) const {
    const int8_t needle = picture_.At(x, y);
    // A negative needle and one the key's table does not cover both give -1; callers must test for
    // it before indexing key_.colours.
    if (needle < 0 || static_cast<size_t>(needle) >= key_.entryOfNeedle.size()) return -1;
    return key_.entryOfNeedle[static_cast<size_t>(needle)];
  }

  static ThreadColour FlossColour(const ChartColour& c) {
    return {c.floss.r, c.floss.g, c.floss.b};
  }

  // A cell's ground in the chart's style.
  ThreadColour Ground(const ChartColour& c) const {
    // White, the floss itself or a light tint of it. Symbols are printed in black on the first and
    // the last; the full colour carries none.
    if (options_.style == ChartStyle::Symbols) return {255, 255, 255};
    if (options_.style == ChartStyle::Colour) return FlossColour(c);
    return LightTint(FlossColour(c));
  }

  bool Shaded(const ChartPart& p, int32_t x, int32_t y) const {
    // A side is shaded only where a neighbouring part repeats it, so the chart's outer edges stay
    // clear. Were the overlap 2, a part with x0 = 50 and x1 = 110 in a chart 200 wide would shade
    // columns 50, 51, 108 and 109.
    return (p.x0 > 0 && x < p.x0 + kChartOverlap) ||
           (p.x1 < picture_.width && x >= p.x1 - kChartOverlap) ||
           (p.y0 > 0 && y < p.y0 + kChartOverlap) ||
           (p.y1 < picture_.height && y >= p.y1 - kChartOverlap);
  }

  void ChartPage(size_t index) {
    const ChartPart& p = plan_.parts[index];
    Heading(plan_.PageOfPart(index), "Část " + std::to_string(index + 1) + " z " +
                                         std::to_string(plan_.parts.size()) + ": " +
                                         ChartPartName(p));
    const double c = geometry_.cell, gx = geometry_.gridLeft, gy = geometry_.gridTop;
    const double gw = (p.x1 - p.x0) * c, gh = (p.y1 - p.y0) * c;

    // Grounds, one path per colour.
    std::map<uint32_t, std::vector<std::pair<int32_t, int32_t>>> grounds;
    for (int32_t y = p.y0; y < p.y1; ++y) {
      for (int32_t x = p.x0; x < p.x1; ++x) {
        const int entry = Entry(x, y);
        if (entry < 0) continue;
        const ThreadColour g = Ground(key_.colours[static_cast<size_t>(entry)]);
        // Keyed by the packed colour, so entries with the same ground share a path; in the
        // symbols-only style every stitched cell falls under white.
        grounds[(uint32_t{g.r} << 16) | (uint32_t{g.g} << 8) | g.b].push_back({x, y});
      }
    }
    for (const auto& [rgb, cells] : grounds) {
      canvas_.Colour((rgb >> 16) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0);
      for (const auto& [x, y] : cells)
        canvas_.Rectangle(gx + (x - p.x0) * c, gy + (y - p.y0) * c, c, c);
      canvas_.Fill();
    }
    // The shared rows and columns, shaded over whatever lies there.
    canvas_.Colour(0.25, 0.25, 0.25, 0.22);
    // All shaded cells form one path with one fill, so a cell in both a shared row and a shared
    // column is darkened once. It comes after the grounds, which would cover it, and before the
    // symbols and lines, which stay undimmed.
    for (int32_t y = p.y0; y < p.y1; ++y) {
      for (int32_t x = p.x0; x < p.x1; ++x) {
        if (Shaded(p, x, y)) canvas_.Rectangle(gx + (x - p.x0) * c, gy + (y - p.y0) * c, c, c);
      }
    }
    canvas_.Fill();

    if (options_.style != ChartStyle::Colour) Symbols(p);
    Grid(p, gw, gh);
    Numbers(p, gw, gh);
    Arrows(p, gw, gh);
    Writer w(canvas_);
    w.Put(
        kMargin, geometry_.pageHeight - kMargin,
        w.Fitted("Jeden čtvereček je jeden křížek (" + DecimalText(kChartCellMm, 1, ',') +
                     " mm); tučné čáry po 10. Stínované řádky a sloupce jsou i na sousední straně.",
                 7, geometry_.pageWidth - 2 * kMargin),
        7);
  }

  // Each symbol as text, all its cells of the page in one run, centred in the cells.
  void Symbols(const ChartPart& p) {
    const double c = geometry_.cell;
    canvas_.Colour(0, 0, 0);
    for (size_t entry = 0; entry < key_.colours.size(); ++entry) {
      std::vector<std::pair<double, double>> corners;
      for (int32_t y = p.y0; y < p.y1; ++y) {
        for (int32_t x = p.x0; x < p.x1; ++x) {
          if (Entry(x, y) == static_cast<int>(entry))
            corners.push_back({geometry_.gridLeft + (x - p.x0) * c,
                               geometry_.gridTop + (y - p.y0) * c});
        }
      }
      if (!corners.empty()) canvas_.Symbols(key_.colours[entry].symbol, c * 0.85, c, corners);
    }
  }

  void Grid(const ChartPart& p, double gw, double gh) {
    const double c = geometry_.cell, gx = geometry_.gridLeft, gy = geometry_.gridTop;
    // Thin lines are stroked first so that the bold ones lie over them at the crossings; a stroke
    // has one colour and width, hence a pass for each.
    for (int pass = 0; pass < 2; ++pass) {
      const bool bold = pass == 1;
      canvas_.Colour(bold ? 0 : 0.55, bold ? 0 : 0.55, bold ? 0 : 0.55);
      canvas_.LineWidth(bold ? 0.9 : 0.25);
      for (int32_t x = p.x0; x <= p.x1; ++x) {
        const bool edge = x == p.x0 || x == p.x1;
        // Bold lines fall at multiples of 10 counted from the whole chart's edge, so they agree
        // across pages. A part with x0 = 57 and x1 = 110 has them at 57, 60, 70 and so on to 110,
        // its own edges being bold too.
        if ((x % 10 == 0 || edge) != bold) continue;
        canvas_.MoveTo(gx + (x - p.x0) * c, gy);
        canvas_.LineTo(gx + (x - p.x0) * c, gy + gh);
      }
      for (int32_t y = p.y0; y <= p.y1; ++y) {
        const bool edge = y == p.y0 || y == p.y1;
        if ((y % 10 == 0 || edge) != bold) continue;
        canvas_.MoveTo(gx, gy + (y - p.y0) * c);
        canvas_.LineTo(gx + gw, gy + (y - p.y0) * c);
      }
      canvas_.Stroke();
    }
  }

  // Every 10th line's number on the four sides of the grid.
  void Numbers(const ChartPart& p, double gw, double gh) {
    Writer w(canvas_);
    const double c = geometry_.cell, gx = geometry_.gridLeft, gy = geometry_.gridTop;
    constexpr double size = 5.5;
    // Starts at the first multiple of 10 after the part's edge: x0 = 57 gives 60, and x0 = 60
    // gives 70, leaving the edge line itself unnumbered. The far edge is included.
    for (int32_t x = (p.x0 / 10 + 1) * 10; x <= p.x1; x += 10) {
      const double at = gx + (x - p.x0) * c;
      w.Put(at, gy - 3, std::to_string(x), size, false, Align::Centre);
      w.Put(at, gy + gh + 3 + size, std::to_string(x), size, false, Align::Centre);
    }
    for (int32_t y = (p.y0 / 10 + 1) * 10; y <= p.y1; y += 10) {
      // Lowers the baseline by about 2 pt so that the digits sit centred on their line.
      const double at = gy + (y - p.y0) * c + size * 0.36;
      w.Put(gx - 2, at, std::to_string(y), size, false, Align::Right);
      w.Put(gx + gw + 2, at, std::to_string(y), size, false, Align::Left);
    }
  }

  void Triangle(double x, double y, double dx, double dy) {
    // Tip at (x, y), pointing along (dx, dy).
    const double s = 3.2;
    // (dx, dy) must have length 1. The base lies 4.48 pt behind the tip and reaches 3.2 pt to each
    // side: pointing down (0, 1), its corners are (x - 3.2, y - 4.48) and (x + 3.2, y - 4.48). The
    // triangle is only added to the path; Arrows fills them all at once.
    canvas_.MoveTo(x, y);
    canvas_.LineTo(x - dx * s * 1.4 - dy * s, y - dy * s * 1.4 - dx * s);
    canvas_.LineTo(x - dx * s * 1.4 + dy * s, y - dy * s * 1.4 + dx * s);
    canvas_.ClosePath();
  }

  // Arrows at the chart's centre column and row, where this part holds them.
  void Arrows(const ChartPart& p, double gw, double gh) {
    const double c = geometry_.cell, gx = geometry_.gridLeft, gy = geometry_.gridTop;
    const double cx = picture_.width / 2.0, cy = picture_.height / 2.0;
    canvas_.Colour(0.8, 0.1, 0.1);
    if (cx >= p.x0 && cx <= p.x1) {
      const double x = gx + (cx - p.x0) * c;
      Triangle(x, gy - kNumberBand + 1, 0, 1);
      Triangle(x, gy + gh + kNumberBand - 1, 0, -1);
    }
    if (cy >= p.y0 && cy <= p.y1) {
      const double y = gy + (cy - p.y0) * c;
      Triangle(gx - kNumberBand - 1, y, 1, 0);
      Triangle(gx + gw + kNumberBand + 1, y, -1, 0);
    }
    canvas_.Fill();
  }

  void KeyPages() {
    const size_t perPage = KeyRowsPerPage();
    for (int page = 0; page < plan_.keyPages; ++page) {
      Heading(3 + page, page == 0 ? "" : "Klíč barev (pokračování)");
      Key(kMargin + kHeader + 8, static_cast<size_t>(page) * perPage, page + 1 < plan_.keyPages);
      canvas_.ShowPage();
    }
  }

  // The key's rows from `first`, as many as fit, then (on its last page) the notes.
  void Key(double top, size_t first, bool continues) {
    Writer w(canvas_);
    struct Column {
      const char* title;
      double x;
    };
    const double l = kMargin;
    // The offsets are tied to the widths given to Fitted below: the floss label has 54 pt of the
    // 56 up to the name, and the name 146 of the 150 up to ΔE.
    const Column columns[] = {{"Symbol", l},       {"", l + 34},         {"Nit", l + 54},
                              {"Název", l + 110},  {"ΔE", l + 260},      {"Pramenů", l + 300},
                              {"Křížků", l + 350}, {"Přadének", l + 405}};
    double y = top;
    w.Put(l, y, "Klíč barev", 10, true);
    y += 14;
    for (const Column& col : columns) w.Put(col.x, y, col.title, 7.5, true);
    y += 3;
    // On the last key page, and under the first part, all the remaining rows are drawn: Plan has
    // already counted the room for them.
    const size_t end = continues ? first + KeyRowsPerPage() : key_.colours.size();
    for (size_t i = first; i < std::min(end, key_.colours.size()); ++i) {
      const ChartColour& k = key_.colours[i];
      const double rowTop = y + 1;
      // The symbol as the chart shows it, and the floss's swatch.
      const double box = kKeyRow - 2;
      Rgb(canvas_, options_.style == ChartStyle::Colour ? FlossColour(k) : Ground(k));
      canvas_.Rectangle(columns[0].x + 8, rowTop, box, box);
      canvas_.FillKeeping();
      canvas_.Colour(0.4, 0.4, 0.4);
      canvas_.LineWidth(0.4);
      canvas_.Stroke();
      if (options_.style != ChartStyle::Colour)
        w.Put(columns[0].x + 8 + box / 2, rowTop + box * 0.78, k.symbol, box * 0.8, false,
              Align::Centre);
      Rgb(canvas_, FlossColour(k));
      canvas_.Rectangle(columns[1].x, rowTop, 14, box);
      canvas_.FillKeeping();
      canvas_.Colour(0.4, 0.4, 0.4);
      canvas_.Stroke();
      const double base = rowTop + box * 0.75;
      w.Put(columns[2].x, base, w.Fitted(FlossLabel(key_.brand, k.floss), 8, 54), 8);
      std::string name = PrintableText(k.floss.name);
      if (k.sameFlossAs >= 0)
        name += " (nit jako " + key_.colours[static_cast<size_t>(k.sameFlossAs)].symbol + ")";
      w.Put(columns[3].x, base, w.Fitted(name, 8, 146), 8);
      w.Put(columns[4].x, base, DecimalText(k.deltaE, 1, ','), 8);
      w.Put(columns[5].x, base, std::to_string(options_.strands), 8);
      w.Put(columns[6].x, base, std::to_string(k.stitches), 8);
      w.Put(columns[7].x, base, std::to_string(k.skeins), 8);
      y += kKeyRow;
    }
    if (continues) return;
    y += 12;
    const double width = geometry_.pageWidth - 2 * kMargin;
    std::vector<std::string> notes;
    for (const ChartColour& k : key_.colours) {
      if (k.sameFlossAs < 0) continue;
      const ChartColour& other = key_.colours[static_cast<size_t>(k.sameFlossAs)];
      notes.push_back("Symboly " + other.symbol + " a " + k.symbol + " mají tutéž nit " +
                      FlossLabel(key_.brand, k.floss) +
                      ": v obrázku jsou to dvě barvy, vyšijí se stejně.");
    }
    notes.push_back(
        "ΔE: vzdálenost barvy nitě od barvy obrázku (CIEDE2000). Tabulky nití jsou "
        "přibližné: vytištěná i změřená barva nitě se od skutečné liší.");
    notes.push_back("Přadénka: nit na křížek na Aidě " + std::to_string(options_.fabricCount) +
                    " (" + DecimalText(CrossThreadMm(options_.fabricCount), 1, ',') +
                    " mm jednoho pramene) x prameny x křížky + 10 % na začátky a konce, "
                    "v přadénkách 8 m po 6 pramenech.");
    // A note takes one line and is cut to the text width, never wrapped.
    for (const std::string& note : notes) {
      w.Put(l, y, w.Fitted(note, 7, width), 7);
      y += 10;
    }
  }

  ChartCanvas& canvas_;
  const PreparedPicture& picture_;
  const CrossStitchKey& key_;
  const CrossStitchOptions& options_;
  const ChartGeometry geometry_;
  const std::string title_;
  PagePlan plan_;
};

}  // namespace

ChartGeometry ChartPageGeometry(ChartPaper paper) {
  const PaperSize size = SizeOf(paper);
  ChartGeometry g;
  g.pageWidth = size.width;
  g.pageHeight = size.height;
  g.cell = kChartCellMm * kPtPerMm;
  g.gridLeft = kMargin + kBand;
  g.gridTop = kMargin + kHeader + kBand;
  // Whole cells only, the fraction is dropped. Letter has 612 - 56.7 - 34 = 521.3 pt for columns,
  // and 659.3 for rows once the heading and footer are taken off too.
  g.columns = static_cast<int32_t>((size.width - 2 * kMargin - 2 * kBand) / g.cell);
  g.rows =
      static_cast<int32_t>((size.height - 2 * kMargin - kHeader - kFooter - 2 * kBand) / g.cell);
  return g;
}

std::vector<ChartPart> ChartParts(const PreparedPicture& picture, ChartPaper paper) {
  // Uses the same geometry that ChartDocument draws with, so the split and the drawn grid agree on
  // how many cells a page holds.
  const ChartGeometry g = ChartPageGeometry(paper);
  return SplitChart(picture.width, picture.height, g.columns, g.rows);
}

void DrawCrossStitchChart(ChartCanvas& canvas, const PreparedPicture& picture,
                          const CrossStitchKey& key, const CrossStitchOptions& options) {
  ChartDocument(canvas, picture, key, options).Draw();
}
