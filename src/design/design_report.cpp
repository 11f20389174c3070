/*
 * Turns a design, its summary and optional chart matches into a Czech text report or one JSON
 * object. MatchReportThreads, when a chart is wanted, has to run before the writers, because it
 * fills the matches and thread warnings they print. Both writers build a head, then go through the
 * colour blocks one at a time, then add the closing lists, passing everything through Pieces to
 * the stream. RepeatedTexts spares them formatting equal blocks again, and each report has its
 * own, so no text outlives the input it was made from. The string versions run the same writers on
 * a string stream.
 */
#include "design/design_report.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <sstream>
#include <string_view>

#include "design/text_bytes.h"
#include "design/threads/block_threads.h"
#include "design/threads/thread_matching.h"

namespace {

std::string Channel(uint8_t value) {
  // Three digits and the terminating zero: a uint8_t is at most 255, so the text always fits, and
  // 7 becomes "007".
  char text[4];
  std::snprintf(text, sizeof text, "%03u", static_cast<unsigned>(value));
  return text;
}

// Block i's thread in the chart, or nullptr when there is no chart or no thread.
const Thread* ChartThread(const ReportInput& in, size_t i) {
  // A negative index is how a match says that the chart gave no thread; it has to be caught before
  // it is used as a subscript.
  if (!in.chart || i >= in.threads.size() || in.threads[i].thread < 0) return nullptr;
  return &in.chart->threads[in.threads[i].thread];
}

// The texts last made for blocks of the same colour, figures (their row) and chart thread: a
// design of millions of colour changes repeats a few of each, and their texts are made once.
class RepeatedTexts {
 public:
  // Everything in a cached text that can differ between blocks must be told apart by these fields.
  // A new varying figure in the text needs a field here, or a block would be given another block's
  // text.
  struct Key {
    uint32_t rgb = 0;
    uint32_t row = 0;
    int thread = -1;
    uint64_t deltaE = 0;  // the bits of the chart thread's ΔE
    bool operator==(const Key&) const = default;
  };

  static Key KeyOf(const ReportInput& in, size_t block, ThreadColour rgb) {
    Key key;
    // One byte for each channel, so different colours give different numbers: (255, 128, 0) packs
    // to 0xFF8000.
    key.rgb = uint32_t{rgb.r} << 16 | uint32_t{rgb.g} << 8 | rgb.b;
    key.row = in.summary->blocks.RowOf(block);
    // Without a chart, or for a block without a match, thread stays -1 and deltaE 0, so such
    // blocks differ by colour and row alone.
    if (in.chart && block < in.threads.size()) {
      key.thread = in.threads[block].thread;
      // Copying the bits lets the key be compared and hashed as integers, so two distances count
      // as equal only when they are identical, not when they merely round to the same text.
      std::memcpy(&key.deltaE, &in.threads[block].deltaE, sizeof key.deltaE);
    }
    return key;
  }

  // Returns the slot's text, calling `make` only when the slot holds another key or none. The
  // reference points into the slot, and a later Get may overwrite it, so the callers stream it at
  // once.
  template <typename Make>
  const std::string& Get(const Key& key, Make make) {
    const uint64_t hash = (uint64_t{key.rgb} << 32 ^ key.row ^
                           static_cast<uint32_t>(key.thread) * 0x9E3779B1u ^ key.deltaE) *
                          0x9E3779B97F4A7C15ull;
    // The product's top 8 bits pick one of 256 slots. Two keys may land on the same slot; the
    // later one then replaces the earlier, which costs a new text but never gives a wrong one, as
    // the whole key is compared.
    Slot& slot = slots_[(hash >> 56) % kSlots];
    if (!slot.used || !(slot.key == key)) {
      slot.key = key;
      slot.text = make();
      slot.used = true;
    }
    return slot.text;
  }

 private:
  static constexpr size_t kSlots = 256;
  struct Slot {
    // Tells an empty slot from a real key equal to the default one, such as a black block in row 0
    // without a chart thread; otherwise that block would print an empty text.
    bool used = false;
    Key key;
    std::string text;
  };
  std::array<Slot, kSlots> slots_;
};

// Text for a stream, handed on in pieces of some 64 KB: a report of millions of lines costs
// neither the whole in memory nor a write for each line (the standard error is unbuffered).
class Pieces {
 public:
  explicit Pieces(std::ostream& out) : out_(out) {}
  // Hands on what is left below the 64 KB mark, also when a writer is left early. The stream is
  // held by reference and must outlive this object.
  ~Pieces() { Flush(); }
  Pieces(const Pieces&) = delete;
  Pieces& operator=(const Pieces&) = delete;

