/*
 * Turns the chart's drawing calls into a complete PDF held in a string. The canvas gathers path
 * operators in path_, page content in page_ and finished pages in pages_, and remembers the
 * colours, alpha and line width already written so that it emits them only when they change. Text
 * takes glyph codes in the order of first use, so File() writes fonts, images and alpha states
 * after the drawing is done. It then lays out the numbered objects and records their byte offsets
 * for the cross-reference table.
 */
#include "draw/pdf_writer.h"

#include <cmath>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "draw/chart_canvas.h"
#include "draw/chart_layout.h"
#include "draw/true_type.h"
#include "draw/zlib_stream.h"

namespace {

// A number as PDF writes it: at most three decimals, whatever the C locale says.
std::string Num(double v) {
  long long thousandths = std::llround(v * 1000);
  // The sign is kept apart because -500 / 1000 is 0 in integers, and -0.5 would lose its minus.
  std::string sign = thousandths < 0 ? "-" : "";
  if (thousandths < 0) thousandths = -thousandths;
  std::string text = sign + std::to_string(thousandths / 1000);
  long long fraction = thousandths % 1000;
  if (fraction != 0) {
    // Adding 1000 keeps the leading zeros: for 0.05 the fraction 50 gives "1050", then "050", then
    // "05". The fraction is not zero, so the loop stops at a digit before the string runs out.
    std::string digits = std::to_string(fraction + 1000).substr(1);
    while (digits.back() == '0') digits.pop_back();
    text += "." + digits;
  }
  return text == "-0" ? "0" : text;
}

std::string Hex16(uint32_t v) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string s(4, '0');
  for (int i = 3; i >= 0; --i, v >>= 4) s[static_cast<size_t>(i)] = kDigits[v & 0xF];
  return s;
}

// UTF-16BE in hex, as text strings and ToUnicode maps take it.
std::string Utf16Hex(std::u32string_view text) {
  std::string hex;
  for (char32_t c : text) {
    // Characters above U+FFFF need a surrogate pair: U+1F600 leaves v = 0xF600, whose upper ten
    // bits give D83D and lower ten DE00.
    if (c >= 0x10000) {
      const uint32_t v = c - 0x10000;
      hex += Hex16(0xD800 + (v >> 10)) + Hex16(0xDC00 + (v & 0x3FF));
    } else {
      hex += Hex16(c);
    }
  }
  return hex;
}

// A stream object's body, its data compressed.
std::string Stream(const std::string& dictionary, const std::string& data) {
  const std::string compressed = ZlibCompressed(data);
  return "<< " + dictionary + (dictionary.empty() ? "" : " ") + "/Filter /FlateDecode /Length " +
         std::to_string(compressed.size()) + " >>\nstream\n" + compressed + "\nendstream";
}

// A font as the file embeds it: the glyphs used, numbered in the order of their first use (the
// text's character codes), each with the character it was used for.
struct EmbeddedFont {
  explicit EmbeddedFont(std::string_view bytes, const char* fontName)
      : font(bytes), name(fontName) {}

  // The next free code is the length of glyphs: with glyph 0 and one other there, a new glyph gets
  // 2. When two characters share a glyph, the first stays as the one the text is read back as.
  uint16_t Code(uint16_t glyph, char32_t character) {
    const auto [it, added] = codes.emplace(glyph, static_cast<uint16_t>(glyphs.size()));
    if (added) {
      glyphs.push_back(glyph);
      characters.push_back(glyph == 0 ? 0 : character);
    }
    return it->second;
  }

  double Scale(double size) const { return size / font.unitsPerEm(); }
  // A font measure in thousandths of the em, as PDF's font dictionaries count, cut towards zero:
  // 1229 of 2048 units gives 600.
  double Units(int value) const { return std::trunc(value * 1000.0 / font.unitsPerEm()); }

  TrueTypeFont font;
  const char* name;
  std::map<uint16_t, uint16_t> codes{{0, 0}};
  std::vector<uint16_t> glyphs{0};
  std::vector<char32_t> characters{0};
};

