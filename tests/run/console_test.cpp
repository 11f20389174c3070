/*
 * Drives the console's questions, waits, progress line and endings through a scripted terminal
 * that supplies the keys and records what was shown. Use installs a newly scripted terminal for
 * each case; the free console functions work on it, and the test then reads back the transcript,
 * the coloured pieces, the unread keys and the number of clears. A run ends by throwing RunEnd,
 * which RunEndOf turns into an exit code, so cancelling and fatal errors can be checked without
 * ending the process.
 */
#include "run/console.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "support/scripted_terminal.h"

namespace {

const std::string kBanner = "Nitovka (generátor křížkových stehů)\n\n";

// Runs `body`; returns the exit code of the run end it raised, or -1 when it returned.
int RunEndOf(const std::function<void()>& body) {
  try {
    body();
  } catch (const RunEnd& end) {
    return end.exitCode;
  }
  // -1 stands apart from the codes expected here, 0 for a cancelled run and 1 for a fatal error.
  return -1;
}

std::string Question(const std::string& message) { return "> " + message + " (Esc=Konec): "; }

class ConsoleTest : public ::testing::Test {
 protected:
  // The assignment replaces the terminal's whole state in the same object, so cases in one loop
  // start afresh. With terminalLike set, keys typed before a question are dropped; by default they
  // are kept, as from a pipe.
  void Use(const std::string& keys, bool terminalLike = false) {
    terminal = ScriptedTerminal(keys);
    terminal.SetTerminalLike(terminalLike);
    UseTerminal(&terminal);
  }
  ScriptedTerminal terminal;
};

TEST_F(ConsoleTest, AskKeyAcceptsOnlyAllowedKeys) {
  // Keys are read until one is in the allowed set: for "x05\n 3" the first five bytes are skipped
  // and '3' answers. One literal is split before its last "1" because a hex escape takes in every
  // hex digit after it.
  const struct {
    const char* keys;     // typed
    const char* allowed;  // the question's set
    char answer;
    const char* unread;  // keys left behind the answer
  } cases[] = {
      {"2", "1234", '2', ""},
      {"x05\n 3", "1234", '3', ""},
      {"a", "AN", 'A', ""},  // lower case accepted as upper case
      {"n", "AN", 'N', ""},
      {"YyjJ\r\nN", "AN", 'N', ""},  // keys outside the set are ignored
      {"GgzA", "0123456789ABCDEF", 'A', ""},
      {"f", "0123456789ABCDEF", 'F', ""},
      {"á\xc3\xa1o", "BNO", 'O', ""},           // letters with diacritics are not upper-cased
      {"12", "12345", '1', "2"},                // one key only
      {"\x1b[A\x1b[B2", "1234", '2', ""},       // arrow keys
      {"\x1b[1;5C\x1b[15~3", "1234", '3', ""},  // with parameters, function key
      {"\x1bOP\x1bOA4", "1234", '4', ""},       // SS3 keys
      {"\x1bOAN", "AN", 'N', ""},               // Up in application mode: its "A" is no yes
      {"\x1b[2\x1b"
       "1",
       "1234", '1', ""},  // any byte outside 0x20-0x3F ends it
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    Use(c.keys);
    char answer = 0;
    EXPECT_EQ(RunEndOf([&] { answer = AskKey("Otázka", KeySetOf(c.allowed)); }), -1);
    EXPECT_EQ(answer, c.answer);
    // The echo is the accepted answer in upper case; skipped keys and escape sequences leave no
    // trace.
    EXPECT_EQ(terminal.transcript(), Question("Otázka") + std::string(1, c.answer));
    EXPECT_EQ(terminal.unread(), c.unread);
    EXPECT_EQ(terminal.clearedCount(), 0);
  }
}

TEST_F(ConsoleTest, AskKeyColours) {
  Use("2");
  AskKey("Zadejte velikost křížku v mm [1-4]", KeySetOf("1234"));
  ASSERT_EQ(terminal.shown().size(), 2u);
  EXPECT_EQ(terminal.shown()[0].colour, 14);
  EXPECT_EQ(terminal.shown()[0].text, "> Zadejte velikost křížku v mm [1-4] (Esc=Konec): ");
  EXPECT_EQ(terminal.shown()[1].colour, 2);
  EXPECT_EQ(terminal.shown()[1].text, "2");
}

TEST_F(ConsoleTest, EscAndEndOfInputCancelTheRun) {
  // What follows Esc decides: a bracket opens a sequence, while "5" or a second Esc leaves the
  // first one standing as the cancel key.
  const char* cases[] = {
      "\x1b",  // Esc alone at the end of input
      "x\x1b"
      "5",           // Esc followed by an ordinary key
      "\x1b\x1b[A",  // Esc followed by a sequence
      "",            // end of input
      "xyz",         // end of input after ignored keys
      "\x1b[",       // a sequence cut by the end of input, then the end itself
  };
  for (const char* keys : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(keys)));
    Use(keys);
    EXPECT_EQ(RunEndOf([] { AskKey("Otázka", KeySetOf("1234")); }), 0);
    EXPECT_EQ(terminal.transcript(), Question("Otázka"));  // no echo, no message
    EXPECT_EQ(terminal.clearedCount(), 1);
  }
}

