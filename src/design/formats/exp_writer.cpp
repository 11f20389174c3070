/*
 * Encodes the relative steps of StepsFor as EXP records; no step is refused, so the result is ok
 * even for an empty design.
 */
#include "design/formats/exp_writer.h"

#include "design/formats/exp_format.h"
#include "design/formats/format_bytes.h"

EncodedFile WriteExp(const Design& design) {
  ByteBuffer out;
  // kExpRange keeps dx at -127 or above, so no stitch starts with 0x80 and reads as a command.
  for (const Step& s : StepsFor(design, kExpRange)) {
    switch (s.kind) {
      case DesignRecordKind::Stitch:
        out.I8(s.dx);
        out.I8(s.dy);
        break;
      case DesignRecordKind::Jump:
        out.U8(exp_format::kCommand);
        out.U8(exp_format::kJump);
        out.I8(s.dx);
        out.I8(s.dy);
        break;
      case DesignRecordKind::ColourChange:
        out.U8(exp_format::kCommand);
        out.U8(exp_format::kColourChange);
        // Any move of the colour change has already gone out as jumps.
        out.U8(0);
        out.U8(0);
        break;
      case DesignRecordKind::Trim:
      case DesignRecordKind::End:
      case DesignRecordKind::Sequin: break;
    }
  }
  EncodedFile result;
  result.ok = true;
  result.bytes = out.Take();
  return result;
}
