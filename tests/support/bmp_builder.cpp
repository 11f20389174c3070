/*
 * Builds test input in memory and on disk: pictures come from character rows or plain fills,
 * become BMP bytes, and are written below a temporary folder that lives as long as its object. The
 * picture functions keep rows from the top, and only the BMP encoder turns them over. The
 * functions share no changing state.
 */
#include "support/bmp_builder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

std::vector<uint8_t> EncodeBmp(const TestPicture& picture, const BmpOptions& options) {
  const int rowLength = RowLength(picture.width);
  // The file header (14 bytes) and info header (40) fill the first 54 bytes, so a smaller offset
  // is raised to keep the rows behind them.
  const uint32_t offBits = options.offBits < 54 ? 54 : options.offBits;
  BmpHeaderFields h = {};
  h.bfType = 0x4D42;
  h.bfSize = offBits + static_cast<uint32_t>(rowLength) * picture.height;
  h.bfOffBits = offBits;
  h.biSize = 40;
  h.biWidth = picture.width;
  h.biHeight = options.topDown ? -picture.height : picture.height;
  h.biPlanes = 1;
  h.biBitCount = 24;
  h.biSizeImage = static_cast<uint32_t>(rowLength) * picture.height;
  h.biXPelsPerMeter = 2835;
  h.biYPelsPerMeter = 2835;
  std::vector<uint8_t> bytes(offBits, 0);
  EncodeBmpHeader(h, bytes.data());
  for (int i = 0; i < picture.height; ++i) {
    // Rows are appended in file order, which is bottom-up unless topDown: with height 3, i = 0
    // takes y = 2.
    int y = options.topDown ? i : picture.height - 1 - i;
    for (int x = 0; x < picture.width; ++x) {
      Pixel p = picture.at(x, y);
      bytes.push_back(p.blue);
      bytes.push_back(p.green);
      bytes.push_back(p.red);
    }
    // BMP rows end on a four-byte boundary: width 3 gives 9 colour bytes and 3 of padding.
    for (int pad = picture.width * 3; pad < rowLength; ++pad) bytes.push_back(options.paddingByte);
  }
  return bytes;
}

TestPicture PictureFromRows(const std::vector<std::string>& rows,
                            const std::vector<std::pair<char, Pixel>>& palette) {
  // The first row sets the width, so no later row may be shorter; characters beyond that width are
  // ignored.
  TestPicture picture(static_cast<int>(rows.empty() ? 0 : rows[0].size()),
                      static_cast<int>(rows.size()));
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      bool found = false;
      // The search doesn't stop at a match, so the last palette entry for a repeated character
      // wins.
      for (const auto& [c, colour] : palette) {
        if (c == rows[y][x]) {
          picture.at(x, y) = colour;
          found = true;
        }
      }
      if (!found) throw std::invalid_argument("character without a colour");
    }
  }
  return picture;
}

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "nitovka-XXXXXX").string();
  // mkdtemp replaces the X's in place, hence the writable buffer; afterwards `pattern` holds the
  // real folder name.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  // Folders made read-only by a test are made writable again so that they can go.
  for (auto& entry : std::filesystem::recursive_directory_iterator(path_, ignored)) {
    // Runs before the iterator steps into the entry, so a locked folder is opened up in time to be
    // walked.
    std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
  }
  std::filesystem::remove_all(path_, ignored);
}

// A file that can't be opened gives an empty vector, just like an empty file.
std::vector<uint8_t> ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

bool FileExists(const std::string& path) { return std::filesystem::exists(path); }

Pixel Palette16(int i) {
  static const Pixel colours[16] = {
      Rgb(200, 0, 0),   Rgb(0, 160, 0),     Rgb(0, 0, 200),   Rgb(230, 200, 0),
      Rgb(0, 180, 180), Rgb(170, 0, 170),   Rgb(90, 40, 0),   Rgb(0, 0, 0),
      Rgb(250, 120, 0), Rgb(120, 120, 120), Rgb(0, 90, 40),   Rgb(240, 150, 190),
      Rgb(60, 0, 110),  Rgb(150, 220, 60),  Rgb(30, 60, 130), Rgb(190, 160, 120)};
  // The mask also keeps negative values in range: 17 gives colour 1, and -1 gives 15.
  return colours[i & 15];
}

std::vector<uint8_t> GradientRgba(int w, int h) {
  std::vector<uint8_t> rgba;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // Integer division keeps the ramps below 255: with w = 4, x = 3 gives 191.
      for (int v : {x * 255 / w, y * 255 / h, (x + y) % 256, 255})
        rgba.push_back(static_cast<uint8_t>(v));
    }
  }
  return rgba;
}
