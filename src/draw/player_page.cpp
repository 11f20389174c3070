#include "draw/player_page.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "design/dst_design_writer.h"
#include "design/dst_format.h"
#include "draw/design_painter.h"
#include "draw/player_script.h"

namespace {

// The page's fixed parts. The script finds the controls by id; the design follows as JSON.
constexpr const char kHead[] = R"page(<!DOCTYPE html>
<html lang="cs">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<link rel="icon" href="data:,">
)page";

constexpr const char kStyle[] = R"page(<style>
*{box-sizing:border-box}
html,body{margin:0;height:100%}
body{font:15px/1.4 system-ui,-apple-system,"Segoe UI",Roboto,"DejaVu Sans",sans-serif;
color:#1b1b1b;background:#fafaf7;display:flex;flex-direction:column}
header{padding:.4rem .8rem;border-bottom:1px solid #c9c4b8;display:flex;flex-wrap:wrap;
gap:.2rem 1rem;align-items:baseline}
h1{font-size:1.15rem;margin:0}
header p{margin:0;color:#454545}
main{flex:1;display:flex;min-height:0}
#stage{position:relative;flex:1;min-width:0;overflow:hidden;background:#f3ecdc;
touch-action:none;cursor:grab}
#stage.dragging{cursor:grabbing}
#stage canvas{position:absolute;left:0;top:0;width:100%;height:100%;transform-origin:0 0}
.zoom{position:absolute;right:.5rem;top:.5rem;display:flex;gap:.25rem}
#panel{width:23rem;max-width:100%;overflow:auto;padding:.6rem .8rem;border-left:1px solid #c9c4b8;
background:#fff}
button,input,select{font:inherit}
button{min-width:2.4rem;min-height:2.2rem;padding:.15rem .5rem;color:#1b1b1b;background:#f1f1ee;
border:1px solid #5a5a5a;border-radius:.3rem;cursor:pointer}
button:hover{background:#e2e2dc}
button:focus-visible,input:focus-visible{outline:3px solid #1a5fb4;outline-offset:1px}
button[aria-pressed="true"]{background:#1b1b1b;color:#fff}
.transport{display:flex;flex-wrap:wrap;gap:.25rem;margin-bottom:.5rem}
.row{display:flex;flex-wrap:wrap;gap:.4rem 1rem;align-items:center;margin:.4rem 0}
#slider{width:100%}
#speed{width:6.5rem}
dl{display:grid;grid-template-columns:auto 1fr;gap:.1rem .8rem;margin:.6rem 0}
dt{color:#454545}
dd{margin:0;font-variant-numeric:tabular-nums}
#legend{list-style:none;margin:0;padding:0}
#legend button{display:flex;width:100%;gap:.5rem;align-items:center;text-align:left;
margin:.15rem 0;background:#fff;border-color:#b5b0a5}
#legend button.current{border-color:#1b1b1b;box-shadow:inset 0 0 0 1px #1b1b1b}
.swatch{width:1.4rem;height:1.4rem;border:1px solid #1b1b1b;border-radius:.2rem;flex:none}
.hex{font-family:ui-monospace,"DejaVu Sans Mono",monospace}
.count{margin-left:auto;font-variant-numeric:tabular-nums}
.visually-hidden{position:absolute;width:1px;height:1px;overflow:hidden;clip:rect(0 0 0 0)}
@media (max-width:760px){
main{flex-direction:column}
#stage{flex:none;height:58vh}
#panel{width:100%;border-left:0;border-top:1px solid #c9c4b8}
}
</style>
</head>
)page";

constexpr const char kBody[] = R"page(<body>
<header><h1 id="title"></h1><p id="file"></p></header>
<main>
<div id="stage">
<div role="img" aria-label="Výšivka steh po stehu"><canvas id="thread"></canvas><canvas id="jumps"></canvas><canvas id="marks"></canvas></div>
<div class="zoom" role="group" aria-label="Zvětšení">
<button type="button" id="zoom-in" aria-label="Přiblížit" title="Přiblížit">+</button>
<button type="button" id="zoom-out" aria-label="Oddálit" title="Oddálit">&minus;</button>
<button type="button" id="zoom-fit" title="Celý vzor v okně">Celé</button>
<button type="button" id="zoom-1" title="Skutečná velikost (96 dpi)">1:1</button>
</div>
</div>
<section id="panel" aria-label="Přehrávač">
<div class="transport" role="group" aria-label="Posun">
<button type="button" id="home" aria-label="Na začátek" title="Na začátek (Home)">|&#x25C0;</button>
<button type="button" id="prev-colour" aria-label="Předchozí výměna barvy" title="Předchozí výměna barvy">&#x25C0;&#x25C0;</button>
<button type="button" id="back-100" aria-label="Zpět o 100 záznamů" title="Zpět o 100 (šipka dolů)">&minus;100</button>
<button type="button" id="back-1" aria-label="Zpět o 1 záznam" title="Zpět o 1 (šipka vlevo)">&minus;1</button>
<button type="button" id="play" aria-pressed="false" title="Přehrát / zastavit (mezerník)">Přehrát</button>
<button type="button" id="fwd-1" aria-label="Vpřed o 1 záznam" title="Vpřed o 1 (šipka vpravo)">+1</button>
<button type="button" id="fwd-100" aria-label="Vpřed o 100 záznamů" title="Vpřed o 100 (šipka nahoru)">+100</button>
<button type="button" id="next-colour" aria-label="Další výměna barvy" title="Další výměna barvy">&#x25B6;&#x25B6;</button>
<button type="button" id="end" aria-label="Na konec" title="Na konec (End)">&#x25B6;|</button>
</div>
<label for="slider" class="visually-hidden">Záznam</label>
<input type="range" id="slider" min="0" max="0" value="0" step="1">
<div class="row">
<label for="speed">Rychlost (stehů/s)</label>
<input type="number" id="speed" min="1" max="100000" step="1" value="200">
</div>
<div class="row">
<label><input type="checkbox" id="show-jumps"> Přeskoky</label>
<label for="fabric">Látka</label><input type="color" id="fabric" value="#f3ecdc">
<label><input type="checkbox" id="show-legend" checked> Legenda</label>
</div>
<dl id="readout">
<dt>Záznam</dt><dd id="ro-record"></dd>
<dt>Jehla</dt><dd id="ro-needle"></dd>
<dt>Barva</dt><dd id="ro-block"></dd>
<dt>Stehů jehlou</dt><dd id="ro-stitches"></dd>
<dt>Odstřihů</dt><dd id="ro-trims"></dd>
<dt>Výměn barvy</dt><dd id="ro-changes"></dd>
<dt>Čas šití</dt><dd id="ro-time"></dd>
</dl>
<ol id="legend" aria-label="Barvy v pořadí šití"></ol>
</section>
</main>
)page";

std::string Number(double value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.6g", value);
  return buffer;
}

// The records for the page's script, which reads them in DST's 3-byte form: one for each record
// of the design, whichever format it came from; a move longer than one such record holds (from
// another format) in several.
std::string PageRecords(const Design& design) {
  using K = DesignRecordKind;
  std::string raw;
  raw.reserve(design.records.size() * dst_format::kRecordBytes);
  auto put = [&](int dx, int dy, uint8_t flags) {
    uint8_t bytes[3];
    EncodeDstRecord(dx, dy, flags, bytes);
    raw.append(reinterpret_cast<const char*>(bytes), 3);
  };
  DesignRecord from;
  for (const DesignRecord& r : design.records) {
    const uint8_t flags = r.kind == K::Stitch         ? 0
                          : r.kind == K::Sequin       ? dst_format::kStopBit
                          : r.kind == K::ColourChange ? dst_format::kJumpBit | dst_format::kStopBit
                          : r.kind == K::End          ? dst_format::kEndMask
                                                      : dst_format::kJumpBit;
    int64_t dx = static_cast<int64_t>(r.x) - from.x, dy = static_cast<int64_t>(r.y) - from.y;
    const int64_t longest = std::max(std::llabs(dx), std::llabs(dy));
    const int64_t parts = (longest + dst_format::kMaxMove - 1) / dst_format::kMaxMove;
    // A longer move in equal parts on its line: stitches for a stitch, else jumps, then the
    // record's own kind for the last part.
    for (int64_t k = 1; k < parts; ++k) {
      const int64_t px = dx * k / parts - dx * (k - 1) / parts;
      const int64_t py = dy * k / parts - dy * (k - 1) / parts;
      put(static_cast<int>(px), static_cast<int>(py),
          SewsThread(r.kind) ? 0 : dst_format::kJumpBit);
    }
    const int64_t doneX = parts > 1 ? dx * (parts - 1) / parts : 0;
    const int64_t doneY = parts > 1 ? dy * (parts - 1) / parts : 0;
    if (r.kind == K::End && (dx - doneX != 0 || dy - doneY != 0)) {
      put(static_cast<int>(dx - doneX), static_cast<int>(dy - doneY), dst_format::kJumpBit);
      put(0, 0, flags);
    } else {
      put(static_cast<int>(dx - doneX), static_cast<int>(dy - doneY), flags);
    }
    from = r;
  }
  return raw;
}

}  // namespace

std::string Base64(const std::string& bytes) {
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  const auto at = [&](size_t k) { return static_cast<unsigned char>(bytes[k]); };
  for (; i + 3 <= bytes.size(); i += 3) {
    const unsigned v = at(i) << 16 | at(i + 1) << 8 | at(i + 2);
    out += kDigits[v >> 18];
    out += kDigits[v >> 12 & 63];
    out += kDigits[v >> 6 & 63];
    out += kDigits[v & 63];
  }
  if (i < bytes.size()) {
    const unsigned v = at(i) << 16 | (i + 1 < bytes.size() ? at(i + 1) << 8 : 0);
    out += kDigits[v >> 18];
    out += kDigits[v >> 12 & 63];
    out += i + 1 < bytes.size() ? kDigits[v >> 6 & 63] : '=';
    out += '=';
  }
  return out;
}

std::string PlayerPageHtml(const Design& design, const DesignSummary& summary,
                           const PlayerOptions& options) {
  const std::string raw = PageRecords(design);

  std::string colours = "[";
  const size_t blocks = std::max<size_t>(summary.blocks.size(), 1);
  for (size_t b = 0; b < blocks; ++b) {
    if (b > 0) colours += ',';
    colours += JsonString(HexColour(ThreadOf(design, b).rgb));
  }
  colours += ']';

  const DrawOptions& draw = options.draw;
  std::string data =
      "{\"name\":" + JsonString(summary.name) + ",\"file\":" + JsonString(options.fileName) +
      ",\"speed\":" + std::to_string(options.speed) + ",\"threadMm\":" + Number(draw.threadMm) +
      ",\"marginMm\":" + Number(draw.marginMm) +
      ",\"fabric\":" + JsonString(HexColour(draw.fabric)) +
      ",\"jumps\":" + (draw.jumps ? "true" : "false") + ",\"colours\":" + colours +
      ",\"records\":" + JsonString(Base64(raw)) + "}";

  const DesignTitle named = TitleOf(options.fileName, summary.name);
  std::string title = IsolatedText(named.file) +
                      (named.name.empty() ? "" : " \xE2\x80\x93 " + IsolatedText(named.name));
  std::string escapedTitle;
  for (char c : title) {
    switch (c) {
      case '<': escapedTitle += "&lt;"; break;
      case '>': escapedTitle += "&gt;"; break;
      case '&': escapedTitle += "&amp;"; break;
      default: escapedTitle += c;
    }
  }

  std::string script = kPlayerScript;
  // The script is the project's own file; a closing tag in it would end the element early.
  for (size_t at = script.find("</"); at != std::string::npos; at = script.find("</", at)) {
    script.replace(at, 2, "<\\/");
  }

  std::string page;
  page.reserve(data.size() + script.size() + 8192);
  page += kHead;
  page += "<title>" + escapedTitle + " \xE2\x80\x93 nitovka-view</title>\n";
  page += kStyle;
  page += kBody;
  page += "<script type=\"application/json\" id=\"design\">" + data + "</script>\n";
  page += "<script>\n" + script + "</script>\n</body>\n</html>\n";
  return page;
}