struct Image {
  int32_t width, height;
  std::string rgb;
  std::string mask;  // a bit a cell (1 painted), rows whole bytes; "" when every cell is painted
};

// Coordinates stay as the layout gives them, y downwards, under a matrix that ShowPage puts before
// the page. That matrix would mirror text and images, so these are flipped back by matrices of
// their own.
class PdfChartCanvas final : public ChartCanvas {
 public:
  PdfChartCanvas(const ChartFonts& fonts, double width, double height)
      : fonts_{EmbeddedFont(fonts.regular, "DejaVuSans"),
               EmbeddedFont(fonts.bold, "DejaVuSans-Bold")},
        pageWidth_(width),
        pageHeight_(height) {}

  bool ok() const { return fonts_[0].font.ok() && fonts_[1].font.ok(); }

  void Title(const std::string& title) override { title_ = title; }

  void Colour(double r, double g, double b, double alpha) override {
    colour_ = Num(r) + " " + Num(g) + " " + Num(b);
    alpha_ = alpha;
  }
  void LineWidth(double width) override { lineWidth_ = width; }

  // Paths are buffered because PDF allows no colour, width or alpha operator between building a
  // path and painting it; the state goes to page_ first, then the path.
  void MoveTo(double x, double y) override { path_ += Point(x, y) + " m\n"; }
  void LineTo(double x, double y) override { path_ += Point(x, y) + " l\n"; }
  void ClosePath() override { path_ += "h\n"; }
  void Rectangle(double x, double y, double width, double height) override {
    path_ += Point(x, y) + " " + Num(width) + " " + Num(height) + " re\n";
  }
  void Fill() override {
    FillKeeping();
    path_.clear();
  }
  // Leaves path_ in place so that a Stroke can follow on the same outline. PDF's f operator ends
  // its path, so the stroke writes the path again.
  void FillKeeping() override {
    if (path_.empty()) return;
    FillState();
    page_ += path_ + "f\n";
  }
  void Stroke() override {
    if (path_.empty()) return;
    Alpha(alpha_);
    if (stroke_ != colour_) page_ += (stroke_ = colour_) + " RG\n";
    if (pageLineWidth_ != lineWidth_) page_ += Num(pageLineWidth_ = lineWidth_) + " w\n";
    page_ += path_ + "S\n";
    path_.clear();
  }

  // Measures without calling Code, so a text that is only measured adds no glyph to the embedded
  // font.
  double TextWidth(const std::string& text, double size, bool bold) override {
    const EmbeddedFont& f = fonts_[bold ? 1 : 0];
    double units = 0;
    for (char32_t c : Utf8Characters(text)) units += f.font.Advance(f.font.GlyphOf(c));
    return units * f.Scale(size);
  }

  // Each character becomes a four-digit code, the two bytes that Identity-H reads. The -1 in the
  // text matrix turns the glyphs upright under the page's flipped y; an empty text writes nothing.
  void Text(double x, double y, const std::string& text, double size, bool bold) override {
    EmbeddedFont& f = fonts_[bold ? 1 : 0];
    std::string codes;
    for (char32_t c : Utf8Characters(text)) codes += Hex16(f.Code(f.font.GlyphOf(c), c));
    if (codes.empty()) return;
    FillState();
    page_ += "BT\n/F" + std::to_string(bold ? 2 : 1) + " " + Num(size) + " Tf\n1 0 0 -1 " +
             Point(x, y) + " Tm\n<" + codes + "> Tj\nET\n";
  }

