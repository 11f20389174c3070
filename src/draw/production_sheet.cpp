#include "draw/production_sheet.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "design/text_bytes.h"
#include "draw/design_painter.h"
#include "draw/fitted_text.h"
#include "draw/paper.h"

namespace {

constexpr double kMargin = 15 * kPtPerMm;

enum class Align { Left, Right, Centre };

void Text(cairo_t* cr, double x, double y, double size, const std::string& text, bool bold = false,
          Align align = Align::Left) {
  SelectTextFont(cr, size, bold);
  double dx = 0;
  if (align != Align::Left) {
    cairo_text_extents_t e;
    cairo_text_extents(cr, text.c_str(), &e);
    dx = align == Align::Right ? -e.x_advance : -e.x_advance / 2;
  }
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_move_to(cr, x + dx, y);
  cairo_show_text(cr, text.c_str());
}

double TextWidth(cairo_t* cr, double size, const std::string& text, bool bold = false) {
  SelectTextFont(cr, size, bold);
  cairo_text_extents_t e;
  cairo_text_extents(cr, text.c_str(), &e);
  return e.x_advance;
}

// `text` (valid UTF-8) shortened with an ellipsis to take at most `width` (FittedText).
std::string Shortened(cairo_t* cr, double size, const std::string& text, double width,
                      bool bold = false) {
  return FittedText(text, width,
                    [&](const std::string& t) { return TextWidth(cr, size, t, bold); });
}

// `text` broken at its spaces into lines of at most `width`; a word longer than a line is
// shortened.
std::vector<std::string> Wrapped(cairo_t* cr, double size, const std::string& text, double width) {
  // Fills each line with as many words as fit before starting the next. Widths are measured in the
  // regular weight, so the lines must be drawn that way and at the same size.
  std::vector<std::string> lines;
  std::string line;
  size_t at = 0;
  while (at < text.size()) {
    const size_t space = text.find(' ', at);
    const std::string word =
        text.substr(at, space == std::string::npos ? std::string::npos : space - at);
    at = space == std::string::npos ? text.size() : space + 1;
    const std::string longer = line.empty() ? word : line + " " + word;
    // The first word of a line is taken whatever its width, since refusing it would only put out
    // an empty line; Shortened cuts it once the line is finished.
    if (line.empty() || TextWidth(cr, size, longer) <= width) {
      line = longer;
    } else {
      lines.push_back(Shortened(cr, size, line, width));
      line = word;
    }
  }
  // The last line goes out even when empty, so the result has at least one. ProductionSheetPdf
  // moves down by these lines, and without one the next label would land on the same row.
  lines.push_back(Shortened(cr, size, line, width));
  return lines;
}

// The scale bar's length in mm: 10, 50 or 100, the first that is at least 15 mm on paper.
double ScaleBarMm(double ptPerMm) {
  // 15 mm is about 42.5 pt, so 10 is chosen from about 4.25 pt per mm and 50 from about 0.85.
  // Below that 100 is returned without a test of its length.
  for (double mm : {10.0, 50.0}) {
    if (mm * ptPerMm >= 15 * kPtPerMm) return mm;
  }
  return 100;
}

// The design's stitches (and its jumps where asked) in `frame`, within the box (x, y, w, h) in
// pt. A design of more than kMaxVectorSheetBlocks colour blocks is painted into an image of
// kSheetImagePpi laid on the page instead of as paths: the PDF surface keeps every path of a page
// until the page is done (about 2 KB a block), and an image costs its pixels alone.
void PaintThread(cairo_t* cr, const Design& design, const DrawFrame& frame, double threadWidth,
                 bool jumps, bool jumpsOnDark, double x, double y, double w, double h) {
  const auto paint = [&](cairo_t* on) {
    PaintStitches(on, design, frame, threadWidth);
    if (jumps) PaintJumps(on, design, frame, 0.3, jumpsOnDark);
  };
  if (BlockCount(design) <= kMaxVectorSheetBlocks) {
    paint(cr);
    return;
  }
  const double scale = kSheetImagePpi / 72.0;
  const int pixelsW = static_cast<int>(std::ceil(w * scale));
  const int pixelsH = static_cast<int>(std::ceil(h * scale));
  if (pixelsW <= 0 || pixelsH <= 0) return;
  cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixelsW, pixelsH);
  cairo_t* ic = cairo_create(image);
  cairo_scale(ic, scale, scale);
  cairo_translate(ic, -x, -y);
  paint(ic);
  cairo_destroy(ic);
  cairo_save(cr);
  cairo_rectangle(cr, x, y, w, h);
  cairo_clip(cr);
  cairo_translate(cr, x, y);
  cairo_scale(cr, 1 / scale, 1 / scale);
  cairo_set_source_surface(cr, image, 0, 0);
  cairo_paint(cr);
  cairo_restore(cr);
  cairo_surface_destroy(image);
}