// The "2" is waiting before the question appears, so it is dropped and "3" answers. With the same
// keys a pipe answers '2' and leaves "3" unread.
TEST_F(ConsoleTest, TypeAheadIsDiscardedOnATerminal) {
  Use("3", /*terminalLike=*/true);
  terminal.TypeAhead("2");
  EXPECT_EQ(AskKey("Otázka", KeySetOf("1234")), '3');
  EXPECT_EQ(terminal.transcript(), Question("Otázka") + "3");
}

TEST_F(ConsoleTest, TypeAheadEscOnATerminalDoesNotCancel) {
  Use("1", /*terminalLike=*/true);
  terminal.TypeAhead("\x1b");
  EXPECT_EQ(RunEndOf([] { EXPECT_EQ(AskKey("Otázka", KeySetOf("1234")), '1'); }), -1);
}

TEST_F(ConsoleTest, KeysFromAPipeAreAllKept) {
  Use("3");
  terminal.TypeAhead("2");
  EXPECT_EQ(AskKey("Otázka", KeySetOf("1234")), '2');
  EXPECT_EQ(terminal.unread(), "3");
}

// The "> " takes two of the 255 characters and leaves 253 for the message, so the Esc hint is lost
// entirely. The second message has 250 two-byte letters, which a limit in bytes would cut about
// halfway.
TEST_F(ConsoleTest, QuestionLineIsCutAt255Characters) {
  std::string message(300, 'm');
  Use("A");
  AskKey(message.c_str(), KeySetOf("AN"));
  EXPECT_EQ(terminal.shown()[0].text, "> " + std::string(253, 'm'));
  std::string czech;
  for (int i = 0; i < 250; ++i) czech += "ř";
  Use("A");
  AskKey(czech.c_str(), KeySetOf("AN"));
  std::string expected = "> " + czech + " (E";  // 2 + 250 + 3 characters
  EXPECT_EQ(terminal.shown()[0].text, expected);
}

// Esc and the end of input return normally here instead of cancelling. A whole sequence counts as
// one key, so "\x1b[Ay" leaves "y".
TEST_F(ConsoleTest, WaitAnyKeyTakesAnyKeyOrTheEnd) {
  const struct {
    const char* keys;
    const char* unread;
  } cases[] = {
      {"x", ""}, {"\x1b", ""}, {"\x1b[Ay", "y"}, {"", ""}, {"ab", "b"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.keys)));
    Use(c.keys);
    EXPECT_EQ(RunEndOf([] { WaitAnyKey(); }), -1);
    EXPECT_EQ(terminal.unread(), c.unread);
    EXPECT_EQ(terminal.transcript(), "");
    EXPECT_EQ(terminal.clearedCount(), 0);
  }
}

TEST_F(ConsoleTest, WaitAnyKeyDiscardsTypeAheadOnATerminal) {
  Use("k", /*terminalLike=*/true);
  terminal.TypeAhead("\x1b");
  WaitAnyKey();
  EXPECT_EQ(terminal.unread(), "");
}

// The figures follow row * 100 / (height - 1), rounded down: row 2 of 4 gives 200 / 3 = 66, and
// row 2046 of 2048 still gives 99. A height of 1 would make the divisor zero, so it is a case of
// its own and shows 100 %.
TEST_F(ConsoleTest, ShowProgress) {
  const struct {
    int32_t height;
    int32_t row;
    const char* shown;
  } cases[] = {
      {1, 0, "100 %"},      {2, 0, "0 %"},    {2, 1, "100 %"},   {3, 1, "50 %"},
      {4, 1, "33 %"},       {4, 2, "66 %"},   {4, 3, "100 %"},   {2048, 2047, "100 %"},
      {2048, 2046, "99 %"}, {2048, 0, "0 %"}, {101, 50, "50 %"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.height) + "/" + std::to_string(c.row));
    Use("");
    ShowProgress(c.row, c.height);
    EXPECT_EQ(terminal.transcript(), std::string("\r") + c.shown);
    ASSERT_EQ(terminal.shown().size(), 1u);
    EXPECT_EQ(terminal.shown()[0].colour, 15);
  }
}

