// Fuzz target: a whole run with the answers and the picture taken from the input.
//
// Input: byte 0 gives the number n (0 to 31) of answer bytes that follow it; they are typed
// after the picture name, then one key for the end of the run. The rest of the input is the
// picture file. Files live in memory; pauses are recorded, not slept.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/driver.h"
#include "platform/memory_files.h"
#include "support/scripted_terminal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  size_t n = data[0] % 32;
  if (n > size - 1) n = size - 1;
  std::string keys = "p\n" + std::string(reinterpret_cast<const char*>(data + 1), n) + " ";
  MemoryFileSystem files;
  files.files["P.BMP"].assign(data + 1 + n, data + size);
  ScriptedTerminal terminal(keys);
  int code = RunConversion(terminal, files);
  if (code != 0 && code != 1) __builtin_trap();
  // A run that ends normally leaves a complete DST file: header, records, 00 00 F3 1A.
  auto dst = files.files.find("P.DST");
  if (code == 0 && dst != files.files.end()) {
    const auto& b = dst->second;
    if (b.size() < 516 || (b.size() - 513) % 3 != 0 || b[b.size() - 2] != 0xF3 ||
        b[b.size() - 1] != 0x1A)
      __builtin_trap();
  }
  return 0;
}
