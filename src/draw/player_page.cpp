/*
 * Builds one HTML page, with its style, scripts and data inline, that plays a design stitch by
 * stitch. PlayerPageHtml takes the JSON object that PlayerPageData makes, escapes the title, and
 * joins both with the fixed parts and the two scripts. PlayerPageData gathers colours, threads,
 * hoops, notices and drawing constants, and has the records packed as three-byte DST moves and
 * then as Base64. The fixed parts leave elements open for the next piece, so they must be joined
 * in their present order.
 */
#include "draw/player_page.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "design/design_summary.h"
#include "design/formats/dst_format.h"
#include "design/formats/dst_writer.h"
#include "design/thread_colours.h"
#include "draw/drawing_rules.h"
#include "draw/player_controls_script.h"
#include "draw/player_drawing_script.h"

namespace {

// The page's fixed parts. The script finds the controls by id; the design follows as JSON.
constexpr const char kHead[] = R"page(<!DOCTYPE html>
<html lang="cs">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<link rel="icon" href="data:,">
)page";

// Ends the head element too, so the title must be written before it. The canvases lie over one
// another and fill the stage; touch-action:none keeps the browser from taking a drag there for
// scrolling. The header p[hidden] rule is needed because the display set just above it would
// otherwise show a paragraph marked hidden. Up to 760px wide the panel goes under the stage, and
// print hides the controls.
constexpr const char kStyle[] = R"page(<style>
*{box-sizing:border-box}
html,body{margin:0;height:100%}
body{font:15px/1.4 system-ui,-apple-system,"Segoe UI",Roboto,"DejaVu Sans",sans-serif;
color:#1b1b1b;background:#fafaf7;display:flex;flex-direction:column;overflow-wrap:anywhere}
header{padding:.4rem .8rem;border-bottom:1px solid #c9c4b8;display:flex;flex-wrap:wrap;
gap:.2rem 1rem;align-items:baseline;min-width:0}
h1{font-size:1.15rem;margin:0}
h1,header p{min-width:0;max-width:100%;overflow:hidden;display:-webkit-box;-webkit-box-orient:vertical;
-webkit-line-clamp:2}
header p{margin:0;color:#454545}
header p[hidden]{display:none}
main{flex:1;display:flex;min-height:0;min-width:0}
#stage{position:relative;flex:1;min-width:0;overflow:hidden;touch-action:none;cursor:grab}
#stage:focus-visible{outline:3px solid #1a5fb4;outline-offset:-3px}
#stage.dragging{cursor:grabbing}
#stage.see-through{background-color:#fff;background-image:linear-gradient(45deg,#ccc 25%,transparent 25%,transparent 75%,#ccc 75%),linear-gradient(45deg,#ccc 25%,transparent 25%,transparent 75%,#ccc 75%);
background-size:16px 16px;background-position:0 0,8px 8px}
#stage canvas{position:absolute;left:0;top:0;width:100%;height:100%;transform-origin:0 0}
#fabric-note{position:absolute;left:.5rem;top:.5rem;margin:0;padding:.1rem .4rem;background:#fff;
border:1px solid #5a5a5a;border-radius:.3rem}
.zoom{position:absolute;right:.5rem;top:.5rem;display:flex;gap:.25rem}
#panel{position:relative;width:24rem;max-width:100%;overflow:auto;padding:.6rem .8rem;
border-left:1px solid #c9c4b8;background:#fff}
button,input,select{font:inherit}
button{min-width:2.4rem;min-height:2.2rem;padding:.15rem .5rem;color:#1b1b1b;background:#f1f1ee;
border:1px solid #5a5a5a;border-radius:.3rem;cursor:pointer}
button:hover{background:#e2e2dc}
button:focus-visible,input:focus-visible{outline:3px solid #1a5fb4;outline-offset:1px}
button[aria-pressed="true"]{background:#1b1b1b;color:#fff}
.transport{display:flex;flex-wrap:wrap;gap:.25rem;margin-bottom:.4rem}
.steps{display:grid;grid-template-columns:repeat(5,1fr)}
.blocks{display:grid;grid-template-columns:repeat(4,1fr)}
#play{min-width:6rem}
.steps button,.blocks button{padding:.15rem .2rem;white-space:nowrap}
.row{display:flex;flex-wrap:wrap;gap:.4rem 1rem;align-items:center;margin:.4rem 0}
.row label{display:inline-flex;align-items:center;gap:.3rem}
#slider{width:100%}
#speed{width:5.5rem}
dl{display:grid;grid-template-columns:auto 1fr;gap:.1rem .8rem;margin:.6rem 0}
dt{color:#454545}
dd{margin:0;font-variant-numeric:tabular-nums}
#notices{margin:.4rem 0;padding-left:1.2rem}
#notices .warning{color:#8a1c00}
#legend{list-style:none;margin:0;padding:0;max-height:22rem;overflow:auto;position:relative}
#legend li{display:flex;gap:.4rem;align-items:center}
#legend button{display:flex;flex:1;min-width:0;gap:.5rem;align-items:center;text-align:left;
margin:.15rem 0;background:#fff;border-color:#b5b0a5;flex-wrap:wrap}
#legend button.current{border-color:#1b1b1b;box-shadow:inset 0 0 0 1px #1b1b1b}
.swatch{width:1.4rem;height:1.4rem;border:1px solid #1b1b1b;border-radius:.2rem;flex:none}
.hex{font-family:ui-monospace,"DejaVu Sans Mono",monospace}
.thread{display:flex;flex-basis:100%;gap:.5rem;align-items:center;min-width:0}
.spool{border-radius:50%}
.count{margin-left:auto;font-variant-numeric:tabular-nums}
.visually-hidden{position:absolute;left:0;top:0;width:1px;height:1px;margin:-1px;padding:0;border:0;
overflow:hidden;clip:rect(0 0 0 0);white-space:nowrap}
@media (max-width:760px){
main{flex-direction:column}
#stage{flex:none;height:58vh}
#panel{width:100%;border-left:0;border-top:1px solid #c9c4b8}
button{min-width:44px;min-height:44px}
input[type=checkbox]{width:28px;height:28px}
#slider{height:44px}
#legend{max-height:none}
}
@media print{
body{display:block;height:auto}
main{display:block}
#stage{height:60vh;border:1px solid #999;break-inside:avoid}
.zoom,.transport,.controls,#slider,.block-shown,#show-legend-row{display:none}
#panel{width:auto;border:0;overflow:visible}
#legend{max-height:none;overflow:visible}
#legend button{border:0}
.swatch,#stage canvas{print-color-adjust:exact;-webkit-print-color-adjust:exact}
}
</style>
</head>
)page";

// The readout, facts, notices and legend are empty here and the slider's maximum is 0, for the
// script to fill; an id changed here must change there too. The canvases are painted over one
// another in this order: thread, jumps, marks. Where a button has an aria-label, it begins with
// the text shown, so that a spoken command by the visible words still finds it. The body element
// stays open for the scripts.
constexpr const char kBody[] = R"page(<body>
<header><h1 id="title"></h1><p id="file"></p></header>
<main>
<div id="stage" tabindex="0" aria-label="Výšivka: šipky posouvají, + a &minus; mění zvětšení, 0 celý vzor">
<div role="img" aria-label="Výšivka steh po stehu"><canvas id="thread"></canvas><canvas id="jumps"></canvas><canvas id="marks"></canvas></div>
<p id="fabric-note" hidden>Bez látky (průhledná)</p>
<div class="zoom" id="zoom-bar" role="group" aria-label="Zvětšení">
<button type="button" id="zoom-in" aria-label="+ přiblížit" title="Přiblížit (+)">+</button>
<button type="button" id="zoom-out" aria-label="&minus; oddálit" title="Oddálit (&minus;)">&minus;</button>
<button type="button" id="zoom-fit" title="Celý vzor v okně (0)">Celé</button>
<button type="button" id="zoom-1" title="Skutečná velikost (96 dpi)">1:1</button>
</div>
</div>
<section id="panel" aria-label="Přehrávač">
<div class="transport blocks" role="group" aria-label="Posun po barvách a odstřizích">
<button type="button" id="prev-colour" aria-label="&#x2039;&nbsp;barva: na začátek této nebo předchozí barvy" title="Na začátek této nebo předchozí barvy">&#x2039;&nbsp;barva</button>
<button type="button" id="next-colour" aria-label="barva&nbsp;&#x203A;: na začátek další barvy" title="Na začátek další barvy">barva&nbsp;&#x203A;</button>
<button type="button" id="prev-trim" aria-label="&#x2039;&nbsp;odstřih: před předchozí odstřih" title="Před předchozí odstřih">&#x2039;&nbsp;odstřih</button>
<button type="button" id="next-trim" aria-label="odstřih&nbsp;&#x203A;: před další odstřih" title="Před další odstřih">odstřih&nbsp;&#x203A;</button>
</div>
<div class="transport steps" role="group" aria-label="Posun o záznamy">
<button type="button" id="home" aria-label="|&#x25C0; na začátek" title="Na začátek (Home)">|&#x25C0;</button>
<button type="button" id="back-tenth" aria-label="&minus;10&nbsp;%: zpět o desetinu záznamů" title="Zpět o 10 %">&minus;10&nbsp;%</button>
<button type="button" id="back-1000" aria-label="&minus;1000: zpět o 1000 záznamů" title="Zpět o 1000 (PageDown)">&minus;1000</button>
<button type="button" id="back-100" aria-label="&minus;100: zpět o 100 záznamů" title="Zpět o 100 (šipka dolů)">&minus;100</button>
<button type="button" id="back-1" aria-label="&minus;1: zpět o 1 záznam" title="Zpět o 1 (šipka vlevo)">&minus;1</button>
<button type="button" id="fwd-1" aria-label="+1: vpřed o 1 záznam" title="Vpřed o 1 (šipka vpravo)">+1</button>
<button type="button" id="fwd-100" aria-label="+100: vpřed o 100 záznamů" title="Vpřed o 100 (šipka nahoru)">+100</button>
<button type="button" id="fwd-1000" aria-label="+1000: vpřed o 1000 záznamů" title="Vpřed o 1000 (PageUp)">+1000</button>
<button type="button" id="fwd-tenth" aria-label="+10&nbsp;%: vpřed o desetinu záznamů" title="Vpřed o 10 %">+10&nbsp;%</button>
<button type="button" id="end" aria-label="&#x25B6;| na konec" title="Na konec (End)">&#x25B6;|</button>
</div>
<label for="slider" class="visually-hidden">Záznam</label>
<input type="range" id="slider" min="0" max="0" value="0" step="1">
<div class="row controls">
<button type="button" id="play" aria-pressed="false" title="Přehrát / zastavit (mezerník)">Přehrát</button>
<label for="speed">Rychlost (st./s)</label>
<input type="number" id="speed" min="1" max="100000" step="1" value="200">
</div>
<div class="row controls">
<label><input type="checkbox" id="show-jumps"> Přeskoky</label>
<label for="fabric">Látka</label><input type="color" id="fabric">
<label id="show-legend-row"><input type="checkbox" id="show-legend" checked> Legenda</label>
</div>
<dl id="readout">
<dt>Záznam</dt><dd id="ro-record"></dd>
<dt>Druh</dt><dd id="ro-kind"></dd>
<dt>Jehla</dt><dd id="ro-needle"></dd>
<dt>Barva</dt><dd id="ro-block"></dd>
<dt>Stehů jehlou</dt><dd id="ro-stitches"></dd>
<dt>Odstřihů</dt><dd id="ro-trims"></dd>
<dt>Výměn barvy</dt><dd id="ro-changes"></dd>
<dt>Čas šití</dt><dd id="ro-time"></dd>
<dt>Zbývá</dt><dd id="ro-left"></dd>
<dt>Hotovo</dt><dd id="ro-done"></dd>
</dl>
<p id="announce" class="visually-hidden" aria-live="polite"></p>
<dl id="facts">
<dt>Velikost</dt><dd id="fact-size"></dd>
<dt>Rámečky</dt><dd id="fact-hoops"></dd>
<dt>Nit celkem</dt><dd id="fact-thread"></dd>
</dl>
<ul id="notices" aria-label="Upozornění"></ul>
<ol id="legend" aria-label="Barvy v pořadí šití"></ol>
</section>
</main>
)page";

// At most six significant digits: 0.1 stays "0.1" and 1234567 becomes "1.23457e+06", which JSON
// accepts as a number.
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
  // Both moves must be within what one record holds; the splitting below sees to that.
  auto put = [&](int dx, int dy, uint8_t flags) {
    uint8_t bytes[3];
    EncodeDstRecord(dx, dy, flags, bytes);
    raw.append(reinterpret_cast<const char*>(bytes), 3);
  };
  DesignRecord from;
  for (const DesignRecord& r : design.records) {
    // A kind not named here goes out as a plain jump.
    const uint8_t flags = r.kind == K::Stitch         ? 0
                          : r.kind == K::Sequin       ? dst_format::kStopBit
                          : r.kind == K::ColourChange ? dst_format::kJumpBit | dst_format::kStopBit
                          : r.kind == K::End          ? dst_format::kEndMask
                                                      : dst_format::kJumpBit;
    // Widened before subtracting, so that two far-apart positions cannot overflow; the products in
    // the loop need the room as well.
    int64_t dx = static_cast<int64_t>(r.x) - from.x, dy = static_cast<int64_t>(r.y) - from.y;
    const int64_t longest = std::max(std::llabs(dx), std::llabs(dy));
    // Rounded up on the longer axis: were kMaxMove 121, a move of 250 would give 370 / 121 = 3
    // parts. No move gives 0 parts, and the record is still written below with a zero move.
    const int64_t parts = (longest + dst_format::kMaxMove - 1) / dst_format::kMaxMove;
    // A longer move in equal parts on its line: stitches for a stitch, else jumps, then the
    // record's own kind for the last part.
    for (int64_t k = 1; k < parts; ++k) {
      // Each part is the difference of two running totals, so rounding does not build up: 250 in 3
      // parts gives 83, then 166 - 83 = 83, and the last takes the remaining 84.
      const int64_t px = dx * k / parts - dx * (k - 1) / parts;
      const int64_t py = dy * k / parts - dy * (k - 1) / parts;
      put(static_cast<int>(px), static_cast<int>(py),
          SewsThread(r.kind) ? 0 : dst_format::kJumpBit);
    }
    // The sum of the parts already written, which is the last running total, 166 in that example.
    // The test also keeps parts = 0 from dividing.
    const int64_t doneX = parts > 1 ? dx * (parts - 1) / parts : 0;
    const int64_t doneY = parts > 1 ? dy * (parts - 1) / parts : 0;
    // The end is written with a zero move, so a distance still left goes out first as a jump.
    if (r.kind == K::End && (dx - doneX != 0 || dy - doneY != 0)) {
      put(static_cast<int>(dx - doneX), static_cast<int>(dy - doneY), dst_format::kJumpBit);
      put(0, 0, flags);
    } else {
      put(static_cast<int>(dx - doneX), static_cast<int>(dy - doneY), flags);
    }
    // The next move is measured from the design's own position, so no error passes from record to
    // record.
    from = r;
  }
  return raw;
}

}  // namespace

// Three bytes make four digits of six bits; a short last group is padded with =, so the single
// byte M gives TQ==.
std::string Base64(const std::string& bytes) {
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  // char may be signed; without the cast a byte from 0x80 up would become negative and spoil the
  // bits above it.
  const auto at = [&](size_t k) { return static_cast<unsigned char>(bytes[k]); };
  for (; i + 3 <= bytes.size(); i += 3) {
    const unsigned v = at(i) << 16 | at(i + 1) << 8 | at(i + 2);
    out += kDigits[v >> 18];
    out += kDigits[v >> 12 & 63];
    out += kDigits[v >> 6 & 63];
    out += kDigits[v & 63];
  }
  if (i < bytes.size()) {
    // One or two bytes remain, set at the top of the same 24 bits with zeros below. The third
    // digit holds bits of the second byte, so = replaces it when there is none.
    const unsigned v = at(i) << 16 | (i + 1 < bytes.size() ? at(i + 1) << 8 : 0);
    out += kDigits[v >> 18];
    out += kDigits[v >> 12 & 63];
    out += i + 1 < bytes.size() ? kDigits[v >> 6 & 63] : '=';
    out += '=';
  }
  return out;
}

// Returns one JSON object whose keys the page's script reads, so a key renamed here must be
// renamed there. Texts go through JsonString, which supplies the quotes; a missing thread or
// colour difference becomes null instead of being left out.
std::string PlayerPageData(const Design& design, const DesignSummary& summary,
                           const PlayerOptions& options) {
  const std::string raw = PageRecords(design);

  // At least one block, so that a design with none still gets a colour.
  const size_t blocks = std::max<size_t>(summary.blocks.size(), 1);
  // colours, fromPalette, threadM and named grow by one item a block, so one index reads all four.
  // A block without a value must still add an item, or the later ones would shift.
  std::string colours;
  std::string fromPalette;
  std::string threadM;
  std::string named;
  // Items of a JSON array, each after a comma but the first.
  const auto item = [](std::string& list, const std::string& value) {
    if (!list.empty()) list += ',';
    list += value;
  };
  for (size_t b = 0; b < blocks; ++b) {
    const DesignThread thread = ThreadOf(design, b);
    item(colours, JsonString(HexColour(thread.rgb)));
    item(fromPalette, thread.known ? "false" : "true");
    // The test is for the one block added above when the summary has none, which gets 0 metres.
    item(threadM, Number(b < summary.blocks.size() ? summary.blocks[b].threadM : 0));
    const BlockThread t = BlockThreadOf(design, b, options.threads);
    // null keeps the place of a block without a named thread. deltaE is null unless the thread was
    // matched, so that no match is not taken for a difference of 0.
    item(named, !t.named ? std::string("null")
                         : "{\"code\":" + JsonString(t.code) + ",\"name\":" + JsonString(t.name) +
                               ",\"chart\":" + JsonString(t.chart) +
                               ",\"rgb\":" + JsonString(HexColour(t.rgb)) + ",\"deltaE\":" +
                               (t.matched ? Number(t.deltaE) : std::string("null")) + "}");
  }
  std::string palette;
  for (size_t i = 0; i < 16; ++i) item(palette, JsonString(HexColour(PaletteColour(i))));
  std::string hoops;
  // Common hoops first, then the caller's own. Whether the design fits is settled here against its
  // bounds, and the page gets only the label and the answer.
  std::vector<Hoop> allHoops = CommonHoops();
  allHoops.insert(allHoops.end(), options.extraHoops.begin(), options.extraHoops.end());
  for (const Hoop& h : allHoops) {
    item(hoops, "{\"label\":" + JsonString(h.label) +
                    ",\"fits\":" + (FitsHoop(summary.bounds, h) ? "true" : "false") + "}");
  }
  const auto texts = [&item](const std::vector<std::string>& list) {
    std::string out;
    for (const std::string& t : list) item(out, JsonString(t));
    return "[" + out + "]";
  };

  // The drawing constants travel with the data, so the script can use the same values as the C++
  // code without a copy of its own. lumaWeights is an array, so the order red, green, blue is part
  // of the form.
  const std::string rules =
      "{\"edgeShade\":" + Number(kEdgeShade) + ",\"middleLift\":" + Number(kMiddleLift) +
      ",\"middleWidth\":" + Number(kMiddleWidth) +
      ",\"jump\":{\"widthMm\":" + Number(kJumpWidthMm) + ",\"dash\":" + Number(kJumpDash) +
      ",\"gap\":" + Number(kJumpGap) + ",\"greyOnLight\":" + Number(kJumpGreyOnLight) +
      ",\"greyOnDark\":" + Number(kJumpGreyOnDark) + ",\"alpha\":" + Number(kJumpAlpha) +
      "},\"lumaWeights\":[" + Number(kLumaRed) + "," + Number(kLumaGreen) + "," +
      Number(kLumaBlue) + "],\"darkFabricLuma\":" + Number(kDarkFabricLuma) +
      ",\"cross\":{\"armMm\":" + Number(kCrossArmMm) + ",\"armMinPx\":" + Number(kCrossArmMinPx) +
      ",\"lineMm\":" + Number(kCrossLineMm) + "},\"trimSeconds\":" + Number(kTrimSeconds) +
      ",\"changeSeconds\":" + Number(kColourChangeSeconds) +
      ",\"defaultSpeed\":" + std::to_string(kDefaultSpeed) + ",\"palette\":[" + palette + "]}";

  const DrawOptions& draw = options.draw;
  // The heading's name: the design's own, none for the converter's placeholder or the file's.
  return "{\"name\":" + JsonString(TitleOf(options.fileName, summary.name).name) +
         ",\"file\":" + JsonString(options.fileName) +
         ",\"speed\":" + std::to_string(options.speed) + ",\"threadMm\":" + Number(draw.threadMm) +
         ",\"marginMm\":" + Number(draw.marginMm) +
         ",\"fabric\":" + JsonString(HexColour(draw.fabric)) +
         ",\"transparent\":" + (draw.transparentFabric ? "true" : "false") +
         ",\"jumps\":" + (draw.jumps ? "true" : "false") + ",\"colours\":[" + colours +
         "],\"fromPalette\":[" + fromPalette + "],\"threads\":[" + named + "],\"threadM\":[" +
         threadM + "],\"widthMm\":" + Number(summary.widthMm) +
         ",\"heightMm\":" + Number(summary.heightMm) + ",\"hoops\":[" + hoops +
         "],\"warnings\":" + texts(options.warnings) + ",\"notes\":" + texts(options.notes) +
         ",\"rules\":" + rules + ",\"records\":" + JsonString(Base64(raw)) + "}";
}

std::string PlayerPageHtml(const Design& design, const DesignSummary& summary,
                           const PlayerOptions& options) {
  const std::string data = PlayerPageData(design, summary, options);

  const DesignTitle named = TitleOf(options.fileName, summary.name);
  // Shown as file, en dash, name; without a name of its own the design gets the file alone.
  std::string title = IsolatedText(named.file) +
                      (named.name.empty() ? "" : " \xE2\x80\x93 " + IsolatedText(named.name));
  std::string escapedTitle;
  // Going character by character, each & is replaced once, so a title that already reads like an
  // entity shows as written. Bytes of UTF-8 characters beyond ASCII never equal these three and
  // pass unchanged. Quotes may stay, as the title is element text, not an attribute.
  for (char c : title) {
    switch (c) {
      case '<': escapedTitle += "&lt;"; break;
      case '>': escapedTitle += "&gt;"; break;
      case '&': escapedTitle += "&amp;"; break;
      default: escapedTitle += c;
    }
  }

  // The scripts are the project's own files; a closing tag in them would end the element early.
  const auto scriptText = [](std::string script) {
    // In a JavaScript string <\/ means the same as </, but HTML sees no closing tag in it. The
    // replacement holds no </ itself, so searching on from the same place moves ahead.
    for (size_t at = script.find("</"); at != std::string::npos; at = script.find("</", at)) {
      script.replace(at, 2, "<\\/");
    }
    return script;
  };
  const std::string drawing = scriptText(kPlayerDrawingScript);
  const std::string controls = scriptText(kPlayerControlsScript);

  std::string page;
  page.reserve(data.size() + drawing.size() + controls.size() + 8192);
  page += kHead;
  page += "<title>" + escapedTitle + " \xE2\x80\x93 nitovka-view</title>\n";
  page += kStyle;
  page += kBody;
  // Placed after the body's elements and before the scripts, which run as soon as they are parsed
  // and can then find both. The type keeps the browser from running the data as code.
  page += "<script type=\"application/json\" id=\"design\">" + data + "</script>\n";
  // The drawing's script has an id: the page's drawing workers are made from its text.
  page += "<script id=\"drawing-script\">\n" + drawing + "</script>\n";
  // The controls run after the drawing's script, so its top-level definitions already exist. This
  // piece also closes body and html, left open until here.
  page += "<script>\n" + controls + "</script>\n</body>\n</html>\n";
  return page;
}
