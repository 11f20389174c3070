// Fuzz target: the picture reader fed arbitrary bytes in memory, every format through the
// header probe, the load and the row-by-row scan into cells. The shrink (1, 2, 4 or 8) and the
// grid of cells are taken from the input's length.
#include <cstddef>
#include <cstdint>

#include "image/cell_resample.h"
#include "image/picture_reader.h"
#include "image/raster.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const PictureProbe probe = ProbePicture(data, size);
  if (!probe.ok && probe.error.empty()) __builtin_trap();  // every refusal names its fault
  const int32_t shrink = 1 << (size & 3);
  BmpHeader = {};  // the raster's old content does not matter to the reader
  const PictureLoad load = LoadPictureBytes(data, size, shrink);
  if (load.ok) {
    // A loaded picture is the shrunk size, inside the Raster, of the size the probe saw.
    if (!probe.ok || BmpHeader.biWidth != probe.width / shrink ||
        BmpHeader.biHeight != probe.height / shrink || BmpHeader.biWidth < 1 ||
        BmpHeader.biHeight < 1 || BmpHeader.biWidth > kRasterSize ||
        BmpHeader.biHeight > kRasterSize)
      __builtin_trap();
    if (load.transparent != FixedBackground.fixed) __builtin_trap();
  } else if (load.error.empty() || load.error.find('\n') != std::string::npos) {
    __builtin_trap();
  }
  // The scan reads every row whatever the size; it agrees with the probe on the size.
  CellResampler cells(
      CellGrid{1 + static_cast<int32_t>(size % 37), 1 + static_cast<int32_t>(size % 23)});
  const PictureScan scan = ScanPictureBytes(data, size, cells);
  if (scan.ok && (!probe.ok || scan.width != probe.width || scan.height != probe.height))
    __builtin_trap();
  if (!scan.ok && (scan.error.empty() || scan.error.find('\n') != std::string::npos))
    __builtin_trap();
  return 0;
}
