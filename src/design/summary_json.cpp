/*
 * Turns a design's figures and the reader's warnings into text. WarningText makes one Czech
 * sentence of one warning, and SummaryJsonMembers appends name and value pairs to one string in a
 * fixed order. The builder takes its warnings as finished strings, such as WarningText returns.
 * The caller adds the braces, so it can put members of its own beside these.
 */
#include "design/summary_json.h"

#include "design/text_bytes.h"

std::string WarningText(const DstWarning& w) {
  std::string at = "bajt " + std::to_string(w.offset) + ": ";
  switch (w.kind) {
    case DstWarningKind::CutRecord: return at + "soubor končí uprostřed záznamu";
    case DstWarningKind::NoEndRecord: return at + "záznamy končí bez koncového záznamu";
    case DstWarningKind::TrailingBytes: return at + "za koncovým záznamem jsou další bajty";
    case DstWarningKind::RecordCount:
      return at + "hlavička " + w.key + " uvádí " + std::to_string(w.header) +
             " záznamů, soubor jich má " + std::to_string(w.records);
    case DstWarningKind::Extent:
      return at + "hlavička " + w.key + " uvádí " + std::to_string(w.header) +
             " (0,1 mm), záznamy dávají " + std::to_string(w.records);
  }
  // Reached only by a value without a case; with no default label, a compiler can point out a new
  // enumerator missing above.
  return at + "neznámé varování";
}

std::string SummaryJsonMembers(const DesignSummary& s, const std::vector<ThreadColour>& colours,
                               const std::vector<std::string>& warnings) {
  std::string j;
  // PrintableText goes first, so JsonString gets valid UTF-8 and its Latin-1 reading never applies
  // here.
  j += "\"name\": " + JsonString(PrintableText(s.name));
  j += ", \"width_mm\": " + DecimalText(s.widthMm, 1, '.');
  j += ", \"height_mm\": " + DecimalText(s.heightMm, 1, '.');
  j += ", \"records\": " + std::to_string(s.records);
  j += ", \"stitches\": " + std::to_string(s.stitches);
  j += ", \"jumps\": " + std::to_string(s.jumps);
  j += ", \"colour_changes\": " + std::to_string(s.colourChanges);
  j += ", \"trims\": " + std::to_string(s.trims);
  j += ", \"time_min\": " + DecimalText(s.timeMin, 2, '.');
  j += ", \"colours\": [";
  // The shorter list sets the length: five blocks with three colours give three entries.
  for (size_t i = 0; i < s.blocks.size() && i < colours.size(); ++i) {
    j += std::string(i ? ", " : "") + "{\"rgb\": \"" + HexColour(colours[i]) +
         "\", \"stitches\": " + std::to_string(s.blocks[i].stitches) +
         ", \"thread_m\": " + DecimalText(s.blocks[i].threadM, 2, '.') + "}";
  }
  j += "], \"warnings\": [";
  for (size_t i = 0; i < warnings.size(); ++i) {
    j += std::string(i ? ", " : "") + JsonString(PrintableText(warnings[i]));
  }
  return j + "]";
}