  Pieces& operator<<(std::string_view text) {
    text_ += text;
    // Checked after appending, so a piece may exceed 65536 bytes by part of the last text, and no
    // text is ever split.
    if (text_.size() >= kPiece) Flush();
    return *this;
  }
  void Flush() {
    out_ << text_;
    text_.clear();
  }

 private:
  static constexpr size_t kPiece = 1 << 16;
  std::ostream& out_;
  std::string text_;
};

// The DST reader's way of counting: " (5 takových záznamů)" where more than one.
std::string FoldedText(long count) {
  return count > 1 ? " (" + CountText(count, "takový záznam", "takové záznamy", "takových záznamů") +
                         ")"
                   : "";
}

}  // namespace

void MatchReportThreads(ReportInput& in, const ThreadChart& chart,
                        const std::vector<ThreadColour>& blockColours) {
  std::vector<NeedleColour> colours;
  colours.reserve(blockColours.size());
  for (const ThreadColour& c : blockColours) colours.push_back({c.r, c.g, c.b});
  // Only the address is kept, and the writers read the chart's name and threads through it later.
  in.chart = &chart;
  in.threads = MatchNeedleThreads(chart, colours);
  // Cleared first, so that matching again with another chart replaces the earlier warnings instead
  // of adding to them.
  in.threadWarnings.clear();
  for (const ThreadWarning& w : NeedleThreadWarnings(colours, in.threads))
    in.threadWarnings.push_back(ThreadWarningText(chart, w, ThreadWarningSubject::Colour));
}

void MatchReportThreads(ReportInput& in, const ThreadChart& chart) {
  std::vector<ThreadColour> colours;
  // Reads both in.summary and in.design, so they must be set before the call. ThreadOf supplies a
  // palette colour where the design has no thread, which keeps one colour for each block and match
  // i in step with block i.
  for (size_t b = 0; b < in.summary->blocks.size(); ++b)
    colours.push_back(ThreadOf(*in.design, b).rgb);
  MatchReportThreads(in, chart, colours);
}

std::string WarningText(const DesignWarning& w) {
  std::string at = "bajt " + std::to_string(w.offset) + ": ";
  switch (w.kind) {
    case DesignWarningKind::Cut: return at + "soubor končí uprostřed záznamu";
    case DesignWarningKind::NoEnd: return at + "záznamy končí bez koncového záznamu";
    case DesignWarningKind::TrailingBytes: return at + "za koncovým záznamem jsou další bajty";
    case DesignWarningKind::BadCount:
      return at + "počet " + w.field + " v hlavičce je " + std::to_string(w.expected) +
             ", v datech " + std::to_string(w.actual);
    case DesignWarningKind::BadOffset:
      return at + "odkaz " + w.field + " míří mimo soubor" + FoldedText(w.actual);
    case DesignWarningKind::Malformed:
      // A fault without a field name but with a count is worded as stitch records with bad control
      // bits; the rest get the general wording below, with the field where there is one.
      if (w.field.empty() && w.actual > 0) {
        return at + "záznam s řídicími bity, které žádný zápis nedává (" +
               CountText(w.actual, "takový záznam", "takové záznamy", "takových záznamů") +
               "), čten jako steh, skok nebo výměna barvy";
      }
      return at + "neplatné bajty" + (w.field.empty() ? "" : " (" + w.field + ")") +
             FoldedText(w.actual);
    case DesignWarningKind::PositionRange:
      // `expected` is in 0.1 mm, so 10000 make a metre: the limit of 100000 that AppendMove passes
      // reads as 10 m.
      return at + "poloha jehly by byla dál než " + std::to_string(w.expected / 10000) +
             " m od počátku; další záznamy se nečtou";
    case DesignWarningKind::RecordCount:
      return at + "hlavička " + w.field + " uvádí " + std::to_string(w.expected) + ", soubor má " +
             CountText(w.actual, "záznam", "záznamy", "záznamů") + " s koncovým záznamem (" +
             std::to_string(w.withoutEnd) + " bez něj)";
    case DesignWarningKind::HeaderMismatch:
      return at + "hlavička " + w.field + " uvádí " + std::to_string(w.expected) +
             " (0,1 mm), záznamy dávají " + std::to_string(w.actual);
    case DesignWarningKind::BadFigure: return at + "hlavička " + w.field + " neobsahuje číslo";
    case DesignWarningKind::BlankHeader:
      return at + "hlavička DST je prázdná (samé nulové bajty nebo mezery), bez názvu a údajů";
  }
  return at + "neznámé varování";
}