// The design fitted into the box (x, y, w, h) in pt, with its margin, on fabric; returns the
// pt per mm used.
double FittedPicture(cairo_t* cr, const Design& design, const DrawOptions& o, double x, double y,
                     double w, double h) {
  const DesignExtents& b = design.extents;
  const double designW = b.Width() / 10.0 + 2 * o.marginMm;
  const double designH = b.Height() / 10.0 + 2 * o.marginMm;
  const double ptPerMm = std::min({w / designW, h / designH, 40.0});
  const double pw = designW * ptPerMm, ph = designH * ptPerMm;
  const double px = x + (w - pw) / 2, py = y + (h - ph) / 2;
  cairo_save(cr);
  cairo_rectangle(cr, px, py, pw, ph);
  if (!o.transparentFabric) {
    SetSourceColour(cr, o.fabric);
    cairo_fill_preserve(cr);
  }
  cairo_clip(cr);
  DrawFrame frame;
  frame.k = ptPerMm / 10;
  frame.ox = px + o.marginMm * ptPerMm - b.minX * frame.k;
  frame.oy = py + o.marginMm * ptPerMm + b.maxY * frame.k;
  PaintThread(cr, design, frame, std::max(o.threadMm * ptPerMm, 0.1), o.jumps,
              !o.transparentFabric && IsDarkFabric(o.fabric), px, py, pw, ph);
  PaintOriginCross(cr, frame.ox, frame.oy, 6, 0.6);
  cairo_restore(cr);
  cairo_set_source_rgb(cr, 0.5, 0.5, 0.5);
  cairo_set_line_width(cr, 0.5);
  cairo_rectangle(cr, px, py, pw, ph);
  cairo_stroke(cr);
  return ptPerMm;
}

// A bar of `mm` millimetres at `ptPerMm` from (x, y), with end ticks and its label.
void ScaleBar(cairo_t* cr, double x, double y, double mm, double ptPerMm, double lineWidth,
              double tick, const std::string& label) {
  // The ticks point up from the bar, as y grows downwards, and the bar with both ticks is one
  // path. The label starts 5 pt after the right end.
  const double length = mm * ptPerMm;
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_set_line_width(cr, lineWidth);
  cairo_move_to(cr, x, y - tick);
  cairo_line_to(cr, x, y);
  cairo_line_to(cr, x + length, y);
  cairo_line_to(cr, x + length, y - tick);
  cairo_stroke(cr);
  Text(cr, x + length + 5, y + 3, 8, label);
}

// Joins the hoops that hold the design, or with fitting false those that do not. A hoop that holds
// it only when turned counts as fitting and is marked so. Empty when no hoop qualifies, which the
// caller handles.
std::string HoopList(const DesignExtents& bounds, const std::vector<Hoop>& hoops, bool fitting) {
  std::string list;
  for (const Hoop& h : hoops) {
    const HoopFit fit = FitOf(bounds, h);
    if ((fit != HoopFit::No) != fitting) continue;
    list += (list.empty() ? "" : ", ") + h.label + (fit == HoopFit::Turned ? " otočený" : "");
  }
  return list;
}

// Column edges of the colour table: order, swatch, RGB, hex, stitches, thread, end; with
// threads: order, swatch, the thread's swatch, code, name, ΔE, hex, stitches, thread, end.
struct Table {
  bool threads = false;
  bool matched = false;  // some thread is a chart's: the thread's swatch and ΔE have headings
  // Left edges of the columns. A right-aligned column is placed from the next column's edge less a
  // gap, so moving one edge also moves the numbers to its left.
  double x[10];
};
// Only the first seven edges are given; the rest are zero and must stay unread, which the threads
// flag ensures in TableHeader and TableRow.
constexpr Table kPlainTable{false,
                            false,
                            {kMargin, kMargin + 40, kMargin + 80, kMargin + 190, kMargin + 260,
                             kMargin + 350, kMargin + 440}};
