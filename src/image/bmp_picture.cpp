// BMP from bytes in memory, by the same header facts as the dialogue's loader and with the
// same outcome for every file that loader accepts: rows after the header or at bfOffBits,
// bottom row first unless the height is negative, and a file that ends at a row boundary
// leaving the rows it lacks as they were.
#include "image/bmp_picture.h"

#include <climits>
#include <cstring>
#include <string>

#include "image/bmp_format.h"
#include "image/picture_rows.h"

namespace {

struct BmpFacts {
  DecodedSize size;
  BmpHeaderFields header;
};

BmpFacts ReadHeader(const uint8_t* bytes, size_t size) {
  BmpFacts facts{};
  if (size < kBmpHeaderBytes) {
    facts.size.error = "Soubor BMP je zkrácený: chybí část hlavičky";
    return facts;
  }
  DecodeBmpHeader(bytes, facts.header);
  if (!IsReadableBmpHeader(bytes, facts.header)) {
    facts.size.error = "Soubor není platný 24 bitový BMP verze Microsoft!";
    return facts;
  }
  const uint32_t rows = BmpRowCount(facts.header);
  facts.size.ok = true;
  facts.size.width = facts.header.biWidth;
  facts.size.height = rows > INT32_MAX ? INT32_MAX : static_cast<int32_t>(rows);
  return facts;
}

// Where the rows lie and how many whole ones the file holds; a last row cut short is a damaged
// file, as for the loader, unless every row is there before it.
struct BmpRows {
  uint64_t rowLength = 0;
  uint64_t offset = 0;
  uint64_t present = 0;  // at most the height
};

bool FindRows(const BmpFacts& facts, size_t size, BmpRows& rows, std::string& error) {
  const int32_t height = facts.size.height;
  rows.rowLength = static_cast<uint64_t>(RowLength(facts.size.width));
  rows.offset = BmpRowsOffset(facts.header);
  const uint64_t data = size > rows.offset ? size - rows.offset : 0;
  rows.present = data / rows.rowLength;
  if (rows.present < static_cast<uint64_t>(height) && data % rows.rowLength != 0) {
    error = "Soubor BMP je poškozen: poslední řádek obrazových bodů je zkrácený";
    return false;
  }
  if (rows.present > static_cast<uint64_t>(height)) rows.present = static_cast<uint64_t>(height);
  return true;
}

}  // namespace

DecodedSize ProbeBmp(const uint8_t* bytes, size_t size) { return ReadHeader(bytes, size).size; }

DecodedPicture LoadBmp(const uint8_t* bytes, size_t size, int32_t f) {
  const BmpFacts facts = ReadHeader(bytes, size);
  DecodedPicture out{false, facts.size.width, facts.size.height, facts.size.error, {}};
  if (!facts.size.ok) return out;
  const int32_t width = facts.size.width;
  const int32_t height = facts.size.height;
  if (!AcceptPictureSize(width, height, f, out.error)) return out;
  BmpRows found;
  if (!FindRows(facts, size, found, out.error)) return out;
  const uint64_t rowLength = found.rowLength, offset = found.offset, present = found.present;
  out.header = facts.header;
  out.header.biHeight = height;
  RowPlacement plan = PlanRows(width, height, f, false);
  // No row lies at or past the end when none is present: the pointer stays inside the data.
  const uint8_t* rows = present > 0 ? bytes + offset : bytes;
  const int64_t firstPresent = static_cast<int64_t>(height) - static_cast<int64_t>(present);
  for (int32_t k = 0; k < plan.keptRows; ++k) {
    const int64_t top = static_cast<int64_t>(k) * f;
    if (BmpRowsTopDown(facts.header)) {
      // Only the top row of each group is kept.
      if (top < static_cast<int64_t>(present)) PlaceRow(plan, k, rows + top * rowLength, nullptr);
    } else {
      // Every row of a group lands in its raster row and the last one read stays: the top row
      // of the group, or the highest one the file holds.
      const int64_t end = top + f < height ? top + f : height;
      const int64_t y = top > firstPresent ? top : firstPresent;
      if (y < end) PlaceRow(plan, k, rows + (height - 1 - y) * rowLength, nullptr);
    }
  }
  out.ok = true;
  return out;
}

DecodedPicture ScanBmp(const uint8_t* bytes, size_t size, PictureRowVisitor& visitor) {
  const BmpFacts facts = ReadHeader(bytes, size);
  DecodedPicture out{false, facts.size.width, facts.size.height, facts.size.error, {}};
  if (!facts.size.ok) return out;
  const int32_t width = facts.size.width;
  const int32_t height = facts.size.height;
  if (!AcceptScanSize(width, height, out.error)) return out;
  BmpRows found;
  if (!FindRows(facts, size, found, out.error)) return out;
  const uint64_t rowLength = found.rowLength, offset = found.offset, present = found.present;
  visitor.Begin(width, height);
  // Rows the file lacks are black, as the load leaves them in the zeroed Raster.
  std::memset(RowBuffers.bgr, 0, static_cast<size_t>(rowLength));
  for (int32_t y = 0; y < height; ++y) {
    // The y-th row stored in the file: from the top, or from the bottom.
    const uint64_t stored = BmpRowsTopDown(facts.header) ? static_cast<uint64_t>(y)
                                                         : static_cast<uint64_t>(height - 1 - y);
    const uint8_t* row = stored < present ? bytes + offset + stored * rowLength : RowBuffers.bgr;
    visitor.Row(y, row, nullptr);
  }
  out.ok = true;
  return out;
}
