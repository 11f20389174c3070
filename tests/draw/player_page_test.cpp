/*
 * Turns small DST files built in memory into player pages and checks the HTML as plain text. A
 * test usually makes a header string and a list of records, reads them into a design, passes that
 * design with its summary and options to the page writer, and searches the result for exact
 * fragments. Checks on the embedded data first cut out the JSON element, so that the same text
 * elsewhere on the page cannot satisfy them. The Base64 and JSON string helpers are also tested
 * directly. The fragments are compared byte for byte, so a change of spacing, key order or quoting
 * in the page breaks them.
 */
#include "draw/player_page.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "design/dst_file_builder.h"
#include "design/formats/dst_design.h"
#include "draw/player_controls_script.h"
#include "draw/player_drawing_script.h"

namespace {

using dst_test::File;
using dst_test::Record;

// The model of a DST file, with the colours of a colour list.
Design Read(const std::string& fields, const std::vector<std::vector<uint8_t>>& records,
            const std::vector<ThreadColour>& colours = {}) {
  return DesignFromDst(ReadDst(File(fields, records)), colours);
}

std::string Page(const Design& design, const std::string& fileName = "MOTIV.DST") {
  PlayerOptions options;
  options.fileName = fileName;
  return PlayerPageHtml(design, SummariseDesign(design, kDefaultSpeed), options);
}

// The JSON text of the design in the page.
std::string DesignJson(const std::string& page) {
  const std::string open = "<script type=\"application/json\" id=\"design\">";
  size_t from = page.find(open);
  EXPECT_NE(from, std::string::npos);
  from += open.size();
  return page.substr(from, page.find("</script>", from) - from);
}

TEST(PlayerPage, Base64OfTheStandardVectors) {
  // Lengths 0 to 6 go through each padding case twice. The last case needs its explicit length
  // because of the zero byte, and its bytes above 0x7f would show a sign extension: ff fe 00 gives
  // "//4A", 80 gives "gA==".
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
      {std::string("\xff\xfe\x00\x80", 4), "//4AgA=="},
  };
  for (const auto& [bytes, text] : cases) EXPECT_EQ(Base64(bytes), text) << text;
}

TEST(PlayerPage, JsonStringsStayInsideTheirScriptElement) {
  // Bytes that are not valid UTF-8 are escaped one by one as the code points of the same number,
  // so the output is valid JSON whatever the header holds.
  const std::pair<std::string, std::string> cases[] = {
      {"KVET", "\"KVET\""},
      {"</script><b>", "\"\\u003c/script\\u003e\\u003cb\\u003e\""},
      {"a\"b\\c", "\"a\\\"b\\\\c\""},
      {"\r\n\t&", "\"\\u000d\\u000a\\u0009\\u0026\""},
      {"Květ", "\"Květ\""},                           // UTF-8 kept
      {"\xe9t\xe9", "\"\\u00e9t\\u00e9\""},           // Latin-1 bytes read as such
      {"\xc5", "\"\\u00c5\""},                        // a cut UTF-8 sequence
      {"\xed\xa0\x80", "\"\\u00ed\\u00a0\\u0080\""},  // an encoded surrogate is no UTF-8
  };
  for (const auto& [text, json] : cases) EXPECT_EQ(JsonString(text), json) << json;
}