// The last edge, kMargin + 510, is where the header's rule ends, just within the right margin at
// about 510.2. ProductionSheetPdf sets matched on its own copy.
constexpr Table kThreadTable{
    true,
    false,
    {kMargin, kMargin + 38, kMargin + 70, kMargin + 102, kMargin + 150, kMargin + 300,
     kMargin + 338, kMargin + 394, kMargin + 450, kMargin + 510}};
constexpr double kRowHeight = 13.5;
constexpr double kLineHeight = 13.5;

// y is the baseline of the row's text: the box runs from 9 pt above it to 2 pt below. The path is
// kept after filling so that the same box gets its outline.
void Swatch(cairo_t* cr, double x, double y, ThreadColour c) {
  cairo_rectangle(cr, x, y - 9, 28, 11);
  SetSourceColour(cr, c);
  cairo_fill_preserve(cr);
  cairo_set_source_rgb(cr, 0.3, 0.3, 0.3);
  cairo_set_line_width(cr, 0.5);
  cairo_stroke(cr);
}

// Uses the same edges, gaps and alignment as TableRow for each column; a change in one has to be
// made in the other. The rule below ends at the last edge the table uses, 6 or 9.
void TableHeader(cairo_t* cr, const Table& t, double y) {
  Text(cr, t.x[0], y, 8.5, "Pořadí", true);
  Text(cr, t.x[1], y, 8.5, "Barva", true);
  size_t end = 6;
  if (t.threads) {
    if (t.matched) Text(cr, t.x[2], y, 8.5, "Cívka", true);
    Text(cr, t.x[3], y, 8.5, "Kód", true);
    Text(cr, t.x[4], y, 8.5, "Název nitě", true);
    if (t.matched) Text(cr, t.x[6] - 8, y, 8.5, "ΔE", true, Align::Right);
    Text(cr, t.x[6], y, 8.5, "Hex", true);
    Text(cr, t.x[8] - 8, y, 8.5, "Stehů", true, Align::Right);
    Text(cr, t.x[9] - 4, y, 8.5, "Nit (m)", true, Align::Right);
    end = 9;
  } else {
    Text(cr, t.x[2], y, 8.5, "RGB", true);
    Text(cr, t.x[3], y, 8.5, "Hex", true);
    Text(cr, t.x[5] - 10, y, 8.5, "Stehů", true, Align::Right);
    Text(cr, t.x[6] - 10, y, 8.5, "Nit (m)", true, Align::Right);
  }
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_set_line_width(cr, 0.5);
  cairo_move_to(cr, t.x[0], y + 4);
  cairo_line_to(cr, t.x[end], y + 4);
  cairo_stroke(cr);
}

// Draws one block on the baseline y. c is the design's own colour and gives the first swatch and
// the hex value; the named thread's colour shows only in the second swatch, and only when it was
// matched. Just the code and the name are shortened, since their length is not bounded by the
// program.
void TableRow(cairo_t* cr, const Table& t, double y, size_t order, ThreadColour c,
              const BlockThread& thread, const ColourBlockSummary& b) {
  Text(cr, t.x[1] - (t.threads ? 8 : 14), y, 9, std::to_string(order), false, Align::Right);
  Swatch(cr, t.x[1], y, c);
  if (t.threads) {
    if (thread.named) {
      if (thread.matched) Swatch(cr, t.x[2], y, thread.rgb);
      // The column's width less a gap: 150 - 102 - 4 = 44 pt for the code, and 300 - 150 - 2 = 148
      // pt for the name below.
      Text(cr, t.x[3], y, 9, Shortened(cr, 9, PrintableText(thread.code), t.x[4] - t.x[3] - 4));
      Text(cr, t.x[4], y, 9, Shortened(cr, 9, PrintableText(thread.name), t.x[5] - t.x[4] - 2));
      if (thread.matched) {
        Text(cr, t.x[6] - 8, y, 9, DecimalText(thread.deltaE, 1, ','), false, Align::Right);
      }
    } else {
      Text(cr, t.x[3], y, 9, "\xE2\x80\x93");
    }
    Text(cr, t.x[6], y, 9, HexColour(c));
    Text(cr, t.x[8] - 8, y, 9, std::to_string(b.stitches), false, Align::Right);
    Text(cr, t.x[9] - 4, y, 9, DecimalText(b.threadM, 2, ','), false, Align::Right);
    return;
  }
  char rgb[32];
  // The braces widen each channel to the unsigned that %u expects. The longest text, "255, 255,
  // 255", is 13 characters and fits easily.
  std::snprintf(rgb, sizeof rgb, "%u, %u, %u", unsigned{c.r}, unsigned{c.g}, unsigned{c.b});
  Text(cr, t.x[2], y, 9, rgb);
  Text(cr, t.x[3], y, 9, HexColour(c));
  Text(cr, t.x[5] - 10, y, 9, std::to_string(b.stitches), false, Align::Right);
  Text(cr, t.x[6] - 10, y, 9, DecimalText(b.threadM, 2, ','), false, Align::Right);
}

