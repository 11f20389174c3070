// nitovka: turns a picture into a DST embroidery program, through the one-key dialogue (no
// arguments) or with every answer given on the command line.
#include <langinfo.h>
#include <unistd.h>

#include <clocale>
#include <iostream>
#include <string>
#include <vector>

#include "app/convert_command.h"
#include "app/convert_options.h"
#include "app/driver.h"
#include "platform/codepage.h"
#include "platform/files_posix.h"
#include "platform/terminal_posix.h"

namespace {

constexpr int kUsage = 2;

// The arguments as UTF-8: in a code page 852 locale they arrive as its bytes.
std::vector<std::string> Arguments(int argc, char** argv, bool cp852) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (cp852) {
      std::string utf8(arg.size() * 3 + 1, '\0');
      utf8.resize(Cp852ToUtf8(arg.data(), static_cast<int>(arg.size()), utf8.data()));
      arg = utf8;
    }
    args.push_back(arg);
  }
  return args;
}

}  // namespace

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "");
  // The locale's character set is that of the console and of the file names alike.
  const bool cp852 = IsCp852Codeset(nl_langinfo(CODESET));
  PosixFileSystem files(cp852);
  if (argc <= 1) {
    PosixTerminal terminal(cp852);
    return RunConversion(terminal, files);
  }
  ParsedConvertCommandLine parsed = ParseConvertCommandLine(Arguments(argc, argv, cp852));
  if (!parsed.options) {
    std::cerr << "nitovka: " << parsed.error << "\n";
    return kUsage;
  }
  const ConvertOptions& options = *parsed.options;
  if (options.help) {
    std::cout << ConvertHelpText(ReadableFormats());
    return 0;
  }
  if (options.version) {
    std::cout << ConvertVersionText();
    return 0;
  }
  return RunConvertCommand(options, files, {std::cout, std::cerr, isatty(STDERR_FILENO) == 1});
}
