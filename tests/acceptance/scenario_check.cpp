/*
 * Checks that the files of one scenario folder agree in meaning: the typed keys, the transcript,
 * the input picture and the expected outputs. The transcript is parsed into answers, and the input
 * picture is put through shrinking, shade reduction, isolated-pixel handling and needle colours as
 * those answers demand. The DST records are decoded into moves, which are checked against the
 * header, colour list, summary and lock patterns, then replayed to see which cell was stitched in
 * which colour block. Findings collect as text in one string, and the check passes when that
 * string stays empty.
 */
#include "acceptance/scenario_check.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <vector>

#include "support/dst_cells.h"
#include "support/stored_records.h"

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened gives an empty string, so callers see a missing file and an empty
// one alike.
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Reads a little-endian value. The casts to uint8_t stop bytes above 127 from sign-extending, and
// the top byte is widened to unsigned first because shifting it by 24 as an int could overflow.
// The caller must make sure that four bytes exist at this offset.
uint32_t U32(const std::string& b, size_t at) {
  return static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8 |
         static_cast<uint8_t>(b[at + 2]) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24;
}

struct Rgb {
  int r = 0, g = 0, b = 0;
  bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
  bool operator!=(const Rgb& o) const { return !(*this == o); }
  // Needed because Rgb is the key of the census map; the order itself has no meaning for the
  // result.
  bool operator<(const Rgb& o) const { return std::tie(r, g, b) < std::tie(o.r, o.g, o.b); }
};