// Needs in.summary and in.design; in.chart may be null, which drops the chart line and changes how
// each block's spool is named.
void WriteSummaryText(std::ostream& stream, const ReportInput& in) {
  const DesignSummary& s = *in.summary;
  Pieces out(stream);
  std::string t;
  t += "Vzor: " + PrintableText(s.name) + " (" + PrintableText(in.fileName) + ")\n";
  t += "Velikost: " + DecimalText(s.widthMm, 1, ',') + " x " + DecimalText(s.heightMm, 1, ',') +
       " mm\n";
  t += "Počet stehů: " + std::to_string(s.records) + " st. (všechny záznamy)\n";
  t += "  stehů: " + std::to_string(s.stitches) + ", skoků: " + std::to_string(s.jumps) +
       ", výměn barvy: " + std::to_string(s.colourChanges) +
       (s.sequins > 0 ? ", flitrů: " + std::to_string(s.sequins) : "") + "\n";
  t += "Odstřihů: " + std::to_string(s.trims) + "\n";
  t += "Odhad času šití: " + MinutesText(s.timeMin) + " při " + std::to_string(in.speed) +
       " st./min\n";
  std::string fits;
  std::string misses;
  for (const Hoop& h : in.hoops) {
    const HoopFit fit = FitOf(s.bounds, h);
    // A hoop that fits only when turned counts as fitting and is marked "otočený". With no hoops
    // at all the report says "žádného" and leaves out the second line.
    std::string& list = fit == HoopFit::No ? misses : fits;
    list += (list.empty() ? "" : ", ") + h.label + (fit == HoopFit::Turned ? " otočený" : "");
  }
  t += "Vejde se do rámečku (mm): " + (fits.empty() ? std::string("žádného") : fits) + "\n";
  if (!misses.empty()) t += "Nevejde se do: " + misses + "\n";
  t += "Seznam barev: " +
       (in.colourList.empty() ? std::string("žádný") : PrintableText(in.colourList)) + "\n";
  if (in.chart) t += "Tabulka nití: " + PrintableText(in.chart->name) + "\n";
  t += "Barvy v pořadí šití:\n";
  // Block by block to the output: a design may have millions.
  out << t;
  // A line after its number: the same for blocks of the same colour, figures and chart thread
  // past the design's own threads.
  const auto lineText = [&](size_t i) {
    const ColourBlockSummary block = s.blocks[i];
    const DesignThread thread = ThreadOf(*in.design, i);
    const ThreadColour c = thread.rgb;
    std::string line =
        HexColour(c) + "  R=" + Channel(c.r) + " G=" + Channel(c.g) + " B=" + Channel(c.b) + "  " +
        CountText(block.stitches, "steh", "stehy", "stehů") + ", nit " +
        DecimalText(block.threadM, 2, ',') + " m" + (thread.known ? "" : " (z palety)");
    if (in.chart) {
      const Thread* spool = ChartThread(in, i);
      // The match's ΔE is read only when ChartThread found a spool, so a block without a match
      // never reaches in.threads[i].
      line += spool ? ", cívka " + PrintableText(ThreadLabel(*spool)) + " (ΔE " +
                          DecimalText(in.threads[i].deltaE, 1, ',') + ")"
                    : std::string(", cívka žádná");
    } else if (const BlockThread own = BlockThreadOf(*in.design, i, {}); own.named) {
      // The thread the design itself names (a VP3's, a colour list's).
      line += ", cívka " + PrintableText(own.code.empty() || own.name.empty()
                                             ? own.code + own.name
                                             : own.code + " " + own.name);
    }
    return line + "\n";
  };
  RepeatedTexts repeated;
  for (size_t i = 0; i < s.blocks.size(); ++i) {
    // The number is written outside the cached text, since it is the one part that differs between
    // otherwise equal lines.
    out << "  " << std::to_string(i + 1) << ". ";
    // A design's own threads can differ in name, code or known flag, none of which the key holds,
    // so their lines are made afresh. Past them ThreadOf gives just PaletteColour(i), the colour
    // used for the key.
    if (i < in.design->threads.size()) {
      out << lineText(i);
    } else {
      out << repeated.Get(RepeatedTexts::KeyOf(in, i, PaletteColour(i)),
                          [&] { return lineText(i); });
    }
  }
  // The head has already gone to the stream; without clearing it would be printed a second time
  // before the list of files.
  t.clear();
  for (const std::string& file : in.written) t += "Zapsáno: " + PrintableText(file) + "\n";
  out << t;
  out.Flush();
}

