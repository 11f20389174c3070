#include "image/bmp_loader.h"

#include "image/bmp_format.h"
#include "image/raster.h"
#include "run/console.h"
#include "run/run_files.h"

namespace {

// A file whose height field is negative stores its rows top row first.
bool rowsTopDown = false;

// Rows that decimation drops from a top-down file are read here, so that every row is read.
uint8_t droppedRow[kRasterRowBytes];

[[noreturn]] void DamagedFile() {
  FatalExit("Chyba při čtení z disku. Soubor " + pictureName + " je poškozen?");
}

}  // namespace

void ReadBmpHeader() {
  uint8_t bytes[kBmpHeaderBytes];
  if (ActiveFiles().Read(PictureFile.handle, bytes, kBmpHeaderBytes) < kBmpHeaderBytes)
    DamagedFile();
  DecodeBmpHeader(bytes, BmpHeader);
  if (!IsReadableBmpHeader(bytes, BmpHeader)) {
    FatalExit("Soubor " + pictureName + " není platný 24 bitový BMP verze Microsoft!");
  }
  const uint32_t height = BmpRowCount(BmpHeader);
  if (BmpHeader.biWidth > kRasterSize || height > kRasterSize)
    FatalExit("Příliš velké rozměry obrázku (max. 2048x2048)");
  rowsTopDown = BmpRowsTopDown(BmpHeader);
  BmpHeader.biHeight = static_cast<int32_t>(height);
}

void LoadPicture(int32_t f) {
  FileSystem& files = ActiveFiles();
  const int32_t rowLength = RowLength(BmpHeader.biWidth);
  const int32_t height = BmpHeader.biHeight;
  const uint32_t offset = BmpRowsOffset(BmpHeader);
  if (offset > kBmpHeaderBytes) files.Seek(PictureFile.handle, offset);
  for (int32_t read = 0; read < height && !files.AtEnd(PictureFile.handle); ++read) {
    // Picture row of this file row, counted from the top.
    int32_t y = rowsTopDown ? read : height - 1 - read;
    // Bottom-up, the rows of a group arrive bottom first and the top one lands last; top-down
    // the top one comes first, so the others of its group go elsewhere.
    void* target = (rowsTopDown && y % f != 0) ? static_cast<void*>(droppedRow)
                                               : static_cast<void*>(Raster[y / f]);
    if (files.Read(PictureFile.handle, target, rowLength) < rowLength) {
      CloseFile(PictureFile);
      DamagedFile();
    }
  }
}
