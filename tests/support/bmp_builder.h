// Pictures for tests: 24-bit BMP files built in memory, and temporary folders to run in.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "image/raster.h"

// A picture as rows from the top, each row `width` pixels.
struct TestPicture {
  int width = 0;
  int height = 0;
  std::vector<Pixel> pixels;  // row-major from the top

  TestPicture() = default;
  TestPicture(int w, int h, Pixel fill = {255, 255, 255})
      : width(w), height(h), pixels(static_cast<size_t>(w) * h, fill) {}
  Pixel& at(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
  Pixel at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// Pixel from red, green, blue.
inline Pixel Rgb(uint8_t red, uint8_t green, uint8_t blue) { return Pixel{blue, green, red}; }

// Colour i of 16 clearly different colours (i taken modulo 16), for pictures of many needles.
Pixel Palette16(int i);

struct BmpOptions {
  bool topDown = false;     // negative height, rows from the top
  uint32_t offBits = 54;    // where the rows start; bytes between 54 and it are zero
  uint8_t paddingByte = 0;  // value of the row padding bytes
};

// A soft gradient of more colours than the census holds, w x h pixels as R G B A rows from the
// top.
std::vector<uint8_t> GradientRgba(int w, int h);

// The bytes of a 24-bit BMP file of `picture`.
std::vector<uint8_t> EncodeBmp(const TestPicture& picture, const BmpOptions& options = {});

// A picture from characters, one string per row from the top; `palette` maps each character
// to its colour.
TestPicture PictureFromRows(const std::vector<std::string>& rows,
                            const std::vector<std::pair<char, Pixel>>& palette);

// A fresh folder below the system's temporary folder, removed with everything in it when the
// object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

std::vector<uint8_t> ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes);
bool FileExists(const std::string& path);
