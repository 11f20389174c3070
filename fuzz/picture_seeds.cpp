// Writes the seed corpus of picture_decode_fuzz into the folder given: small PNGs of every
// colour type and bit depth (interlaced, with tRNS) and JPEGs in grey, RGB, CMYK and
// progressive, made with libpng and libjpeg. The BMP seeds come from the BMP Suite (.ci/run).
// Usage: picture_seeds FOLDER
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/picture_files.h"

namespace {

void Save(const std::string& folder, const std::string& name, const std::vector<uint8_t>& bytes) {
  std::ofstream out(folder + "/" + name, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// Samples that vary from pixel to pixel, within the depth.
PngPicture Png(int colourType, int depth, bool interlaced, int width, int height) {
  PngPicture p;
  p.width = width;
  p.height = height;
  p.colourType = colourType;
  p.bitDepth = depth;
  p.interlaced = interlaced;
  const int channels = PngChannels(colourType);
  // A palette of four entries, or two at depth 1.
  const uint32_t top = colourType == 3 ? (depth == 1 ? 1 : 3) : (1u << depth) - 1;
  for (int i = 0; i < width * height * channels; ++i) {
    p.samples.push_back(static_cast<uint16_t>((i * 2654435761u >> 7) % (top + 1)));
  }
  if (colourType == 3) {
    p.palette = {Rgb(0, 0, 0), Rgb(255, 0, 0), Rgb(0, 255, 0), Rgb(0, 0, 255)};
    p.palette.resize(top + 1);
    p.paletteAlpha = {0, 255, 100};
  }
  return p;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: picture_seeds FOLDER\n");
    return 2;
  }
  const std::string folder = argv[1];
  std::filesystem::create_directories(folder);
  struct Kind {
    int colourType;
    std::vector<int> depths;
  };
  for (const Kind& kind : {Kind{0, {1, 2, 4, 8, 16}}, Kind{2, {8, 16}}, Kind{3, {1, 2, 4, 8}},
                           Kind{4, {8, 16}}, Kind{6, {8, 16}}}) {
    for (int depth : kind.depths) {
      for (bool interlaced : {false, true}) {
        PngPicture p = Png(kind.colourType, depth, interlaced, 11, 9);
        const std::string name = "png-" + std::to_string(kind.colourType) + "-" +
                                 std::to_string(depth) + (interlaced ? "-i" : "");
        Save(folder, name, EncodePng(p));
        if (kind.colourType == 0 || kind.colourType == 2) {
          p.transparentColour = true;
          p.transparentRed = p.samples[0];
          Save(folder, name + "-trns", EncodePng(p));
        }
      }
    }
  }
  for (int components : {1, 3, 4}) {
    std::vector<uint8_t> samples;
    for (int i = 0; i < 19 * 13 * components; ++i) samples.push_back(static_cast<uint8_t>(i * 7));
    const std::string name = "jpeg-" + std::to_string(components);
    Save(folder, name, EncodeJpeg(19, 13, components, samples, 80, true, false));
    Save(folder, name + "-progressive", EncodeJpeg(19, 13, components, samples, 80, true, true));
    if (components == 4) Save(folder, name + "-plain", EncodeJpeg(19, 13, 4, samples, 80, false));
  }
  return 0;
}
