#include "image/picture_prep.h"

#include "image/raster.h"
#include "run/console.h"
#include "run/job_options.h"
#include "run/run_files.h"

void ShrinkPicture(int32_t f) {
  WriteColoured(kColourStage, "Zmenšuji obrázek...");
  LineEnd();
  const int32_t oldWidth = BmpHeader.biWidth;
  BmpHeader.biHeight /= f;
  // Copying every column x to x div f in increasing x leaves in each target the last column
  // of its group; the group cut short at the right end lands one column past the new width,
  // where the previews carry it as row padding. Each target is written once here, from the
  // column that the last of those copies would have taken.
  const int32_t targets = (oldWidth + f - 1) / f;
  for (int32_t y = 0; y < BmpHeader.biHeight; ++y) {
    Pixel* row = Raster[y];
    for (int32_t x = 0; x < targets; ++x) {
      int32_t source = x * f + f - 1;
      row[x] = row[source < oldWidth ? source : oldWidth - 1];
    }
  }
  BmpHeader.biWidth = oldWidth / f;
  WriteColoured(kColourResult, "Rozměry výšivky po zmenšení budou " +
                                   IntToText(BmpHeader.biWidth * JobOptions.crossSize) + "x" +
                                   IntToText(BmpHeader.biHeight * JobOptions.crossSize) + " mm.");
  LineEnd();
}

void UpdateImageSize() {
  BmpHeader.biSizeImage = static_cast<uint32_t>(RowLength(BmpHeader.biWidth)) *
                          static_cast<uint32_t>(BmpHeader.biHeight);
  BmpHeader.bfSize = BmpHeader.biSizeImage + kBmpHeaderBytes;
}

void ReduceShades() {
  WriteColoured(kColourStage, "Snižuji počet odstínů barev...");
  LineEnd();
  const int32_t width = BmpHeader.biWidth;
  if (FixedBackground.fixed) {
    // A fixed background keeps its colour, which no reduced colour has (its low bits are not
    // all zero), so transparent pixels stay apart from the opaque ones.
    const Pixel background = FixedBackground.colour;
    const Pixel mask{0xE0, 0xE0, 0xE0};
    for (int32_t y = 0; y < BmpHeader.biHeight; ++y) {
      Pixel* row = Raster[y];
      for (int32_t x = 0; x < width; ++x) {
        if (row[x] == background) continue;
        row[x] = Pixel{static_cast<uint8_t>(row[x].blue & mask.blue),
                       static_cast<uint8_t>(row[x].green & mask.green),
                       static_cast<uint8_t>(row[x].red & mask.red)};
      }
    }
    return;
  }
  for (int32_t y = 0; y < BmpHeader.biHeight; ++y) {
    uint8_t* bytes = &Raster[y][0].blue;
    // Unrolled, so that the loop's speed does not hang on where the linker places it.
#pragma GCC unroll 4
    for (int32_t i = 0; i < width * 3; ++i) bytes[i] &= 0xE0;
  }
}

namespace {

// Header and rows bottom-up into the reopened preview file, cut after the last row. False at
// the first operation that fails.
bool WritePictureFile() {
  FileSystem& files = ActiveFiles();
  if (!OpenFile(PreviewFile, OpenMode::ReadWrite)) return false;
  const int32_t rowLength = RowLength(BmpHeader.biWidth);
  // The rows follow the header at once and no colour table is written.
  BmpHeader.bfOffBits = kBmpHeaderBytes;
  BmpHeader.biClrUsed = 0;
  BmpHeader.biClrImportant = 0;
  uint8_t header[kBmpHeaderBytes];
  EncodeBmpHeader(BmpHeader, header);
  if (files.Write(PreviewFile.handle, header, kBmpHeaderBytes) != kBmpHeaderBytes) return false;
  for (int32_t y = BmpHeader.biHeight - 1; y >= 0; --y) {
    if (files.Write(PreviewFile.handle, Raster[y], rowLength) != rowLength) return false;
  }
  return files.Truncate(PreviewFile.handle);
}

}  // namespace

bool WritePreview() {
  WriteColoured(kColourStage, "Ukládám náhled obrázku do " + pictureName + "...");
  LineEnd();
  // The picture is no longer read; in the dialogue the preview reopens that very file.
  CloseFile(PictureFile);
  bool written = WritePictureFile();
  CloseFile(PreviewFile);
  if (!written) {
    WriteColoured(kColourFailure, "Náhled se nepodařilo uložit do " + pictureName + "!");
    LineEnd();
  }
  return written;
}
