// Seeds for the readers' fuzz targets: each DST given on the command line written as PES, JEF,
// EXP and VP3 into OUTDIR/pes, OUTDIR/jef, OUTDIR/exp and OUTDIR/vp3.
//
// Usage: nitovka_design_seeds OUTDIR FILE.DST...
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "design/design.h"
#include "design/formats/design_formats.h"
#include "design/formats/dst_design.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s OUTDIR FILE.DST...\n", argv[0]);
    return 2;
  }
  namespace fs = std::filesystem;
  const fs::path out = argv[1];
  const DesignFormat formats[] = {DesignFormat::Pes, DesignFormat::Jef, DesignFormat::Exp,
                                  DesignFormat::Vp3};
  int status = 0;
  for (int i = 2; i < argc; ++i) {
    std::ifstream in(argv[i], std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                     std::istreambuf_iterator<char>()};
    const DstDesign dst = ReadDst(bytes);
    if (!dst.ok) {
      std::fprintf(stderr, "%s: %s\n", argv[i], dst.error.c_str());
      status = 1;
      continue;
    }
    const Design design = DesignFromDst(dst, {});
    for (DesignFormat format : formats) {
      // The name keeps its own case for the file's extension, while the lowered copy names the
      // folder: PES gives pes/2-kvet.PES.
      std::string name(FormatName(format));
      std::string folder = name;
      // tolower is undefined for a negative char, hence the step through unsigned char.
      for (char& c : folder) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      const fs::path dir = out / folder;
      fs::create_directories(dir);
      const EncodedFile file = EncodeChecked(design, format, "20261224120000");
      // A format that refuses the design costs only its own file: the loop goes on to the next
      // format, and the exit status becomes 1.
      if (!file.ok) {
        std::fprintf(stderr, "%s as %s: %s\n", argv[i], name.c_str(), file.error.c_str());
        status = 1;
        continue;
      }
      // The argument's index keeps inputs of one stem apart: a/kvet.dst and b/kvet.dst, given
      // first and second after OUTDIR, become 2-kvet and 3-kvet instead of one replacing the
      // other.
      const std::string stem = std::to_string(i) + "-" + fs::path(argv[i]).stem().string();
      // The unnamed stream lives until the end of this statement, where its destructor flushes and
      // closes the file.
      std::ofstream(dir / (stem + "." + name), std::ios::binary)
          .write(reinterpret_cast<const char*>(file.bytes.data()),
                 static_cast<std::streamsize>(file.bytes.size()));
    }
  }
  return status;
}