// Colour blocks shown: all of them but a last one with no stitches (after a last change).
size_t ShownBlocks(const DesignSummary& s) {
  // A single block stays even when empty. Sequins count as work, so a last block that has only
  // them is shown. At most one block is dropped.
  size_t n = s.blocks.size();
  if (n > 1 && s.blocks.back().stitches + s.blocks.back().sequins == 0) --n;
  return n;
}

// The design as the sheet's pages name it: its file, then the name in its header where it has
// one.
std::string DesignHeading(const std::string& fileName, const DesignSummary& s) {
  const DesignTitle title = TitleOf(fileName, s.name);
  return PrintableText(title.file) +
         (title.name.empty() ? "" : " \xE2\x80\x93 " + PrintableText(title.name));
}

// The scales 1:n of page 2, tried in order.
constexpr int kReductions[] = {1, 2, 3, 4, 5, 10, 20, 50, 100, 200, 500, 1000, 2000, 5000};

// Page 2, which places the design on the fabric: the design with the origin cross and the
// centre lines of the hoop at 1:1, or, where it fits A4 neither way, at the first scale of
// kReductions that fits, said on the page.
void LifeSizePage(cairo_t* cr, cairo_surface_t* surface, const Design& design,
                  const DesignSummary& s, const SheetOptions& o, const std::vector<Hoop>& hoops) {
  const double top = kMargin + 40;
  double pageW = kA4Width, pageH = kA4Height;
  int n = 1;
  double w = 0, h = 0;
  bool portrait = false, landscape = false;
  for (int reduction : kReductions) {
    n = reduction;
    w = s.widthMm * kPtPerMm / n;
    h = s.heightMm * kPtPerMm / n;
    // Portrait, or landscape where the design fits A4 only that way.
    portrait = w <= pageW - 2 * kMargin && h <= pageH - kMargin - top;
    landscape = w <= pageH - 2 * kMargin && h <= pageW - kMargin - top;
    if (portrait || landscape) break;
  }
  // The page's size is set before anything is drawn on it.
  if (!portrait && landscape) {
    std::swap(pageW, pageH);
    cairo_pdf_surface_set_size(surface, pageW, pageH);
  }
  const std::string named = DesignHeading(o.fileName, s);
  const std::string heading =
      n == 1 ? "Vzor ve skutečné velikosti (1:1)" : "Vzor v měřítku 1:" + std::to_string(n);
  Text(cr, kMargin, kMargin + 10, 14,
       Shortened(cr, 14, named.empty() ? heading : heading + ": " + named, pageW - 2 * kMargin,
                 true),
       true);
  if (!portrait && !landscape) {
    Text(cr, kMargin, top + 20, 11,
         "Vzor (" + DecimalText(s.widthMm, 1, ',') + " x " + DecimalText(s.heightMm, 1, ',') +
             " mm) se na stránku A4 ve skutečné velikosti nevejde.");
    return;
  }
  Text(cr, kMargin, kMargin + 26, 9,
       n == 1 ? std::string("Tiskněte bez zmenšení (100 %). Kříž značí počátek vzoru, čáry střed "
                            "rámečku.")
              : "Vzor (" + DecimalText(s.widthMm, 1, ',') + " x " +
                    DecimalText(s.heightMm, 1, ',') +
                    " mm) se na stránku A4 ve skutečné velikosti nevejde; je zmenšen 1:" +
                    std::to_string(n) + ". Kříž značí počátek, čáry střed rámečku.");
  const double areaW = pageW - 2 * kMargin, areaH = pageH - kMargin - top;
  // The origin, where the hoop's centre goes, in the middle of the page when the design fits so;
  // otherwise the design's box in the middle.
  DrawFrame frame;
  frame.k = kPtPerMm / 10 / n;
  frame.ox = kMargin + areaW / 2;
  frame.oy = top + areaH / 2;
  if (frame.X(s.bounds.minX) < kMargin || frame.X(s.bounds.maxX) > kMargin + areaW ||
      frame.Y(s.bounds.maxY) < top || frame.Y(s.bounds.minY) > top + areaH) {
    const double left = kMargin + (areaW - w) / 2, upper = top + (areaH - h) / 2;
    frame.ox = left - s.bounds.minX * frame.k;
    frame.oy = upper + s.bounds.maxY * frame.k;
  }
  // The smallest hoop that holds the design, outlined (turned where it holds it only so) when
  // it fits on the page.
  const Hoop* smallest = nullptr;
  for (const Hoop& hoop : hoops) {
    if (FitsHoop(s.bounds, hoop) &&
        (smallest == nullptr ||
         hoop.widthMm * hoop.heightMm < smallest->widthMm * smallest->heightMm)) {
      smallest = &hoop;
    }
  }
  if (smallest != nullptr) {
    const bool turned = FitOf(s.bounds, *smallest) == HoopFit::Turned;
    double hw = smallest->widthMm * kPtPerMm / n, hh = smallest->heightMm * kPtPerMm / n;
    if (turned) std::swap(hw, hh);
    if (frame.ox - hw / 2 >= kMargin && frame.ox + hw / 2 <= pageW - kMargin &&
        frame.oy - hh / 2 >= top && frame.oy + hh / 2 <= pageH - kMargin) {
      cairo_set_source_rgb(cr, 0.55, 0.55, 0.55);
      cairo_set_line_width(cr, 0.6);
      cairo_rectangle(cr, frame.ox - hw / 2, frame.oy - hh / 2, hw, hh);
      cairo_stroke(cr);
      Text(cr, frame.ox - hw / 2 + 3, frame.oy - hh / 2 + 10, 7,
           "rámeček " + smallest->label + " mm" + (turned ? " otočený" : ""));
    }
  }
  cairo_save(cr);
  cairo_set_source_rgb(cr, 0.35, 0.35, 0.35);
  cairo_set_line_width(cr, 0.4);
  const double dash[2] = {6, 3};
  cairo_set_dash(cr, dash, 2, 0);
  cairo_move_to(cr, kMargin, frame.oy);
  cairo_line_to(cr, pageW - kMargin, frame.oy);
  cairo_move_to(cr, frame.ox, top);
  cairo_line_to(cr, frame.ox, pageH - kMargin);
  cairo_stroke(cr);
  cairo_restore(cr);
  DrawOptions d = o.draw;
  PaintThread(cr, design, frame, std::max(d.threadMm * kPtPerMm / n, 0.2), d.jumps,
              false /* on the paper */, 0, 0, pageW, pageH);
  PaintOriginCross(cr, frame.ox, frame.oy, 3 * kPtPerMm, 0.5);
  // A bar to check that the page was printed at full size: 50 mm of paper, that many times n
  // of the design.
  ScaleBar(cr, kMargin, pageH - kMargin + 14, 50, kPtPerMm, 0.8, 4,
           n == 1 ? std::string("50 mm (kontrola měřítka tisku)")
                  : std::to_string(50 * n) + " mm vzoru v měřítku 1:" + std::to_string(n) +
                        " (kontrola měřítka tisku)");
}

}  // namespace

