#include "design/design_report.h"

#include <cstdio>

#include "design/text_bytes.h"

namespace {

std::string Channel(uint8_t value) {
  char text[4];
  std::snprintf(text, sizeof text, "%03u", static_cast<unsigned>(value));
  return text;
}

}  // namespace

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
  return at + "neznámé varování";
}

std::string SummaryText(const ReportInput& in) {
  const DesignSummary& s = *in.summary;
  std::string t;
  t += "Vzor: " + PrintableText(s.name) + " (" + PrintableText(in.fileName) + ")\n";
  t += "Velikost: " + DecimalText(s.widthMm, 1, ',') + " x " + DecimalText(s.heightMm, 1, ',') +
       " mm\n";
  t += "Počet stehů: " + std::to_string(s.records) + " st. (všechny záznamy)\n";
  t += "  stehů: " + std::to_string(s.stitches) + ", skoků: " + std::to_string(s.jumps) +
       ", výměn barvy: " + std::to_string(s.colourChanges) + "\n";
  t += "Odstřihů: " + std::to_string(s.trims) + "\n";
  t += "Odhad času šití: " + DecimalText(s.timeMin, 1, ',') + " min při " +
       std::to_string(in.speed) + " st./min\n";
  std::string fits;
  std::string misses;
  for (const Hoop& h : in.hoops) {
    std::string& list = FitsHoop(s.bounds, h) ? fits : misses;
    list += (list.empty() ? "" : ", ") + h.label;
  }
  t += "Vejde se do rámečku (mm): " + (fits.empty() ? std::string("žádného") : fits) + "\n";
  if (!misses.empty()) t += "Nevejde se do: " + misses + "\n";
  t += "Seznam barev: " +
       (in.colourList.empty() ? std::string("žádný") : PrintableText(in.colourList)) + "\n";
  t += "Barvy v pořadí šití:\n";
  for (size_t i = 0; i < s.blocks.size() && i < in.colours.size(); ++i) {
    ThreadColour c = in.colours[i];
    t += "  " + std::to_string(i + 1) + ". " + HexColour(c) + "  R=" + Channel(c.r) +
         " G=" + Channel(c.g) + " B=" + Channel(c.b) + "  " + std::to_string(s.blocks[i].stitches) +
         " stehů, nit " + DecimalText(s.blocks[i].threadM, 2, ',') + " m" +
         (i >= in.listedColours ? " (z palety)" : "") + "\n";
  }
  for (const std::string& file : in.written) t += "Zapsáno: " + PrintableText(file) + "\n";
  return t;
}

std::string SummaryJson(const ReportInput& in) {
  const DesignSummary& s = *in.summary;
  std::string j = "{";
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
  for (size_t i = 0; i < s.blocks.size() && i < in.colours.size(); ++i) {
    j += std::string(i ? ", " : "") + "{\"rgb\": \"" + HexColour(in.colours[i]) +
         "\", \"stitches\": " + std::to_string(s.blocks[i].stitches) +
         ", \"thread_m\": " + DecimalText(s.blocks[i].threadM, 2, '.') + "}";
  }
  j += "], \"warnings\": [";
  for (size_t i = 0; i < in.warnings.size(); ++i) {
    j += std::string(i ? ", " : "") + JsonString(PrintableText(in.warnings[i]));
  }
  return j + "]}\n";
}