TEST(PlayerPage, HoldsTheRawRecordsTheColoursAndTheFiguresTheScriptNeeds) {
  const std::vector<std::vector<uint8_t>> records = {
      Record(10, 20, dst_test::kStitch), Record(-30, 0, dst_test::kJump),
      Record(0, 0, dst_test::kChange), Record(5, -5, dst_test::kSequin), dst_test::kEnd};
  // The end record belongs to the expected bytes too: the page carries the whole record stream,
  // not just the stitches.
  std::string raw;
  for (const auto& r : records) raw.append(r.begin(), r.end());
  // One colour for two blocks, so that the second has to fall back; 200 is c8 in hex. The markup
  // in the name puts both the JSON and the title escaping to the test.
  const Design design = Read("LA:<b>name</b>\r", records, {{200, 0, 0}});
  PlayerOptions options;
  options.fileName = "M&M.DST";
  options.speed = 650;
  options.draw.threadMm = 0.3;
  options.draw.jumps = true;
  options.draw.fabric = {0x20, 0x28, 0x38};
  // The first stitch already ends 2 mm from the origin, so a hoop of 1 x 1 mm cannot hold the
  // design.
  options.extraHoops = {{1, 1, "1x1"}};
  options.warnings = {"bajt 530: <cut>"};
  options.notes = {"a note"};
  const std::string page = PlayerPageHtml(design, SummariseDesign(design, 650), options);
  const std::string json = DesignJson(page);
  EXPECT_NE(json.find("\"records\":\"" + Base64(raw) + "\""), std::string::npos) << json;
  // Block 1 from the list, block 2 from the palette.
  EXPECT_NE(json.find("\"colours\":[\"#c80000\",\"" + HexColour(PaletteColour(1)) + "\"]"),
            std::string::npos)
      << json;
  // The margin, the transparency, greyOnDark and trimSeconds are not set above: these fragments
  // pin the values used when a caller leaves them alone.
  for (const char* field :
       {"\"speed\":650", "\"threadMm\":0.3", "\"jumps\":true", "\"fabric\":\"#202838\"",
        "\"marginMm\":5", "\"file\":\"M\\u0026M.DST\"",
        "\"name\":\"\\u003cb\\u003ename\\u003c/b\\u003e\"", "\"fromPalette\":[false,true]",
        "{\"label\":\"100x100\",\"fits\":true}", "{\"label\":\"1x1\",\"fits\":false}",
        "\"warnings\":[\"bajt 530: \\u003ccut\\u003e\"]", "\"notes\":[\"a note\"]",
        "\"transparent\":false", "\"greyOnDark\":0.85", "\"trimSeconds\":6"}) {
    EXPECT_NE(json.find(field), std::string::npos) << field << " in " << json;
  }
  // The title: the file's name, then the header's name, each isolated and escaped.
  EXPECT_NE(page.find("<title>\xE2\x81\xA8M&amp;M.DST\xE2\x81\xA9 \xE2\x80\x93 "
                      "\xE2\x81\xA8&lt;b&gt;name&lt;/b&gt;\xE2\x81\xA9 "),
            std::string::npos);
}

// Each block's thread in the data: a chart's with its own colour and ΔE, the design's own
// (a colour list's) without, null where none is named.
TEST(PlayerPage, TheDataNamesEachBlocksThread) {
  const std::vector<std::vector<uint8_t>> records = {
      Record(10, 20, dst_test::kStitch), Record(0, 0, dst_test::kChange),
      Record(5, -5, dst_test::kStitch),  Record(0, 0, dst_test::kChange),
      Record(5, -5, dst_test::kStitch),  dst_test::kEnd};
  Design design = Read("LA:T\r", records);
  // Three blocks but two listed colours: the first has a named thread, the second an empty name,
  // the third no entry. The last two must both come out as null.
  SetListedColours(design, {{200, 0, 0}, {0, 0, 200}}, {{"1747", "Very \"Red\""}, {}});
  PlayerOptions options;
  const std::string own = DesignJson(PlayerPageHtml(design, SummariseDesign(design, 800), options));
  EXPECT_NE(own.find("\"threads\":[{\"code\":\"1747\",\"name\":\"Very \\\"Red\\\"\",\"chart\":\"\","
                     "\"rgb\":\"#c80000\",\"deltaE\":null},null,null]"),
            std::string::npos)
      << own;

  const ThreadChart chart{"brother", {{237, 23, 31, "Red", "5", 5}, {11, 61, 145, "Blue", "", 7}}};
  // Each match is an index into the chart and its ΔE; -1 means no thread. The options keep a
  // pointer to the chart, so it has to outlive the page call. A ΔE of 0 must print as 0, not null,
  // and an empty code stays an empty string.
  options.threads = {&chart, {{0, 4.25}, {1, 0}, {-1, 0}}};
  const std::string matched =
      DesignJson(PlayerPageHtml(design, SummariseDesign(design, 800), options));
  EXPECT_NE(matched.find("\"threads\":[{\"code\":\"5\",\"name\":\"Red\",\"chart\":\"brother\","
                         "\"rgb\":\"#ed171f\",\"deltaE\":4.25},{\"code\":\"\",\"name\":\"Blue\","
                         "\"chart\":\"brother\",\"rgb\":\"#0b3d91\",\"deltaE\":0},null]"),
            std::string::npos)
      << matched;
  // The design's own colours stay the blocks' colours.
  EXPECT_NE(matched.find("\"colours\":[\"#c80000\",\"#0000c8\","), std::string::npos) << matched;
}