  void Symbols(const std::string& symbol, double size, double cell,
               const std::vector<std::pair<double, double>>& corners) override {
    const std::u32string characters = Utf8Characters(symbol);
    if (characters.size() != 1 || corners.empty()) return;
    EmbeddedFont& f = fonts_[0];
    const uint16_t glyph = f.font.GlyphOf(characters[0]);
    const TrueTypeFont::Box box = f.font.GlyphBox(glyph);
    // The ink's box centred in the cell, as Cairo centres it by the glyph's extents.
    const double s = f.Scale(size);
    // With s = 0.005, a cell of 10 and ink from 100 to 1100 across and 0 to 1400 up, dx is 2.5 -
    // 0.5 = 2 and dy is 1.5 + 7 = 8.5, so the ink fills 2.5 to 7.5 across and 1.5 to 8.5 down.
    const double dx = (cell - (box.xMax - box.xMin) * s) / 2 - box.xMin * s;
    const double dy = (cell - (box.yMax - box.yMin) * s) / 2 + box.yMax * s;
    const std::string code = "<" + Hex16(f.Code(glyph, characters[0])) + "> Tj\n";
    FillState();
    page_ += "BT\n/F1 " + Num(size) + " Tf\n";
    for (const auto& [x, y] : corners) page_ += "1 0 0 -1 " + Point(x + dx, y + dy) + " Tm " + code;
    page_ += "ET\n";
  }

  void Cells(const PreparedPicture& picture, const std::vector<ThreadColour>& colours, double x,
             double y, double scale) override {
    if (picture.width <= 0 || picture.height <= 0) return;
    Image image{picture.width, picture.height, {}, {}};
    bool background = false;
    const size_t rowBytes = (static_cast<size_t>(picture.width) + 7) / 8;
    image.mask.assign(rowBytes * static_cast<size_t>(picture.height), '\0');
    for (int32_t row = 0; row < picture.height; ++row) {
      for (int32_t column = 0; column < picture.width; ++column) {
        const int8_t needle = picture.At(column, row);
        const bool painted = needle != PreparedPicture::kBackground;
        const ThreadColour c =
            painted ? colours[static_cast<size_t>(needle)] : ThreadColour{0, 0, 0};
        image.rgb += static_cast<char>(c.r);
        image.rgb += static_cast<char>(c.g);
        image.rgb += static_cast<char>(c.b);
        // The leftmost cell has the highest bit: column 9 sets 0x40 in its row's second byte.
        if (painted)
          image.mask[rowBytes * static_cast<size_t>(row) + static_cast<size_t>(column) / 8] |=
              static_cast<char>(0x80 >> (column % 8));
        background |= !painted;
      }
    }
    if (!background) image.mask.clear();
    // Images too are painted with the fill alpha, so one left from earlier drawing would fade the
    // cells.
    Alpha(1);
    // An image fills a unit square with its first row at the top, y = 1. Scaling by minus the
    // height from y + height puts that row at y; q and Q keep the matrix from what follows. The
    // name is the index the image takes just after.
    page_ += "q " + Num(picture.width * scale) + " 0 0 " + Num(-picture.height * scale) + " " +
             Point(x, y + picture.height * scale) + " cm /I" + std::to_string(images_.size()) +
             " Do Q\n";
    images_.push_back(std::move(image));
  }

  void ShowPage() override {
    // The page's y downwards from its top, as the layout gives it.
    pages_.push_back("1 0 0 -1 0 " + Num(pageHeight_) + " cm\n" + page_);
    page_.clear();
    path_.clear();
    // A new page starts with PDF's defaults. Empty strings match no real colour, so the next fill
    // and stroke write theirs; colour_, alpha_ and lineWidth_ carry over to the new page.
    fill_.clear();
    stroke_.clear();
    pageAlpha_ = 1;
    pageLineWidth_ = 1;
  }

