#include "image/bmp_loader.h"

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
  // Width must be positive; a negative height is a top-down file.
  if (BmpHeader.biBitCount != 24 || bytes[0] != 'B' || bytes[1] != 'M' || BmpHeader.biSize != 40 ||
      BmpHeader.biCompression != 0 || BmpHeader.biWidth <= 0 || BmpHeader.biHeight == 0) {
    FatalExit("Soubor " + pictureName + " není platný 24 bitový BMP verze Microsoft!");
  }
  // The magnitude as unsigned, so that the most negative height is too large, not negative.
  uint32_t height = BmpHeader.biHeight < 0 ? 0u - static_cast<uint32_t>(BmpHeader.biHeight)
                                           : static_cast<uint32_t>(BmpHeader.biHeight);
  if (BmpHeader.biWidth > kRasterSize || height > kRasterSize)
    FatalExit("Příliš velké rozměry obrázku (max. 2048x2048)");
  rowsTopDown = BmpHeader.biHeight < 0;
  BmpHeader.biHeight = static_cast<int32_t>(height);
}

void LoadPicture(int32_t f) {
  FileSystem& files = ActiveFiles();
  const int32_t rowLength = RowLength(BmpHeader.biWidth);
  const int32_t height = BmpHeader.biHeight;
  // The pixel rows follow a colour table or a gap when the header says so.
  if (BmpHeader.bfOffBits > kBmpHeaderBytes) files.Seek(PictureFile.handle, BmpHeader.bfOffBits);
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
