// nitovka: turns a picture into a DST embroidery program, through the one-key dialogue (no
// arguments) or with every answer given on the command line.
#include <langinfo.h>
#include <unistd.h>

#include <clocale>
#include <iostream>
#include <streambuf>
#include <string>
#include <vector>

#include "app/convert_command.h"
#include "app/convert_options.h"
#include "app/driver.h"
#include "platform/codepage.h"
#include "platform/files_posix.h"
#include "platform/terminal_posix.h"
#ifdef NITOVKA_HAVE_DRAWING
#include "draw/drawing_caches.h"
#endif

namespace {

constexpr int kUsage = 2;

// Passes UTF-8 text on to `target` in code page 852, whole characters at a time: a character
// cut between two writes waits for its rest.
class Cp852Output final : public std::streambuf {
 public:
  explicit Cp852Output(std::streambuf* target) : target_(target) {}

 protected:
  int overflow(int c) override {
    if (c != traits_type::eof()) pending_ += static_cast<char>(c);
    PassOn();
    return traits_type::not_eof(c);
  }
  std::streamsize xsputn(const char* bytes, std::streamsize count) override {
    pending_.append(bytes, static_cast<size_t>(count));
    PassOn();
    return count;
  }
  int sync() override {
    PassOn();
    return target_->pubsync();
  }

 private:
  void PassOn() {
    size_t whole = pending_.size();
    // Back over an incomplete sequence at the end: continuation bytes, then its lead byte.
    size_t lead = whole;
    while (lead > 0 && whole - lead < 3 && (pending_[lead - 1] & 0xC0) == 0x80) --lead;
    if (lead > 0) {
      const unsigned char first = static_cast<unsigned char>(pending_[lead - 1]);
      const size_t length = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC0 ? 2 : 1;
      if (length > 1 && whole - (lead - 1) < length) whole = lead - 1;
    }
    std::string converted(whole + 1, '\0');
    const int size = Utf8ToCp852(pending_.data(), static_cast<int>(whole), converted.data());
    target_->sputn(converted.data(), size);
    pending_.erase(0, whole);
  }

  std::streambuf* target_;
  std::string pending_;
};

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

int RunCommandLine(const std::vector<std::string>& args, FileSystem& files, bool cp852) {
  ParsedConvertCommandLine parsed = ParseConvertCommandLine(args);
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
  return RunConvertCommand(options, files,
                           {std::cout, std::cerr, isatty(STDERR_FILENO) == 1, cp852});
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
  // The messages go out in the console's code page, as the dialogue's do.
  std::streambuf* const stdoutBuffer = std::cout.rdbuf();
  std::streambuf* const stderrBuffer = std::cerr.rdbuf();
  Cp852Output out(stdoutBuffer);
  Cp852Output err(stderrBuffer);
  if (cp852) {
    std::cout.rdbuf(&out);
    std::cerr.rdbuf(&err);
  }
  const int exitCode = RunCommandLine(Arguments(argc, argv, cp852), files, cp852);
  std::cout.flush();
  std::cerr.flush();
  std::cout.rdbuf(stdoutBuffer);
  std::cerr.rdbuf(stderrBuffer);
#ifdef NITOVKA_HAVE_DRAWING
  // The drawing's caches (Cairo's and its fonts', kept by the chart and the layout sheet), so
  // that a leak checker sees none left.
  ReleaseDrawingCaches();
#endif
  return exitCode;
}