TEST_F(ConsoleTest, ShowProgressWritesOverItself) {
  Use("");
  for (int row = 0; row < 3; ++row) ShowProgress(row, 3);
  EXPECT_EQ(terminal.transcript(), "\r0 %\r50 %\r100 %");
}

// The terminal is not cleared as it is on a cancel, so the message stays readable through the
// pause of 2000.
TEST_F(ConsoleTest, FatalExitShowsRedMessagePausesAndEndsWithOne) {
  Use("");
  EXPECT_EQ(RunEndOf([] { FatalExit("Chyba při zápisu na disk!"); }), 1);
  EXPECT_EQ(terminal.transcript(), "Chyba při zápisu na disk!");
  ASSERT_EQ(terminal.shown().size(), 1u);
  EXPECT_EQ(terminal.shown()[0].colour, 12);
  EXPECT_EQ(terminal.pauses(), std::vector<int>{2000});
  EXPECT_EQ(terminal.clearedCount(), 0);
}

TEST_F(ConsoleTest, CancelRunClearsAndEndsWithZero) {
  Use("");
  EXPECT_EQ(RunEndOf([] { CancelRun(); }), 0);
  EXPECT_EQ(terminal.transcript(), "");
  EXPECT_EQ(terminal.clearedCount(), 1);
  EXPECT_TRUE(terminal.pauses().empty());
}

TEST_F(ConsoleTest, StartConsoleShowsTheBanner) {
  Use("");
  StartConsole();
  EXPECT_EQ(terminal.transcript(), kBanner);
  ASSERT_FALSE(terminal.shown().empty());
  EXPECT_EQ(terminal.shown()[0].colour, 9);
  EXPECT_EQ(terminal.shown()[0].text, "Nitovka (generátor křížkových stehů)");
}

TEST_F(ConsoleTest, WriteColouredEndsNoLineAndRestsAtSeven) {
  Use("");
  WriteColoured(15, "Výsledek");
  WriteColoured(10, "rada");
  LineEnd();
  WriteColoured(7, "");
  EXPECT_EQ(terminal.transcript(), "Výsledekrada\n");
  EXPECT_EQ(terminal.shown()[0].colour, 15);
  EXPECT_EQ(terminal.shown()[1].colour, 10);
}

// A line end is added when the last text left its line open. LineEnd and a "\n" inside the text
// both count as closing it, and with nothing shown nothing is added.
TEST_F(ConsoleTest, FinishLastLineAddsALineEndWhereOneIsMissing) {
  const struct {
    std::function<void()> shown;
    const char* transcript;
  } cases[] = {
      {[] {}, ""},
      {[] { WriteColoured(7, "abc"); }, "abc\n"},
      {[] {
         WriteColoured(7, "abc");
         LineEnd();
       },
       "abc\n"},
      {[] { WriteColoured(7, "abc\n"); }, "abc\n"},
      {[] { StartConsole(); }, "Nitovka (generátor křížkových stehů)\n\n"},
      {[] { ShowProgress(0, 1); }, "\r100 %\n"},
  };
  for (const auto& c : cases) {
    Use("");
    c.shown();
    FinishLastLine();
    EXPECT_EQ(terminal.transcript(), c.transcript);
  }
}

// A carriage return is dropped before a line feed but kept inside a line. Of 300 letters 255 are
// kept and the other 45 are consumed with the line feed, so "1" is next. The echo ends its line
// even when the input did not.
TEST_F(ConsoleTest, ReadLineOfThePlainConsole) {
  const struct {
    std::string keys;
    std::string line;
    std::string unread;
  } cases[] = {
      {"kocka.bmp\n2", "kocka.bmp", "2"},
      {"kocka.bmp\r\n2", "kocka.bmp", "2"},
      {"a\rb\n", "a\rb", ""},
      {"\n", "", ""},
      {"", "", ""},
      {"bez konce", "bez konce", ""},
      {std::string(300, 'x') + "\n1", std::string(255, 'x'), "1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.keys));
    Use(c.keys);
    Text line = ReadLine();
    EXPECT_EQ(std::string(line.bytes, line.size), c.line);
    EXPECT_EQ(terminal.transcript(), c.line + "\n");
    EXPECT_EQ(terminal.unread(), c.unread);
  }
}

}  // namespace