// A picture as rows from the top.
struct Picture {
  int width = 0, height = 0;
  std::vector<Rgb> pixels;
  // No bounds check: callers keep x and y inside the picture.
  Rgb& at(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
  Rgb at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// Reads a 24-bit BMP (rows from bfOffBits, or from byte 54 for a preview, which is written
// that way; a negative height means rows from the top).
// Rows missing at the end of the file stay black.
bool DecodeBmp(const std::string& b, Picture& p, bool fromOffBits = true) {
  if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') return false;
  int32_t w = static_cast<int32_t>(U32(b, 18)), h = static_cast<int32_t>(U32(b, 22));
  // The range test comes before std::abs, so the most negative 32-bit height, which has no
  // positive counterpart, is already rejected.
  if (w <= 0 || h == 0 || w > 2048 || h > 2048 || h < -2048) return false;
  bool topDown = h < 0;
  h = std::abs(h);
  p.width = w;
  p.height = h;
  p.pixels.assign(static_cast<size_t>(w) * h, Rgb{0, 0, 0});
  // BMP rows are padded to a multiple of 4 bytes: a width of 5 needs 15 bytes and takes (15 + 3) /
  // 4 * 4 = 16.
  size_t rowLength = (static_cast<size_t>(w) * 3 + 3) / 4 * 4;
  // An offset field below 54 would point into the headers, so it is raised to 54.
  size_t off = fromOffBits ? std::max<size_t>(54, U32(b, 10)) : 54;
  for (int i = 0; i < h; ++i) {
    size_t at = off + i * rowLength;
    // A row that is only partly present is dropped whole and stays black like the missing ones.
    if (at + rowLength > b.size()) break;
    // Without a negative height the first row in the file is the bottom one, so row i lands at h -
    // 1 - i.
    int y = topDown ? i : h - 1 - i;
    for (int x = 0; x < w; ++x) {
      // The file stores blue, green, red; the offsets 2, 1, 0 turn them into r, g, b.
      p.at(x, y) =
          Rgb{static_cast<uint8_t>(b[at + 3 * x + 2]), static_cast<uint8_t>(b[at + 3 * x + 1]),
              static_cast<uint8_t>(b[at + 3 * x])};
    }
  }
  return true;
}

// The answers of the run, read back from the transcript.
struct Answers {
  // The defaults matter for a PROFI run, which leaves the shrink factor, lock mode and trim
  // setting as they stand here. A stitchType of -1 means the question got no answer.
  int crossSize = 0, stitchType = -1, reduce = 1, needles = 0, compensation = 0, lockMode = 0,
      trimAfter = 1;
  // fullTracing, optimalRoute and trimAfter appear only in the report; no check depends on them.
  bool profi = false, economical = false, fullTracing = true, shades = false, fullEndLock = true,
       optimalRoute = true;
  char isolated = 'N';
  bool tooSmall = false;
  int previews = 0;
  bool colourPreview = false;
  // The production summary, when shown.
  bool summary = false;
  int sumWidth = 0, sumHeight = 0, sumStitches = 0, sumNeedles = 0, sumTrims = 0;
};

// Finds the first occurrence of the question, then the prompt end after it, and returns the key
// echoed there. Returns 0 when the question was not asked or the input ended before an answer,
// which lets callers keep their default with a plain if.
char AnswerAfter(const std::string& transcript, const std::string& message) {
  size_t at = transcript.find(message);
  if (at == std::string::npos) return 0;
  size_t key = transcript.find("(Esc=Konec): ", at);
  // 13 is the length of the prompt end searched for, so key + 13 is the echoed key.
  if (key == std::string::npos || key + 13 >= transcript.size()) return 0;
  char c = transcript[key + 13];
  return c == '\n' ? 0 : c;
}

// Returns -1 when the label is missing. atoi skips leading blanks and stops at the first character
// that is not a digit.
int NumberAfter(const std::string& t, const std::string& label, size_t from = 0) {
  size_t at = t.find(label, from);
  return at == std::string::npos ? -1 : std::atoi(t.c_str() + at + label.size());
}

Answers ReadAnswers(const std::string& t) {
  Answers a;
  if (char c = AnswerAfter(t, "Zadejte velikost křížku")) a.crossSize = c - '0';
  // Stitch types count from 0 here while the keys count from 1: key 2 gives type 1.
  if (char c = AnswerAfter(t, "Typ stehů pro vyšívku")) a.stitchType = c - '1';
  a.profi = AnswerAfter(t, "Použít PROFI") == 'A';
  // These questions are read only without PROFI. In that branch a yes/no question that is missing
  // reads as no, whatever the default above says.
  if (a.profi) {
    a.economical = true;
  } else {
    a.economical = AnswerAfter(t, "Použít úsporné") == 'A';
    if (char c = AnswerAfter(t, "Zmenšit?")) a.reduce = c - '0';
    a.fullTracing = AnswerAfter(t, "plný režim trasování") == 'A';
    a.shades = AnswerAfter(t, "Snížit 32x") == 'A';
    if (char c = AnswerAfter(t, "osamocenými")) a.isolated = c;
    if (char c = AnswerAfter(t, "Zapošívat?")) a.lockMode = c - '0';
    a.fullEndLock = AnswerAfter(t, "plné koncové") == 'A';
    a.optimalRoute = AnswerAfter(t, "optimalní trasu") == 'A';
    if (char c = AnswerAfter(t, "Stříhat vždy")) a.trimAfter = c - '0';
    a.colourPreview = AnswerAfter(t, "Uložit náhled barev") == 'A';
  }
  // The program's refusal overrides the factor that was typed, so Prepare must not shrink the
  // picture either.
  if (t.find("příliš malý pro zmenšení") != std::string::npos) {
    a.tooSmall = true;
    a.reduce = 1;
  }
  // Keys run on from digits to letters, starting at one needle: 0 gives 1, 4 gives 5, 9 gives 10,
  // A gives 11.
  if (char c = AnswerAfter(t, "max. počet jehel"))
    a.needles = c <= '9' ? c - '0' + 1 : c - 'A' + 11;
  if (char c = AnswerAfter(t, "kompenzaci")) a.compensation = c - '0';
  // Stepping on by one byte after a match is enough, since the text cannot match again at the same
  // place.
  for (size_t at = 0; (at = t.find("Ukládám náhled obrázku do", at)) != std::string::npos; ++at)
    ++a.previews;
  size_t summary = t.find("Velikost: ");
  if (summary != std::string::npos) {
    a.summary = true;
    a.sumWidth = NumberAfter(t, "Velikost: ", summary);
    // Starts 10 bytes on, just behind the label, so the x found is the one between the two sizes:
    // 12x34 gives width 12 and height 34.
    a.sumHeight = NumberAfter(t, "x", summary + 10);
    a.sumStitches = NumberAfter(t, "Počet stehů: ", summary);
    a.sumNeedles = NumberAfter(t, "Použ.jehel: ", summary);
    a.sumTrims = NumberAfter(t, "Odstřihů: ", summary);
  }
  return a;
}

// The picture as the stages leave it before stitching, prepared from the original file by
// the rules of the dialogue's answers: shrinking, shades, isolated pixels, needle colours.
struct Prepared {
  // Copied before isolated pixels and needle colours are handled, because those steps change the
  // picture in place.
  Picture afterShades;  // what an image preview shows
  Picture picture;      // what stitching sees
  int colourCount = 0;
  int needleCount = 0;
  std::string failure;  // the census message when the run cannot go on
};

// The order of the steps matters: the background is read after shade reduction, and the census
// counts colours after isolated pixels are replaced. On a failure it returns early with the reason
// set and the later steps left out.
Prepared Prepare(const Picture& original, const Answers& a) {
  Prepared out;
  int f = a.reduce;
  Picture& p = out.picture;
  // Integer division drops the columns and rows that do not fill a whole block: 101 pixels shrunk
  // by 2 give 50.
  p.width = original.width / f;
  p.height = original.height / f;
  p.pixels.resize(static_cast<size_t>(p.width) * p.height);
  // Each f x f block is represented by its top-right pixel.
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) p.at(x, y) = original.at(x * f + f - 1, y * f);
  if (a.shades) {
    // Keeps the top three bits of each channel, which leaves 8 levels: 200 becomes 192 and 31
    // becomes 0.
    for (auto& px : p.pixels) px = Rgb{px.r & 0xE0, px.g & 0xE0, px.b & 0xE0};
  }
  out.afterShades = p;
  if (p.pixels.empty()) {
    out.failure = "an empty picture";
    return out;
  }
  // The top-left pixel defines the background. The steps below skip pixels of this colour, so it
  // is still at (0, 0) when the caller reads it again from the finished picture.
  Rgb background = p.at(0, 0);
  if (a.isolated == 'B' || a.isolated == 'O') {
    for (int y = 0; y < p.height; ++y) {
      for (int x = 0; x < p.width; ++x) {
        Rgb c = p.at(x, y);
        if (c == background) continue;
        // Alone means that none of the up to eight neighbours has the same colour. Positions
        // outside the picture are ignored, so a corner pixel has only three neighbours to ask.
        bool alone = true;
        for (int dy = -1; dy <= 1 && alone; ++dy)
          for (int dx = -1; dx <= 1 && alone; ++dx) {
            int nx = x + dx, ny = y + dy;
            if ((dx || dy) && nx >= 0 && ny >= 0 && nx < p.width && ny < p.height &&
                p.at(nx, ny) == c)
              alone = false;
          }
        if (!alone) continue;
        Rgb replacement = background;
        // B takes the first neighbour that is not background, searched row by row from the top
        // left, and falls back to the background if there is none. O takes the background straight
        // away.
        if (a.isolated == 'B') {
          bool found = false;
          for (int dy = -1; dy <= 1 && !found; ++dy)
            for (int dx = -1; dx <= 1 && !found; ++dx) {
              int nx = x + dx, ny = y + dy;
              if ((dx || dy) && nx >= 0 && ny >= 0 && nx < p.width && ny < p.height &&
                  p.at(nx, ny) != background) {
                replacement = p.at(nx, ny);
                found = true;
              }
            }
        }
        // Written in place during the scan, so pixels further on are judged against the replaced
        // value. Working on a copy would give other results.
        p.at(x, y) = replacement;
      }
    }
  }
  // Census: colours in order of first appearance, then a stable sort by count.
  std::vector<std::pair<Rgb, int>> census;
  // Maps a colour to its place in the census. The places hold only until the sort below and are
  // not used after it.
  std::map<Rgb, size_t> index;
  for (auto& px : p.pixels) {
    if (px == background) continue;
    auto it = index.find(px);
    if (it == index.end()) {
      index[px] = census.size();
      census.push_back({px, 1});
    } else {
      census[it->second].second++;
    }
  }
  out.colourCount = static_cast<int>(census.size());
  if (census.empty()) {
    out.failure = "V obrázku je pouze 1 barva a ta je tedy průhledná!";
    return out;
  }
  if (census.size() > 4096) {
    out.failure = "V obrázku je více než 4096 barev!";
    return out;
  }
  // Sorts the rarest colours first. Stability keeps equal counts in order of first appearance,
  // which the choice of palette entries depends on.
  std::stable_sort(census.begin(), census.end(),
                   [](auto& l, auto& r) { return l.second < r.second; });
  int n = static_cast<int>(census.size()), k = a.needles;
  if (k < 1) return out;  // the run ended before the needle question
  // With enough needles each colour keeps its own, and the picture stays as it is.
  if (n <= k) {
    out.needleCount = n;
    return out;
  }
  out.needleCount = k;
  std::vector<Rgb> palette;
  for (int i = 0; i < k; ++i) {
    // Spreads the k choices over the sorted census, ever wider towards the frequent colours. For n
    // = 10 and k = 4 the values 0, 0.83, 2.5 and 7.5 round to entries 0, 1, 2 and 8.
    long double v = (static_cast<long double>(i * n) / k) * (1.0L / (k - i));
    long long idx = std::llrint(v);  // to nearest, ties to even (the default rounding mode)
    // Stops early choices from falling on the same entry. For n = 5 and k = 4 the rounded values
    // 0, 0, 1, 4 become 0, 1, 2, 4.
    if (idx < i) idx = i;
    palette.push_back(census[idx].first);
  }
  for (auto& px : p.pixels) {
    if (px == background) continue;
    // The largest possible difference is 255, so starting at 256 guarantees that the first palette
    // entry is taken and best becomes a valid index.
    int best = -1, bestDiff = 256;
    for (int i = 0; i < k; ++i) {
      int diff = std::max({std::abs(px.r - palette[i].r), std::abs(px.g - palette[i].g),
                           std::abs(px.b - palette[i].b)});
      // Distance is the largest difference in a single channel. The strict comparison gives a tie
      // to the earlier palette entry, the one from the rarer end of the census.
      if (diff < bestDiff) {
        bestDiff = diff;
        best = i;
      }
    }
    px = palette[best];
  }
  return out;
}

struct Move {
  // In the record frame dy grows upwards, while picture rows grow downwards; comparisons with
  // picture-frame patterns therefore negate dy.
  int dx, dy;  // record frame
  int kind;    // 0 stitch, 1 jump, 2 colour change, 3 end
};

// The records after the header, through the shared DST reader.
void DecodeRecords(const std::string& dst, std::vector<Move>& moves, std::string& problems) {
  std::vector<DstRecord> records =
      DecodeDstRecords(reinterpret_cast<const uint8_t*>(dst.data()) + 512, dst.size() - 513);
  for (size_t r = 0; r < records.size(); ++r) {
    const DstRecord& d = records[r];
    const std::string where = "  record " + std::to_string(r);
    if (!d.wellFormed) problems += where + " breaks the record format\n";
    if (d.end) {
      if (r != records.size() - 1) problems += where + ": an end record before the last one\n";
      moves.push_back({0, 0, 3});
      continue;
    }
    if (d.stop && !d.jump) problems += where + " stops without jumping\n";
    if (d.stop && (d.dx || d.dy)) problems += where + ": a colour change that moves\n";
    // Stop is tested before jump because a colour change carries both flags.
    moves.push_back({d.dx, d.dy, d.stop ? 2 : d.jump ? 1 : 0});
  }
}

std::string Rgb3(const Rgb& c) {
  char s[64];
  snprintf(s, sizeof s, "R=%03d G=%03d B=%03d  %02X%02X%02X", c.r, c.g, c.b, c.r, c.g, c.b);
  return s;
}

}  // namespace

