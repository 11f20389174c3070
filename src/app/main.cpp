// nitovka: turns a 24-bit BMP picture into a DST embroidery program.
#include <langinfo.h>

#include <clocale>

#include "app/driver.h"
#include "platform/codepage.h"
#include "platform/files_posix.h"
#include "platform/terminal_posix.h"

int main() {
  std::setlocale(LC_ALL, "");
  // The locale's character set is that of the console and of the file names alike.
  const bool cp852 = IsCp852Codeset(nl_langinfo(CODESET));
  PosixTerminal terminal(cp852);
  PosixFileSystem files(cp852);
  return RunConversion(terminal, files);
}