  std::string File() {
    if (!page_.empty()) ShowPage();
    // These four numbers are held free because other objects name 2 0 R and 4 0 R before those
    // bodies can be written; add hands out numbers from 5.
    std::vector<std::string> objects(4);  // catalog, page tree, information, resources
    auto add = [&](std::string body) {
      objects.push_back(std::move(body));
      return std::to_string(objects.size()) + " 0 R";
    };
    std::string fonts;
    for (size_t i = 0; i < 2; ++i) {
      if (fonts_[i].glyphs.size() > 1)
        fonts += "/F" + std::to_string(i + 1) + " " + AddFont(fonts_[i], add) + " ";
    }
    std::string states;
    for (const auto& [alpha, name] : alphas_)
      states += "/" + name + " << /ca " + Num(alpha) + " /CA " + Num(alpha) + " >> ";
    std::string images;
    for (size_t i = 0; i < images_.size(); ++i) {
      const Image& image = images_[i];
      const std::string size =
          "/Width " + std::to_string(image.width) + " /Height " + std::to_string(image.height);
      std::string mask;
      if (!image.mask.empty())
        mask = " /SMask " + add(Stream("/Type /XObject /Subtype /Image " + size +
                                           " /ColorSpace /DeviceGray /BitsPerComponent 1"
                                           " /Interpolate false",
                                       image.mask));
      images += "/I" + std::to_string(i) + " " +
                add(Stream("/Type /XObject /Subtype /Image " + size +
                               " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Interpolate false" +
                               mask,
                           image.rgb)) +
                " ";
    }
    objects[3] = "<< /ProcSet [/PDF /Text /ImageC] /Font << " + fonts + ">> /ExtGState << " +
                 states + ">> /XObject << " + images + ">> >>";
    std::string kids;
    for (const std::string& content : pages_) {
      const std::string contents = add(Stream("", content));
      kids += add("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + Num(pageWidth_) + " " +
                  Num(pageHeight_) + "] /Resources 4 0 R /Contents " + contents + " >>") +
              " ";
    }
    objects[0] = "<< /Type /Catalog /Pages 2 0 R >>";
    objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages_.size()) +
                 " >>";
    objects[2] = "<< /Creator (Nitovka) /Producer (Nitovka)" +
                 (title_.empty() ? std::string()
                                 : " /Title <FEFF" + Utf16Hex(Utf8Characters(title_)) + ">") +
                 " >>";

    std::string file = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    std::vector<size_t> offsets;
    for (size_t i = 0; i < objects.size(); ++i) {
      // The offset is taken before the object is appended; nothing may be inserted ahead of it
      // later, or the table would point to the wrong byte.
      offsets.push_back(file.size());
      file += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const size_t xref = file.size();
    file += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (size_t at : offsets) {
      std::string number = std::to_string(at);
      // Each entry must be exactly 20 bytes, with the offset in ten digits: the first object, at
      // byte 15, gets 0000000015.
      file += std::string(10 - std::min<size_t>(10, number.size()), '0') + number + " 00000 n \n";
    }
    file += "trailer\n<< /Size " + std::to_string(objects.size() + 1) +
            " /Root 1 0 R /Info 3 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return file;
  }

 private:
  std::string Point(double x, double y) const { return Num(x) + " " + Num(y); }

  void Alpha(double alpha) {
    if (alpha == pageAlpha_) return;
    // Each distinct alpha gets one named state for the whole file, A0, A1 and so on by first use;
    // a page that stays at 1 names none.
    auto it = alphas_.find(alpha);
    if (it == alphas_.end())
      it = alphas_.emplace(alpha, "A" + std::to_string(alphas_.size())).first;
    page_ += "/" + it->second + " gs\n";
    pageAlpha_ = alpha;
  }

  void FillState() {
    Alpha(alpha_);
    if (fill_ != colour_) page_ += (fill_ = colour_) + " rg\n";
  }