// Most faults are added to the list and the check goes on, so one call can report several. It
// returns early when there is no DST file, when its length is impossible, or when there is no
// readable picture to compare with.
ScenarioCheck CheckScenarioMeaning(const std::string& scenarioDir) {
  ScenarioCheck check;
  fs::path dir = scenarioDir;
  std::string& problems = check.problems;
  std::ostringstream report;
  auto fail = [&](const std::string& what) { problems += "  " + what + "\n"; };

  std::string keys = ReadAll(dir / "keys");
  // The first line of the keys is the picture name. The stem is cut at the first dot and
  // upper-cased, so kvet.bmp leads to KVET.DST and KVET.TXT.
  std::string typed = keys.substr(0, keys.find('\n'));
  std::string stem = typed.substr(0, typed.find('.'));
  std::transform(stem.begin(), stem.end(), stem.begin(), ::toupper);
  std::string transcript = ReadAll(dir / "transcript.txt");
  Answers a = ReadAnswers(transcript);

  // The input picture, found like the program finds it: the upper-case name, any case.
  std::string pictureBytes, pictureName;
  if (fs::exists(dir / "input")) {
    for (auto& e : fs::directory_iterator(dir / "input")) {
      std::string name = e.path().filename().string(), upper = name;
      std::transform(upper.begin(), upper.end(), upper.begin(), ::toupper);
      if (upper == stem + ".BMP" && e.is_regular_file()) {
        pictureBytes = ReadAll(e.path());
        pictureName = name;
      }
    }
  }
  fs::path expected = dir / "expected";
  std::string dst =
      fs::exists(expected / (stem + ".DST")) ? ReadAll(expected / (stem + ".DST")) : "";
  std::string list =
      fs::exists(expected / (stem + ".TXT")) ? ReadAll(expected / (stem + ".TXT")) : "";
  report << "    answers: cell " << a.crossSize << " mm, type " << a.stitchType
         << (a.profi ? ", PROFI" : "") << (a.economical ? ", economical" : "") << ", shrink "
         << a.reduce << (a.fullTracing ? ", full tracing" : "") << (a.shades ? ", shades" : "")
         << ", isolated " << a.isolated << ", needles " << a.needles << ", compensation "
         << a.compensation << ", locks " << a.lockMode << (a.fullEndLock ? " full end" : "")
         << (a.optimalRoute ? ", optimal route" : "") << ", trim after " << a.trimAfter << "\n";

  Picture original;
  bool havePicture = !pictureBytes.empty() && DecodeBmp(pictureBytes, original);

  // The picture file after the run: unchanged, or the last preview.
  if (!pictureName.empty()) {
    std::string after = ReadAll(expected / pictureName);
    if (a.previews == 0) {
      if (after != pictureBytes) fail("the picture file changed without a preview");
    } else if (havePicture) {
      Prepared prep = Prepare(original, a);
      Picture shown;
      if (!DecodeBmp(after, shown, false)) {
        fail("the preview is no readable BMP");
      } else {
        // A colour preview comes after the image preview and overwrites it, so the file then holds
        // the remapped picture; otherwise it holds the state after shade reduction.
        const Picture& want =
            a.colourPreview && prep.failure.empty() ? prep.picture : prep.afterShades;
        if (shown.width != want.width || shown.height != want.height || shown.pixels != want.pixels)
          fail("the preview does not show the prepared picture");
        size_t rowLength = (static_cast<size_t>(want.width) * 3 + 3) / 4 * 4;
        if (after.size() != 54 + rowLength * want.height) fail("the preview has the wrong length");
        // Offset 2 holds the size of the whole file and offset 34 the size of the pixel data
        // alone.
        if (U32(after, 2) != after.size() || U32(after, 34) != rowLength * want.height)
          fail("the preview's size fields are wrong");
      }
      report << "    previews: " << a.previews << ", the picture file holds the "
             << (a.colourPreview ? "remapped" : "shade-reduced") << " picture\n";
    }
  }

  if (dst.empty()) {
    // Only a run that ends inside stitch generation leaves a colour list without a DST file.
    bool endedInStitching = transcript.find("Překročen max. počet") != std::string::npos ||
                            transcript.find("Chyba při zápisu") != std::string::npos;
    if (!list.empty() && !endedInStitching) fail("a colour list without a DST file");
    if (list.empty() && endedInStitching &&
        transcript.find("Vytvářím vyšívací program...") != std::string::npos &&
        transcript.find("Překročen max. počet") != std::string::npos)
      fail("the stitch limit left no colour list");
    report << "    no DST file"
           << (list.empty() ? "" : ", the colour list as far as it was written") << "\n";
    check.report = report.str();
    check.ok = problems.empty();
    return check;
  }

  // File layout and header.
  if (dst.size() < 516 || (dst.size() - 513) % 3 != 0) {
    fail("the DST length " + std::to_string(dst.size()) + " is not 512 + 3R + 1");
    check.report = report.str();
    check.ok = false;
    return check;
  }
  // The explicit length 4 is needed because the text starts with zero bytes, which would otherwise
  // end the string at once.
  if (dst.substr(dst.size() - 4) != std::string("\x00\x00\xF3\x1A", 4))
    fail("the DST does not end with 00 00 F3 1A");
  std::vector<Move> moves;
  DecodeRecords(dst, moves, problems);
  int records = static_cast<int>(moves.size());

  // The extents start from 0, so the starting point counts as part of the design even if no move
  // returns to it.
  int x = 0, y = 0, minX = 0, minY = 0, maxX = 0, maxY = 0;
  int stitches = 0, zeroStitches = 0, jumps = 0, markers = 0, colourChanges = 0, farTravels = 0;
  for (size_t i = 0; i < moves.size(); ++i) {
    const Move& m = moves[i];
    x += m.dx;
    y += m.dy;
    minX = std::min(minX, x);
    minY = std::min(minY, y);
    maxX = std::max(maxX, x);
    maxY = std::max(maxY, y);
    bool zero = m.dx == 0 && m.dy == 0;
    if (m.kind == 0) (zero ? zeroStitches : stitches)++;
    // A jump of zero length marks a trim. It counts as the far travel itself, so the jumps that
    // follow it are not counted again.
    if (m.kind == 1 && zero) markers++, farTravels++;
    if (m.kind == 2) colourChanges++, farTravels++;
    if (m.kind == 1 && !zero) {
      jumps++;
      // A jump group with no marker before it is the run's first travel.
      if (i == 0 || moves[i - 1].kind == 0 || moves[i - 1].kind == 3) farTravels++;
    }
  }
  if (x != 0 || y != 0) fail("the needle does not end at the centre cell");
  int width = maxX - minX, height = maxY - minY;
  char header[256];
  snprintf(
      header, sizeof header,
      "LA:ZADIZA          \rST:%7d\rCO:%3d\r+X:%5d\r-X:%5d\r+Y:%5d\r-Y:%5d\rAX:+    0\rAY:+    0\r"
      "MX:+    0\rMY:+    0\rPD:******\r\x1A",
      records, colourChanges + 1, width / 2, width - width / 2, height / 2, height - height / 2);
  // 124 is the length of the header text up to its last carriage return; the 0x1A behind it is
  // compared separately.
  if (dst.compare(0, 124, header, 124) != 0 || dst[124] != 0x1A ||
      dst.find_first_not_of(' ', 125) != 512)
    fail("the DST header does not match the records (length, colours, extents)");

  // Colour list.
  std::vector<Rgb> listColours;
  for (size_t at = 0; at < list.size();) {
    size_t end = list.find("\r\n", at);
    if (end == std::string::npos || end - at != 25) {
      fail("a colour list line is not 25 characters and CR LF");
      break;
    }
    // A line looks like "R=000 G=000 B=200  0000C8": the decimal numbers start at characters 2, 8
    // and 14, and the whole is 25 long.
    Rgb c{std::atoi(list.c_str() + at + 2), std::atoi(list.c_str() + at + 8),
          std::atoi(list.c_str() + at + 14)};
    // Formatting the parsed numbers again also proves that the hexadecimal half names the same
    // colour.
    if (list.substr(at, 25) != Rgb3(c))
      fail("colour list line is inconsistent: " + list.substr(at, 25));
    listColours.push_back(c);
    at = end + 2;
  }
  // Each colour change separates two blocks, so there is one block more than there are changes.
  if (static_cast<int>(listColours.size()) != colourChanges + 1)
    fail("colour list lines " + std::to_string(listColours.size()) + " for " +
         std::to_string(colourChanges + 1) + " colour blocks");

  report << "    DST: " << records << " records: " << stitches << " stitches, " << zeroStitches
         << " zero-length stitches, " << jumps << " jumps, " << markers << " trim markers, "
         << colourChanges << " colour changes; far travels " << farTravels << "; extents x " << minX
         << ".." << maxX << ", y " << minY << ".." << maxY << "\n";

  if (a.summary) {
    if (a.sumStitches != records) fail("the summary's stitch count differs from the file");
    if (a.sumNeedles != colourChanges + 1)
      fail("the summary's needle count differs from the colour blocks");
    if (a.sumTrims != farTravels)
      fail("the summary's trims " + std::to_string(a.sumTrims) +
           " differ from the far travels in the file " + std::to_string(farTravels));
    // Records count in tenths of a millimetre and the summary in whole ones, rounded down: 254 is
    // shown as 25.
    if (a.sumWidth != width / 10 || a.sumHeight != height / 10)
      fail("the summary's size differs from the extents");
  } else {
    fail("a DST file without the production summary");
  }

  // Locks: the tie-off before every trim marker and colour change (lock modes 0 and 2, full or
  // short), the tie-in after every far travel (lock modes 0 and 1) or a zero-length stitch.
  {
    auto stitchesAt = [&](size_t at, const std::vector<std::pair<int, int>>& pattern) {
      if (at + pattern.size() > moves.size()) return false;
      for (size_t j = 0; j < pattern.size(); ++j) {
        const Move& m = moves[at + j];
        if (m.kind != 0 || m.dx != pattern[j].first || -m.dy != pattern[j].second) return false;
      }
      return true;
    };
    // Patterns are in the picture frame. The moves of each of the three add up to zero, so a lock
    // leaves the needle where it began and does not disturb the cell positions worked out later.
    const std::vector<std::pair<int, int>> fullOff = {{3, 0},  {-6, -1}, {6, 0},
                                                      {-6, 1}, {6, 0},   {-3, 0}};
    const std::vector<std::pair<int, int>> shortOff = {{3, 0}, {-6, 0}, {3, 0}};
    const std::vector<std::pair<int, int>> tieIn = {{4, -4}, {4, -4}, {-4, 4}, {-4, 4}};
    const bool endLocks = a.lockMode == 0 || a.lockMode == 2,
               startLocks = a.lockMode == 0 || a.lockMode == 1;
    const auto& off = a.fullEndLock ? fullOff : shortOff;
    int tieOffs = 0, tieIns = 0, badOff = 0, badIn = 0;
    for (size_t i = 0; i < moves.size(); ++i) {
      const Move& m = moves[i];
      bool zero = m.dx == 0 && m.dy == 0;
      bool cut = (m.kind == 1 && zero) || m.kind == 2;
      if (cut) {
        bool locked = i >= off.size() && stitchesAt(i - off.size(), off);
        if (locked) ++tieOffs;
        // Checks both directions: a tie-off must be there in modes 0 and 2 and must be absent in
        // the others.
        if (locked != endLocks) ++badOff;
      }
      // The end of a far travel: a cut or jump followed by something that is neither.
      bool travelEnd =
          (m.kind == 1 || m.kind == 2) && i + 1 < moves.size() && moves[i + 1].kind == 0;
      if (travelEnd) {
        bool in = stitchesAt(i + 1, tieIn);
        bool zeroStitch = moves[i + 1].dx == 0 && moves[i + 1].dy == 0;
        if (in) ++tieIns;
        // Without start locks a single zero-length stitch must stand in place of the tie-in.
        if (startLocks ? !in : !zeroStitch) ++badIn;
      }
    }
    if (badOff)
      fail(std::to_string(badOff) +
           " trims or colour changes without the tie-off of the lock mode");
    if (badIn)
      fail(std::to_string(badIn) + " far travels not followed by the tie-in of the lock mode");
    report << "    locks: " << tieOffs << " tie-offs before cuts, " << tieIns
           << " tie-ins after far travels\n";
  }

  if (!havePicture) {
    fail("no input picture to check the stitches against");
    check.report = report.str();
    check.ok = false;
    return check;
  }
  Prepared prep = Prepare(original, a);
  if (!prep.failure.empty()) fail("a DST file although the census fails: " + prep.failure);
  const Picture& p = prep.picture;
  if (prep.needleCount != colourChanges + 1)
    fail("colour blocks differ from the needle colours of the picture");

  // Find the cells in the record stream: each cell's moves begin at a needle point on a
  // lower corner of the cell. Position in the picture frame, origin at the top-left corner.
  const int S = a.crossSize * 10, C = a.compensation;
  auto right = CellMoves(a.stitchType, S, C, a.economical, +1);
  auto left = CellMoves(a.stitchType, S, C, a.economical, -1);
  // Starts at the lower-left corner of the centre cell. For a 3 x 3 picture and S = 10 that is
  // (10, 20), which the formula below turns back into cell (1, 1).
  int px = (p.width / 2) * S, py = (p.height / 2 + 1) * S;
  int block = 0;
  std::map<std::pair<int, int>, int> stitchedIn;  // cell -> colour block
  int cells = 0;
  for (size_t i = 0; i < moves.size();) {
    const Move& m = moves[i];
    if (m.kind == 0) {
      const std::vector<std::pair<int, int>>* patterns[2] = {&right, &left};
      bool matched = false;
      for (int d = 0; d < 2 && !matched; ++d) {
        auto& pat = *patterns[d];
        // An empty pattern would match anywhere without advancing i, and the loop would not end.
        if (pat.empty() || i + pat.size() > moves.size()) continue;
        bool same = true;
        for (size_t j = 0; j < pat.size() && same; ++j) {
          const Move& mj = moves[i + j];
          same = mj.kind == 0 && mj.dx == pat[j].first && -mj.dy == pat[j].second;
        }
        if (!same) continue;
        matched = true;
        if (px % S != 0 || py % S != 0) {
          fail("a cell stitched off the cell grid");
        } else {
          // A cell sewn to the right starts at its lower-left corner, one sewn to the left at its
          // lower-right, so the latter lies one column back: px = 30 with S = 10 means column 3 or
          // column 2.
          int cx = px / S - (d == 1 ? 1 : 0), cy = py / S - 1;
          auto cell = std::make_pair(cx, cy);
          if (stitchedIn.count(cell))
            fail("cell (" + std::to_string(cx) + ", " + std::to_string(cy) + ") stitched twice");
          stitchedIn[cell] = block;
          ++cells;
        }
        for (size_t j = 0; j < pat.size(); ++j) {
          px += moves[i + j].dx;
          py -= moves[i + j].dy;
        }
        i += pat.size();
      }
      // The matched moves are already added and i has passed them; going on below would count the
      // first of them twice.
      if (matched) continue;
    }
    if (m.kind == 2) ++block;
    // Locks, jumps and other moves that are no cell only shift the position.
    px += m.dx;
    py -= m.dy;
    ++i;
  }
  Rgb background = p.at(0, 0);
  int missing = 0, wrong = 0, extra = 0;
  std::vector<Rgb> firstSeen;
  for (int cy = 0; cy < p.height; ++cy) {
    for (int cx = 0; cx < p.width; ++cx) {
      Rgb c = p.at(cx, cy);
      auto it = stitchedIn.find({cx, cy});
      if (c == background) {
        if (it != stitchedIn.end()) ++extra;
        continue;
      }
      if (std::find(firstSeen.begin(), firstSeen.end(), c) == firstSeen.end())
        firstSeen.push_back(c);
      if (it == stitchedIn.end()) {
        // A block number beyond the colour list counts as a wrong colour, which also keeps the
        // lookup inside the list.
        ++missing;
      } else if (it->second >= static_cast<int>(listColours.size()) ||
                 listColours[it->second] != c) {
        ++wrong;
      }
    }
  }
  for (auto& [cell, b] : stitchedIn) {
    // The loop above visits only cells inside the picture, so stitched cells outside it have to be
    // counted here.
    if (cell.first < 0 || cell.second < 0 || cell.first >= p.width || cell.second >= p.height)
      ++extra;
  }
  if (missing) fail(std::to_string(missing) + " non-background cells not stitched");
  if (wrong) fail(std::to_string(wrong) + " cells stitched in the block of another colour");
  if (extra) fail(std::to_string(extra) + " background or outside cells stitched");
  // Scans the remapped picture row by row from the top, so the list must follow that order and not
  // the order of the census.
  if (firstSeen != listColours)
    fail("the colour list is not in the order in which the picture meets its colours");
  report << "    cells: " << cells << " stitched of " << p.width << "x" << p.height << " (picture "
         << original.width << "x" << original.height << "), " << prep.colourCount
         << " colours in the census, " << prep.needleCount << " needles\n";
  check.report = report.str();
  check.ok = problems.empty();
  return check;
}
