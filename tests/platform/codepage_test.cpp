/*
 * Checks the conversion between UTF-8 and code page 852 in both directions, and the recognition of
 * that code page by name. The system's iconv serves as an independent judge for single bytes,
 * while fixed strings cover whole texts, typed input and characters that cannot be converted.
 * Cp852Of carries the encoding checks and tests the terminator on each call.
 */
#include "platform/codepage.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

namespace {

std::string Cp852Of(const std::string& utf8) {
  Text text(utf8.c_str());
  char out[sizeof text.bytes];
  int n = Utf8ToCp852(text, out);
  EXPECT_EQ(out[n], 0);
  return std::string(out, n);
}

// Every byte of the code page, decoded by the system's converter, comes back as that byte, and
// the program's own decoding of it is the same character.
TEST(Codepage, EveryCharacterAgainstTheSystemConverter) {
  iconv_t decoder = iconv_open("UTF-8", "CP852");
  if (decoder == reinterpret_cast<iconv_t>(-1)) GTEST_SKIP() << "no CP852 converter";
  // Starts at 1, since a zero byte would end the C string that Cp852Of passes on.
  for (int byte = 1; byte < 256; ++byte) {
    char in[1] = {static_cast<char>(byte)};
    char out[8] = {};
    // iconv moves the pointers it is given. Copies keep the buffers' starts, and outPtr then marks
    // the end of the decoded character.
    char* inPtr = in;
    char* outPtr = out;
    size_t inLeft = 1, outLeft = sizeof out;
    ASSERT_NE(iconv(decoder, &inPtr, &inLeft, &outPtr, &outLeft), static_cast<size_t>(-1)) << byte;
    std::string utf8(out, outPtr);
    EXPECT_EQ(Cp852Of(utf8), std::string(1, static_cast<char>(byte))) << byte;
    // Room for a character of three bytes and the terminator.
    char decoded[4];
    EXPECT_EQ(std::string(decoded, Cp852ToUtf8(in, 1, decoded)), utf8) << byte;
  }
  iconv_close(decoder);
}

TEST(Codepage, TheProgramsTexts) {
  // Some literals are split because a hex escape swallows the hex digits after it: \xec followed
  // by ch would take the c as well.
  const struct {
    const char* utf8;
    const char* cp852;
  } cases[] = {
      {"Nitovka (generátor křížkových stehů)",
       "Nitovka (gener\xa0tor k\xfd\xa1\xa7kov\xec"
       "ch steh\x85)"},
      {"Obrázek je příliš malý pro zmenšení!",
       "Obr\xa0zek je p\xfd\xa1li\xe7 mal\xec pro zmen\xe7"
       "en\xa1!"},
      {"Zapošívat? [0=ano,1=start,2=konec,3=ne]", "Zapo\xe7\xa1vat? [0=ano,1=start,2=konec,3=ne]"},
      {"ŽĚŠČŘŤĎŇŮÚ", "\xa6\xb7\xe6\xac\xfc\x9b\xd2\xd5\xde\xe9"},
  };
  for (const auto& c : cases) EXPECT_EQ(Cp852Of(c.utf8), c.cp852) << c.utf8;
}

TEST(Codepage, TypedBytesDecodeToTheProgramsText) {
  const std::string typed = "\x9f\xa0p \xac\xd8 \xfd\xfc";  // "čáp Čě řŘ"
  // Three bytes for each typed byte and one for the terminator; the nine bytes here need 28 at
  // most.
  char decoded[3 * 10 + 1];
  const int n = Cp852ToUtf8(typed.data(), static_cast<int>(typed.size()), decoded);
  EXPECT_EQ(std::string(decoded, n), "čáp Čě řŘ");
  EXPECT_EQ(decoded[n], 0);
  EXPECT_EQ(Cp852Of(decoded), typed);
}

TEST(Codepage, CharactersItLacksBecomeQuestionMarks) {
  EXPECT_EQ(Cp852Of("a€b"), "a?b");
  // Four bytes of UTF-8 make one question mark, not four.
  EXPECT_EQ(Cp852Of("😀"), "?");
  EXPECT_EQ(Cp852Of("x\xff"
                    "y"),
            "x?y");                 // not UTF-8 at all
  EXPECT_EQ(Cp852Of("\xc5"), "?");  // a sequence cut short
  // The broken sequence costs just its own byte; the letter after it must survive.
  EXPECT_EQ(Cp852Of("\xc5"
                    "a"),
            "?a");
}

TEST(Codepage, LocaleCharacterSets) {
  const struct {
    const char* codeset;
    bool cp852;
  } cases[] = {
      {"CP852", true},   {"cp852", true},  {"IBM852", true},          {"ibm852", true},
      {"IBM-852", true}, {"UTF-8", false}, {"ANSI_X3.4-1968", false}, {"ISO-8859-2", false},
      {"CP8520", false}, {"", false},      {nullptr, false},
  };
  // Case and the hyphen of IBM-852 make no difference, but the whole name counts, so CP8520 is
  // refused. Null and empty names are plain refusals.
  for (const auto& c : cases) {
    EXPECT_EQ(IsCp852Codeset(c.codeset), c.cp852) << (c.codeset ? c.codeset : "null");
  }
}

}  // namespace
