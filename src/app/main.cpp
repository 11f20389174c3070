// nitovka: turns a 24-bit BMP picture into a DST embroidery program.
#include <langinfo.h>

#include <clocale>

#include "app/driver.h"
#include "platform/codepage.h"
#include "platform/files_posix.h"
#include "platform/terminal_posix.h"

int main() {
  std::setlocale(LC_ALL, "");
  PosixTerminal terminal(IsCp852Codeset(nl_langinfo(CODESET)));
  PosixFileSystem files;
  return RunConversion(terminal, files);
}
