#include "app/driver.h"

#include "convert/console_answers.h"
#include "convert/convert.h"

int RunConversion(Terminal& terminal, FileSystem& files) {
  ConsoleAnswers answers;
  return RunConversion(terminal, files, answers);
}

int RunConversion(Terminal& terminal, FileSystem& files, Answers& answers) {
  // The dialogue shows every message as it comes, and its outputs are the files the run wrote.
  ConversionRequest request;
  request.input = PictureInput::AskedName;
  request.design = false;
  return Convert(request, answers, terminal, files).exitCode;
}