  // Adds the font's objects from the inside out (file, descriptor, CID font, ToUnicode map), since
  // a reference must exist before it is named; the result refers to the Type0 font on top.
  template <typename Add>
  std::string AddFont(EmbeddedFont& f, Add& add) {
    // Subset gets a copy, so f.glyphs keeps the order of the codes, which the tag and the widths
    // read.
    std::vector<uint16_t> glyphs = f.glyphs;
    const std::string file = f.font.Subset(glyphs);
    // A tag of six letters from the glyphs, as a subset's name has.
    uint32_t hash = 2166136261u;
    for (uint16_t g : f.glyphs) hash = (hash ^ g) * 16777619u;
    std::string tag;
    for (int i = 0; i < 6; ++i, hash /= 26) tag += static_cast<char>('A' + hash % 26);
    const std::string name = "/" + tag + "+" + f.name;
    const TrueTypeFont::Box b = f.font.fontBox();
    const std::string fontFile =
        add(Stream("/Length1 " + std::to_string(file.size()), file));
    const std::string descriptor = add(
        "<< /Type /FontDescriptor /FontName " + name + " /FontFamily (DejaVu Sans) /Flags 32" +
        " /FontBBox [" + Num(f.Units(b.xMin)) + " " + Num(f.Units(b.yMin)) + " " +
        Num(f.Units(b.xMax)) + " " + Num(f.Units(b.yMax)) + "] /ItalicAngle 0 /Ascent " +
        Num(f.Units(f.font.ascender())) + " /Descent " + Num(f.Units(f.font.descender())) +
        " /CapHeight " + Num(f.Units(b.yMax)) + " /StemV 80 /StemH 80 /FontFile2 " + fontFile +
        " >>");
    std::string widths;
    // One width for each code from 0. The Identity map takes the code as the glyph number, so the
    // subset must number its glyphs in this same order.
    for (uint16_t g : f.glyphs) widths += Num(f.Units(f.font.Advance(g))) + " ";
    const std::string cidFont =
        add("<< /Type /Font /Subtype /CIDFontType2 /BaseFont " + name +
            " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >>"
            " /FontDescriptor " +
            descriptor + " /CIDToGIDMap /Identity /W [0 [" + widths + "]] >>");
    // Each code's character, at most 100 to a block.
    std::vector<std::string> pairs;
    for (size_t code = 0; code < f.characters.size(); ++code) {
      if (f.characters[code] != 0)
        pairs.push_back("<" + Hex16(static_cast<uint32_t>(code)) + "> <" +
                        Utf16Hex(std::u32string(1, f.characters[code])) + ">\n");
    }
    std::string cmap =
        "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n/CIDSystemInfo << "
        "/Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n/CMapName /Adobe-Identity-UCS "
        "def\n/CMapType 2 def\n1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    for (size_t at = 0; at < pairs.size(); at += 100) {
      const size_t end = std::min(pairs.size(), at + 100);
      cmap += std::to_string(end - at) + " beginbfchar\n";
      for (size_t i = at; i < end; ++i) cmap += pairs[i];
      cmap += "endbfchar\n";
    }
    cmap += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    const std::string toUnicode = add(Stream("", cmap));
    return add("<< /Type /Font /Subtype /Type0 /BaseFont " + name +
               " /Encoding /Identity-H /DescendantFonts [" + cidFont + "] /ToUnicode " +
               toUnicode + " >>");
  }

  EmbeddedFont fonts_[2];
  double pageWidth_, pageHeight_;
  std::string title_;
  std::string colour_ = "0 0 0";
  double alpha_ = 1, lineWidth_ = 2;
  std::string path_;
  // The page's graphics state as its content has set it.
  std::string page_, fill_, stroke_;
  double pageAlpha_ = 1, pageLineWidth_ = 1;
  // alphas_ and images_ last for the whole file, so their names stay unique across pages; ShowPage
  // does not clear them.
  std::map<double, std::string> alphas_;
  std::vector<Image> images_;
  std::vector<std::string> pages_;
};

}  // namespace

std::string PlainCrossStitchChartPdf(const PreparedPicture& picture, const CrossStitchKey& key,
                                     const CrossStitchOptions& options, const ChartFonts& fonts) {
  const ChartGeometry g = ChartPageGeometry(options.paper);
  PdfChartCanvas canvas(fonts, g.pageWidth, g.pageHeight);
  // Checked before drawing, because the canvas methods use both fonts without asking again.
  if (!canvas.ok()) return {};
  DrawCrossStitchChart(canvas, picture, key, options);
  return canvas.File();
}
