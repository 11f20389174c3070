// The page's options as the converter's own data: the defaults are the command line's, the
// rules of which answers are asked are the dialogue's, and the order is the page conversion's.
#include "web/page_options.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "convert/convert.h"
#include "design/threads/thread_chart.h"
#include "web/page_conversion.h"

namespace {

// The text of `key`'s object in the options array.
std::string OptionOf(const std::string& json, const std::string& key) {
  const size_t at = json.find("{\"key\":\"" + key + "\"");
  if (at == std::string::npos) return "";
  return json.substr(at, json.find(",{\"key\":", at) - at);
}

struct OptionCase {
  const char* key;
  const char* initial;    // the command line's default
  const char* shownWhen;  // "" where the option is always asked
};

class PageOption : public testing::TestWithParam<OptionCase> {};

TEST_P(PageOption, HasTheConvertersDefaultAndRule) {
  const OptionCase& c = GetParam();
  const std::string option = OptionOf(PageOptionsJson(), c.key);
  ASSERT_FALSE(option.empty()) << c.key;
  const std::string initial = std::string("\"initial\":") + c.initial;
  EXPECT_TRUE(option.find(initial + ",") != std::string::npos ||
              option.find(initial + "}") != std::string::npos)
      << option;
  if (*c.shownWhen) {
    EXPECT_NE(std::string::npos, option.find(c.shownWhen)) << option;
  } else {
    EXPECT_EQ(std::string::npos, option.find("shownWhen")) << option;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Options, PageOption,
    testing::Values(
        OptionCase{"cell", "2", ""}, OptionCase{"stitch", "0", ""},
        OptionCase{"economical", "1", "\"shownWhen\":{\"key\":\"stitch\",\"values\":[0]}"},
        OptionCase{"shrink", "1", ""}, OptionCase{"isolated", "78", ""},
        OptionCase{"needles", "16", ""}, OptionCase{"compensation", "0", ""},
        OptionCase{"lock", "0", ""},
        OptionCase{"fullEndLock", "1", "\"shownWhen\":{\"key\":\"lock\",\"values\":[0,2]}"},
        OptionCase{"optimalRoute", "1", "\"shownWhen\":{\"key\":\"fullTracing\",\"values\":[1]}"},
        OptionCase{"trimAfter", "1", ""}),
    [](const testing::TestParamInfo<OptionCase>& p) { return std::string(p.param.key); });

// The order the page sends the answers in is the one AnswersFromNumbers takes: each key's place
// moves the answer of that name.
TEST(PageOptions, OrderIsTheConversionsOrder) {
  const std::string json = PageOptionsJson();
  const std::smatch order = [&] {
    std::smatch m;
    static const std::regex kOrder("\"order\":\\[([^\\]]*)\\]");
    std::regex_search(json, m, kOrder);
    return m;
  }();
  ASSERT_FALSE(order.empty());
  const std::string keys = order[1];
  std::vector<std::string> names;
  static const std::regex kKey("\"(\\w+)\"");
  for (std::sregex_iterator i(keys.begin(), keys.end(), kKey), end; i != end; ++i)
    names.push_back((*i)[1]);
  ASSERT_EQ(static_cast<size_t>(kPageAnswerCount), names.size());
  const int32_t base[kPageAnswerCount] = {2, 0, 1, 1, 1, 0, 78, 16, 0, 0, 1, 1, 1, 0};
  const auto place = [&](const char* key) {
    return static_cast<size_t>(std::find(names.begin(), names.end(), key) - names.begin());
  };
  const auto with = [&](const char* key, int32_t value) {
    int32_t numbers[kPageAnswerCount];
    std::copy(std::begin(base), std::end(base), numbers);
    numbers[place(key)] = value;
    return AnswersFromNumbers(numbers);
  };
  EXPECT_EQ(3, with("cell", 3).crossSize);
  EXPECT_EQ(StitchType::Chair, with("stitch", 3).stitch);
  EXPECT_FALSE(with("economical", 0).economicalCrosses);
  EXPECT_EQ(4, with("shrink", 4).reduceFactor);
  EXPECT_FALSE(with("fullTracing", 0).fullTracing);
  EXPECT_TRUE(with("reduceShades", 1).reduceShades);
  EXPECT_EQ(IsolatedPixelMode::Remove, with("isolated", 'O').isolatedPixels);
  EXPECT_EQ(7, with("needles", 7).needleCount);
  EXPECT_EQ(5, with("compensation", 5).compensation);
  EXPECT_EQ(LockMode::EndOnly, with("lock", 2).lock);
  EXPECT_FALSE(with("fullEndLock", 0).fullEndLock);
  EXPECT_FALSE(with("optimalRoute", 0).optimalRoute);
  EXPECT_EQ(6, with("trimAfter", 6).trimAfter);
  EXPECT_TRUE(with("colourPreview", 1).colourPreview);
}

// The design name's limit and pattern follow the DST header's 16 characters; the page's fault is
// the conversion's own.
TEST(PageOptions, LabelLimitsAreTheHeaders) {
  const std::string json = PageOptionsJson();
  EXPECT_NE(std::string::npos, json.find("\"maxLength\":16,\"pattern\":\"[ -~]{1,16}\""));
  EXPECT_NE(std::string::npos, json.find("\"fault\":\"" + DesignLabelFault() + "\""));
  EXPECT_NE(std::string::npos, json.find("\"label\":\"Kompenzace v 0,1 mm\""));
  EXPECT_NE(std::string::npos, json.find("\"maxPictureSide\":16391"));
  const PageOutcome out = ConvertPixels({"a.png", "Květina"}, PagePixels{nullptr, 0, 0},
                                        *std::make_unique<FixedAnswers>());
  EXPECT_EQ(1, out.exitCode);
  EXPECT_NE(std::string::npos, out.message.find(DesignLabelFault())) << out.message;
}

// The hoops the page splits for are the home hoops, smallest first, with none first.
TEST(PageOptions, SplitHoopsAreTheHomeHoops) {
  const std::string json = PageOptionsJson();
  EXPECT_NE(std::string::npos,
            json.find("\"split\":{\"label\":\"Rozdělit na díly pro rámeček\",\"none\":\"ne\","
                      "\"hoops\":[[100,100],[130,180],[160,260],[200,200],[200,280]]"))
      << json;
}

}  // namespace

namespace {

// The photo's choices are in the numbers PhotoFromNumbers takes: each chart by its place among
// the built-in charts, the background's colour by its value, the sides within the converter's.
TEST(PageOptions, PhotoChoicesAreThePhotoNumbers) {
  const std::string json = PageOptionsJson();
  const auto charts = BuiltInChartNames();
  for (size_t i = 0; i < charts.size(); ++i) {
    std::string value = std::to_string(i + 1);
    value.insert(0, 1, '[');
    value += ",\"z tabulky nití ";
    value += charts[i];
    value += "\"]";
    EXPECT_NE(std::string::npos, json.find(value)) << value;
  }
  EXPECT_NE(std::string::npos, json.find("\"maxMm\":" + std::to_string(kMaxPhotoSideMm)));
  EXPECT_NE(std::string::npos, json.find("[2,\"barva\"]],\"colour\":2,"));
  const int32_t numbers[kPagePhotoCount] = {0, 0, 130, 180, 1, 2, 0x102030, 0};
  const PhotoRequest photo = PhotoFromNumbers(numbers);
  ASSERT_TRUE(photo.fit.has_value());
  EXPECT_EQ(180, photo.fit->heightMm);
  EXPECT_TRUE(photo.quantize);
  EXPECT_EQ(PhotoBackground::Colour, photo.background);
  EXPECT_EQ(0x102030u, photo.backgroundRgb);
}

}  // namespace