std::string SummaryText(const ReportInput& in) {
  std::ostringstream out;
  WriteSummaryText(out, in);
  // The writer has flushed its last piece by the time it returns, so the stream is complete here;
  // moving it lets str() give up its buffer instead of copying it.
  return std::move(out).str();
}

// Numbers take a decimal point here, where the text report uses a comma, and times and thread
// lengths keep two decimals.
void WriteSummaryJson(std::ostream& stream, const ReportInput& in) {
  const DesignSummary& s = *in.summary;
  Pieces out(stream);
  std::string j = "{";
  j += "\"name\": " + JsonString(PrintableText(s.name));
  j += ", \"width_mm\": " + DecimalText(s.widthMm, 1, '.');
  j += ", \"height_mm\": " + DecimalText(s.heightMm, 1, '.');
  j += ", \"records\": " + std::to_string(s.records);
  j += ", \"stitches\": " + std::to_string(s.stitches);
  j += ", \"sequins\": " + std::to_string(s.sequins);
  j += ", \"jumps\": " + std::to_string(s.jumps);
  j += ", \"colour_changes\": " + std::to_string(s.colourChanges);
  j += ", \"trims\": " + std::to_string(s.trims);
  j += ", \"time_min\": " + DecimalText(s.timeMin, 2, '.');
  j += ", \"colours\": [";
  // Colour by colour to the output: a design may have millions.
  out << j;
  // A colour's object: the same for blocks of the same colour, figures and chart thread.
  const auto colourText = [&](size_t i, ThreadColour rgb) {
    const ColourBlockSummary block = s.blocks[i];
    std::string object = "{\"rgb\": \"" + HexColour(rgb) +
                         "\", \"stitches\": " + std::to_string(block.stitches) +
                         ", \"thread_m\": " + DecimalText(block.threadM, 2, '.');
    if (in.chart) {
      // With a chart the "thread" member is written for every colour, as null when there is no
      // match, so a consumer can tell that from a report made without a chart, which has no such
      // member.
      object += ", \"thread\": ";
      if (const Thread* thread = ChartThread(in, i)) {
        object += "{\"chart\": " + JsonString(PrintableText(in.chart->name)) +
                  ", \"code\": " + JsonString(PrintableText(thread->code)) +
                  ", \"name\": " + JsonString(PrintableText(thread->name)) + ", \"rgb\": \"" +
                  HexColour({thread->r, thread->g, thread->b}) +
                  "\", \"delta_e\": " + DecimalText(in.threads[i].deltaE, 2, '.') + "}";
      } else {
        object += "null";
      }
    }
    return object + "}";
  };
  RepeatedTexts repeated;
  for (size_t i = 0; i < s.blocks.size(); ++i) {
    if (i > 0) out << ", ";
    const ThreadColour rgb = ThreadOf(*in.design, i).rgb;
    // Here every block may use the cache, own threads included, because the object shows the
    // colour but neither the design's thread name nor its known flag.
    out << repeated.Get(RepeatedTexts::KeyOf(in, i, rgb), [&] { return colourText(i, rgb); });
  }
  // Assigned, not appended, because the text so far is already in the stream; the leading bracket
  // closes the colours array.
  j = "], \"warnings\": [";
  for (size_t i = 0; i < in.warnings.size(); ++i) {
    j += std::string(i ? ", " : "") + JsonString(PrintableText(in.warnings[i]));
  }
  j += "], \"notes\": [";
  for (size_t i = 0; i < in.notes.size(); ++i) {
    j += std::string(i ? ", " : "") + JsonString(PrintableText(in.notes[i]));
  }
  j += "]";
  // The key is left out without a chart, while an empty array means that a chart was matched and
  // gave no warnings.
  if (in.chart) {
    j += ", \"thread_warnings\": [";
    for (size_t i = 0; i < in.threadWarnings.size(); ++i)
      j += std::string(i ? ", " : "") + JsonString(PrintableText(in.threadWarnings[i]));
    j += "]";
  }
  out << j << "}\n";
  out.Flush();
}

std::string SummaryJson(const ReportInput& in) {
  std::ostringstream out;
  WriteSummaryJson(out, in);
  return std::move(out).str();
}