TEST(PlayerPage, SelfContainedWithTheProjectsScript) {
  const std::string page = Page(Read("LA:KVET\r", {Record(10, 10, 0), dst_test::kEnd}));
  // Nothing fetched: no address, no stylesheet or script from a file, no font.
  for (const char* outside : {"http:", "https:", "//cdn", "src=", "@import", "url(", "@font-face",
                              "rel=\"stylesheet\""}) {
    // The search covers the whole page, so even an address in a comment of an embedded script
    // fails here.
    EXPECT_EQ(page.find(outside), std::string::npos) << outside;
  }
  // An empty data icon keeps the browser from requesting a favicon by itself.
  EXPECT_NE(page.find("<link rel=\"icon\" href=\"data:,\">"), std::string::npos);
  // The scripts as written, with "</" escaped so that they cannot close their elements.
  const auto escaped = [](std::string script) {
    // Resumes 3 characters on, just past the "<\/" put in. In a JavaScript string "<\/b>" still
    // means "</b>".
    for (size_t at = script.find("</"); at != std::string::npos; at = script.find("</", at + 3)) {
      script.replace(at, 2, "<\\/");
    }
    return script;
  };
  const std::string drawing = escaped(kPlayerDrawingScript);
  const std::string script = escaped(kPlayerControlsScript);
  EXPECT_NE(page.find("<script id=\"drawing-script\">\n" + drawing + "</script>"),
            std::string::npos);
  EXPECT_NE(page.find("<script>\n" + script + "</script>"), std::string::npos);
  // Every control the script looks up by id is on the page.
  for (const char* id :
       {"stage",     "thread",        "jumps",       "marks",       "slider",     "speed",
        "play",      "home",          "end",         "back-1",      "fwd-1",      "back-100",
        "fwd-100",   "prev-colour",   "next-colour", "zoom-in",     "zoom-out",   "zoom-fit",
        "zoom-1",    "show-jumps",    "fabric",      "show-legend", "legend",     "ro-record",
        "ro-needle", "ro-block",      "ro-stitches", "ro-trims",    "ro-changes", "ro-time",
        "title",     "file",          "design",      "ro-kind",     "ro-left",    "ro-done",
        "back-1000", "fwd-1000",      "back-tenth",  "fwd-tenth",   "prev-trim",  "next-trim",
        "fact-size", "fact-hoops",    "fact-thread", "notices",     "announce",   "fabric-note",
        "zoom-bar",  "drawing-script"}) {
    // The closing quote matters: without it "back-1" would be satisfied by "back-100".
    EXPECT_NE(page.find(std::string("id=\"") + id + "\""), std::string::npos) << id;
    // Only the controls script is searched, so an id renamed there must change on the page and in
    // this list as well.
    EXPECT_NE(script.find(std::string("'") + id + "'"), std::string::npos) << id;
  }
}

TEST(PlayerPage, ThreeHundredThousandRecordsMakeLessThanFourMegabytes) {
  std::vector<std::vector<uint8_t>> records;
  for (int i = 0; i < 300000; ++i) {
    // Steps of 121, the longest a DST record can hold, with a colour change as every 5000th
    // record: 60 changes in all.
    records.push_back(i % 5000 == 4999 ? Record(0, 0, dst_test::kChange)
                                       : Record(i % 2 ? 121 : -121, i % 4 < 2 ? 121 : -121, 0));
  }
  records.push_back(dst_test::kEnd);
  const std::string page = Page(Read("LA:VELKY\r", records));
  EXPECT_LT(page.size(), 4u << 20);
  // Three bytes a record become four Base64 characters, so the records alone take 1,200,000.
  EXPECT_GT(page.size(), 300000u * 4);  // the records are in it
}

// The title holds no raw control or invalid byte (the page stays text), and a right-to-left
// mark in a name cannot reverse the rest of the title.
TEST(PlayerPage, TitleIsCleanedAndIsolated) {
  // The length is given because the zero byte would otherwise end the string after "A". E2 80 8F
  // is the right-to-left mark.
  const std::string name = std::string("A\0B\x1B[31m\xFF\xE2\x80\x8FZ", 13);
  PlayerOptions options;
  options.fileName = "F\x1B.DST";
  const Design design = Read("LA:" + name + "\r", {Record(10, 10, 0), dst_test::kEnd});
  const std::string page = PlayerPageHtml(design, SummariseDesign(design, 800), options);
  const size_t from = page.find("<title>");
  const size_t to = page.find("</title>");
  ASSERT_NE(from, std::string::npos);
  const std::string title = page.substr(from, to - from);
  // Where char is signed, UTF-8 bytes above 0x7f are negative; the first condition leaves them
  // out.
  for (char c : title) EXPECT_FALSE(c >= 0 && c < 0x20) << static_cast<int>(c);
  // Control characters become "?", the invalid FF becomes U+FFFD, and the right-to-left mark
  // stays, enclosed by the isolates U+2068 and U+2069. The literal is split after \xA8 because a
  // hex escape would otherwise swallow the "F" or "A" that follows.
  EXPECT_EQ(title,
            "<title>\xE2\x81\xA8"
            "F?.DST\xE2\x81\xA9 \xE2\x80\x93 \xE2\x81\xA8"
            "A?B?[31m\xEF\xBF\xBD"
            "\xE2\x80\x8FZ\xE2\x81\xA9 \xE2\x80\x93 nitovka-view");
}

}  // namespace
