// Seeds for the readers' fuzz targets and the viewer's benchmark: a file of every shape that
// costs the most (support/large_designs.h) in every format, into OUTDIR/dst, OUTDIR/pes, ...,
// named after the shape. 64 MB each unless a size in bytes is given.
//
// Usage: nitovka_large_seeds OUTDIR [BYTES]
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/large_designs.h"

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: %s OUTDIR [BYTES]\n", argv[0]);
    return 2;
  }
  namespace fs = std::filesystem;
  const fs::path out = argv[1];
  const size_t bytes = argc == 3 ? std::strtoull(argv[2], nullptr, 10) : size_t{64} << 20;
  for (const char* format : kLargeFormats) {
    std::string folder = format;
    for (char& c : folder) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    fs::create_directories(out / folder);
    for (LargeShape shape : kLargeShapes) {
      const std::vector<uint8_t> file = LargeDesign(shape, format, bytes);
      std::ofstream(out / folder / (std::string("large-") + ShapeName(shape) + "." + format),
                    std::ios::binary)
          .write(reinterpret_cast<const char*>(file.data()),
                 static_cast<std::streamsize>(file.size()));
    }
  }
  return 0;
}