std::string ProductionSheetPdf(const Design& design, const DesignSummary& summary,
                               const SheetOptions& options) {
  std::string pdf;
  cairo_surface_t* surface =
      cairo_pdf_surface_create_for_stream(AppendToString, &pdf, kA4Width, kA4Height);
  cairo_t* cr = cairo_create(surface);
  const DesignSummary& s = summary;
  std::vector<Hoop> hoops = CommonHoops();
  hoops.insert(hoops.end(), options.extraHoops.begin(), options.extraHoops.end());

  // Page 1: name, picture, figures, hoops, colours. No text runs past the margins.
  const double textWidth = kA4Width - 2 * kMargin;
  const std::string heading = DesignHeading(options.fileName, s);
  Text(cr, kMargin, kMargin + 12, 16, Shortened(cr, 16, heading, textWidth, true), true);
  Text(cr, kMargin, kMargin + 28, 9,
       Shortened(cr, 9, "Soubor: " + PrintableText(options.fileName), textWidth));
  std::vector<std::pair<std::string, std::string>> figures{
      {"Velikost:",
       DecimalText(s.widthMm, 1, ',') + " x " + DecimalText(s.heightMm, 1, ',') + " mm"},
      {"Počet stehů:", std::to_string(s.records) + " st. (všechny záznamy)"},
      {"Stehů jehlou:", std::to_string(s.stitches)},
      {"Použ. jehel:", std::to_string(ShownBlocks(s))},
      {"Výměn barvy:", std::to_string(s.colourChanges)},
      {"Odstřihů:", std::to_string(s.trims)},
      {"Skoků:", std::to_string(s.jumps)},
      {"Odhad času šití:",
       MinutesText(s.timeMin) + " při " + std::to_string(options.speed) + " st./min"}};
  const std::string fits = HoopList(s.bounds, hoops, true);
  figures.push_back({"Vejde se do rámečku:", fits.empty() ? std::string("žádného") : fits + " mm"});
  const std::string misses = HoopList(s.bounds, hoops, false);
  if (!misses.empty()) figures.push_back({"Nevejde se do:", misses + " mm"});
  if (options.threads.chart) {
    const std::string_view chartTitle = BuiltInChartTitle(options.threads.chart->name);
    figures.push_back({"Tabulka nití:",
                       PrintableText(options.threads.chart->name) +
                           (chartTitle.empty() ? "" : " \xE2\x80\x93 " + std::string(chartTitle))});
  }

  // Each figure's value wrapped to the page.
  constexpr double kValueX = 135;
  std::vector<std::vector<std::string>> values;
  size_t figureLines = 0;
  for (const auto& figure : figures) {
    values.push_back(Wrapped(cr, 9.5, figure.second, textWidth - kValueX));
    figureLines += values.back().size();
  }

  // The picture takes what the figures and the colour table leave of the page (up to 16
  // colours, as many as the converter uses, fit on it), within limits.
  const size_t shown = ShownBlocks(s);
  const double pictureTop = kMargin + 38;
  const double below = 38 + static_cast<double>(figureLines) * kLineHeight + 10 + kRowHeight + 2 +
                       static_cast<double>(std::min<size_t>(shown, 16)) * kRowHeight;
  const double pictureHeight = std::clamp(kA4Height - kMargin - pictureTop - below, 200.0, 340.0);
  const double ptPerMm = FittedPicture(cr, design, options.draw, kMargin, pictureTop,
                                       kA4Width - 2 * kMargin, pictureHeight);
  const double barMm = ScaleBarMm(ptPerMm);
  ScaleBar(cr, kMargin, pictureTop + pictureHeight + 14, barMm, ptPerMm, 1, 3,
           DecimalText(barMm, 0, ',') + " mm");

  double y = pictureTop + pictureHeight + 38;
  for (size_t i = 0; i < figures.size(); ++i) {
    Text(cr, kMargin, y, 9.5, figures[i].first, true);
    for (const std::string& line : values[i]) {
      Text(cr, kMargin + kValueX, y, 9.5, line);
      y += kLineHeight;
    }
  }

  // The table lists the first kMaxTableRows colours: a sheet of a million colour blocks would
  // be tens of thousands of pages, and no one reads them.
  const size_t listed = std::min(shown, kMaxTableRows);
  const std::vector<BlockThread> threads = BlockThreads(design, listed, options.threads);
  Table table = AnyNamed(threads) ? kThreadTable : kPlainTable;
  table.matched =
      std::any_of(threads.begin(), threads.end(), [](const BlockThread& t) { return t.matched; });
  y += 10;
  TableHeader(cr, table, y);
  y += kRowHeight + 2;
  for (size_t i = 0; i < listed; ++i) {
    if (y > kA4Height - kMargin) {
      cairo_show_page(cr);
      Text(cr, kMargin, kMargin + 12, 12, "Barvy (pokračování)", true);
      y = kMargin + 32;
      TableHeader(cr, table, y);
      y += kRowHeight + 2;
    }
    TableRow(cr, table, y, i + 1, ThreadOf(design, i).rgb, threads[i], s.blocks[i]);
    y += kRowHeight;
  }
  if (listed < shown) {
    Text(cr, kMargin, y + 12, 9.5,
         "… a " + CountText(static_cast<long>(shown - listed), "další barva", "další barvy",
                            "dalších barev") +
             " (tabulka uvádí nejvýš " + std::to_string(kMaxTableRows) + ")");
  }
  cairo_show_page(cr);

  LifeSizePage(cr, surface, design, s, options, hoops);
  cairo_show_page(cr);

  return FinishStream(cr, surface, pdf);
}
