// Fuzz target: the VP3 reader on arbitrary bytes, and the read design written again.
#include <cstddef>
#include <cstdint>

#include "design_reader_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CheckDesignRead(DesignFormat::Vp3, data, size);
  return 0;
}
