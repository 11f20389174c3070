/*
 * Turns single key presses into the conversion's answers: a question pairs its message with the
 * keys it accepts, and the value is worked out from the key's character alone. Most methods go
 * through Ask, which also ends the line, and then through AskYes, DigitValue or a cast. Nothing
 * checks the range afterwards, so the key strings are what keep the results valid. ReduceFactor
 * also reads BmpHeader and JobOptions.crossSize, which must be set before it is called.
 */
#include "convert/console_answers.h"

#include "base/key_set.h"
#include "image/raster.h"
#include "run/console.h"
#include "run/job_options.h"

namespace {

// The one-key questions of the run, each written once.
struct Question {
  const char* message;
  // The accepted keys; a key added here also needs a meaning in the method that converts it.
  const char* keys;
};

constexpr Question kCrossSize = {"Zadejte velikost křížku v mm [1-4]", "1234"};
constexpr Question kStitchType = {"Typ stehů pro vyšívku? [1=křížky,2=satén,3=mini,4=židle,5=V]",
                                  "12345"};
constexpr Question kProfi = {"Použít PROFI režim? [A/N]", "AN"};
constexpr Question kEconomical = {"Použít úsporné křížky? [A/N]", "AN"};
constexpr Question kFullTracing = {"Použít plný režim trasování? [A/N]", "AN"};
constexpr Question kShades = {"Snížit 32x počet odstínů? [A/N]", "AN"};
constexpr Question kImagePreview = {"Uložit náhled obrázku pro kontrolu? [A/N]", "AN"};
constexpr Question kPreviewOk = {"Je náhled v pořádku? [A/N]", "AN"};
constexpr Question kIsolated = {"Operace s osamocenými body: [B=nahradit,O=odstranit,N=nechat]",
                                "BNO"};
constexpr Question kNeedles = {"Zadejte max. počet jehel [0-9 => 1-10; A-F => 11-16]",
                               "0123456789ABCDEF"};
constexpr Question kCompensation = {"Zadejte kompenzaci v 0.1 mm [0-9 => 0-0.9 mm]", "0123456789"};
constexpr Question kColourPreview = {"Uložit náhled barev? [A/N]", "AN"};
constexpr Question kLockMode = {"Zapošívat? [0=ano,1=start,2=konec,3=ne]", "0123"};
constexpr Question kFullEndLock = {"Použít plné koncové zapošití? [A,N]", "AN"};
constexpr Question kOptimalRoute = {"Hledat optimalní trasu? [Ano,Ne]", "AN"};
constexpr Question kTrimAfter = {"Stříhat vždy po zapošití? [0=ano; 1-9=počet]", "0123456789"};

char Ask(const Text& message, const char* keys) {
  char key = AskKey(message, KeySetOf(keys));
  LineEnd();
  return key;
}

char Ask(const Question& question) { return Ask(question.message, question.keys); }

bool AskYes(const Question& question) { return Ask(question) == 'A'; }

int32_t DigitValue(char key) { return key - '0'; }

}  // namespace

int32_t ConsoleAnswers::CrossSize() { return DigitValue(Ask(kCrossSize)); }

StitchType ConsoleAnswers::Stitch() {
  // Key '1' gives the enum value 0 and '5' gives 4, so the enumerators' values have to follow the
  // order of the choices in the message.
  return static_cast<StitchType>(DigitValue(Ask(kStitchType)) - 1);
}

bool ConsoleAnswers::Profi() { return AskYes(kProfi); }

bool ConsoleAnswers::EconomicalCrosses() { return AskYes(kEconomical); }

// One pixel becomes one cell, so 100 by 75 pixels with 2 mm cells are announced as 200x150. The
// keys are the factors themselves.
int32_t ConsoleAnswers::ReduceFactor() {
  // The size at full picture size, in millimetres.
  const Text size = IntToText(BmpHeader.biWidth * JobOptions.crossSize) + "x" +
                    IntToText(BmpHeader.biHeight * JobOptions.crossSize);
  return DigitValue(
      Ask(kShrinkQuestionBefore + size + kShrinkQuestionAfter + " [1=NE,2x,4x,8x]", "1248"));
}

bool ConsoleAnswers::FullTracing() { return AskYes(kFullTracing); }

bool ConsoleAnswers::ReduceShades() { return AskYes(kShades); }

bool ConsoleAnswers::ImagePreview() { return AskYes(kImagePreview); }

bool ConsoleAnswers::PreviewAccepted() {
  // A rejected preview clears the window at once; the line is ended only when the run goes on.
  if (AskKey(kPreviewOk.message, KeySetOf(kPreviewOk.keys)) == 'N') return false;
  LineEnd();
  return true;
}

IsolatedPixelMode ConsoleAnswers::IsolatedPixels() {
  // The key's character code becomes the enum value unchanged, so the enumerators have to equal
  // the letters in kIsolated.
  return static_cast<IsolatedPixelMode>(Ask(kIsolated));
}

int32_t ConsoleAnswers::NeedleCount() {
  char key = Ask(kNeedles);
  // Digits count from 1 and the letters carry on after them: '0' gives 1, '9' gives 10, 'A' gives
  // 11 and 'F' gives 16.
  return key <= '9' ? DigitValue(key) + 1 : key - 'A' + 11;
}

int32_t ConsoleAnswers::Compensation() { return DigitValue(Ask(kCompensation)); }

bool ConsoleAnswers::ColourPreview() { return AskYes(kColourPreview); }

// Unlike the stitch type, these keys start at 0 and need no shift.
LockMode ConsoleAnswers::Lock() { return static_cast<LockMode>(DigitValue(Ask(kLockMode))); }

bool ConsoleAnswers::FullEndLock() { return AskYes(kFullEndLock); }

bool ConsoleAnswers::OptimalRoute() { return AskYes(kOptimalRoute); }

int32_t ConsoleAnswers::TrimAfter() { return DigitValue(Ask(kTrimAfter)); }
