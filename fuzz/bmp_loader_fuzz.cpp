// Fuzz target: the header check and the loader fed arbitrary bytes as the picture file.
// The shrinking factor (1, 2, 4 or 8) is taken from the input's length.
#include <cstddef>
#include <cstdint>

#include "image/bmp_loader.h"
#include "image/raster.h"
#include "platform/memory_files.h"
#include "run/console.h"
#include "run/run_files.h"
#include "support/scripted_terminal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MemoryFileSystem files;
  files.files["P.BMP"].assign(data, data + size);
  ScriptedTerminal terminal;
  UseTerminal(&terminal);
  UseFiles(&files);
  BmpHeader = {};  // the raster's old content does not matter to the loader
  MakeFileNames("p");
  if (!OpenPictureFile()) __builtin_trap();
  try {
    ReadBmpHeader();
    // A header that passes describes a picture the raster holds.
    if (BmpHeader.biWidth < 1 || BmpHeader.biWidth > kRasterSize || BmpHeader.biHeight < 1 ||
        BmpHeader.biHeight > kRasterSize)
      __builtin_trap();
    LoadPicture(1 << (size & 3));
  } catch (const RunEnd& end) {
    if (end.exitCode != 1) __builtin_trap();  // every failure here is a FatalExit
  }
  CloseFile(PictureFile);
  return 0;
}
