// What the fuzz targets of the four home-machine readers check besides the sanitizers: a read
// design keeps the model's invariants, and writing it again in its format (and in the others)
// passes the writer's own read-back check or is refused with a message.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "design/design.h"
#include "design/formats/design_formats.h"

inline void CheckDesignRead(DesignFormat format, const uint8_t* data, size_t size) {
  const DesignRead read = ReadDesignAs(format, data, size);
  if (read.ok == !read.error.empty()) __builtin_trap();
  if (!read.ok) return;
  const Design& d = read.design;
  if (d.threads.size() > BlockCount(d)) __builtin_trap();
  for (const DesignWarning& w : d.warnings) {
    if (w.offset > size) __builtin_trap();
    if (DescribeWarning(w).empty()) __builtin_trap();
  }
  for (const DesignRecord& r : d.records) {
    if (std::abs(r.x) > kPositionLimit || std::abs(r.y) > kPositionLimit) __builtin_trap();
  }
  for (DesignFormat to :
       {DesignFormat::Pes, DesignFormat::Jef, DesignFormat::Exp, DesignFormat::Vp3}) {
    const EncodedFile file = EncodeChecked(d, to, "20261224120000");
    if (file.ok == !file.error.empty()) __builtin_trap();
    // A refusal is the writer's (too many blocks, too large); never a read-back difference.
    if (!file.ok && file.error.rfind("chyba programu", 0) == 0) __builtin_trap();
  }
}
