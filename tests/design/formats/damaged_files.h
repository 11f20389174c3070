// Damaged files of each format, made from a good one: cut, wrong counts, offsets past the end,
// bytes no writer makes. Each says whether its reader should refuse it or read it with a
// warning.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "design/formats/design_formats.h"

namespace design_test {

struct Damage {
  const char* title;
  DesignFormat format;
  // Changes the file; returns false when the result should be refused (not ok) rather than
  // read with a warning.
  bool (*apply)(std::vector<uint8_t>& bytes);
};

inline void PutU32Le(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
inline size_t PecAt(const std::vector<uint8_t>& b) { return b[8] | b[9] << 8 | b[10] << 16; }

// Where a VP3 design block's "xxPP" ends (0 when there is none).
inline size_t XxppEnd(const std::vector<uint8_t>& b) {
  for (size_t i = 0; i + 4 <= b.size(); ++i) {
    if (b[i] == 'x' && b[i + 1] == 'x' && b[i + 2] == 'P' && b[i + 3] == 'P') return i + 4;
  }
  return 0;
}

inline const Damage kDamages[] = {
    {"DstCutInsideARecord", DesignFormat::Dst,
     [](std::vector<uint8_t>& b) {
       b.resize(b.size() - 2);  // the closing 0x1A and the end record's last byte
       return true;
     }},
    {"DstControlBitsNoWriterSets", DesignFormat::Dst,
     [](std::vector<uint8_t>& b) {
       b[514] = 0x80;  // the first record's third byte without its two always-set bits
       return true;
     }},
    {"DstHeaderWithoutLa", DesignFormat::Dst,
     [](std::vector<uint8_t>& b) {
       b[0] = 'X';
       return false;
     }},
    {"PesPecOffsetPastTheEnd", DesignFormat::Pes,
     [](std::vector<uint8_t>& b) {
       PutU32Le(b, 8, 0xFFFFFFF0u);
       return false;
     }},
    {"PesStitchLengthPastTheEnd", DesignFormat::Pes,
     [](std::vector<uint8_t>& b) {
       const size_t pec = PecAt(b);
       b[pec + 514] = b[pec + 515] = b[pec + 516] = 0xFF;
       return true;
     }},
    {"PesColourCountWrong", DesignFormat::Pes,
     [](std::vector<uint8_t>& b) {
       b[PecAt(b) + 48] = 0xFF;
       return true;
     }},
    {"PesNoEndByte", DesignFormat::Pes,
     [](std::vector<uint8_t>& b) {
       const size_t pec = PecAt(b);
       const size_t end = pec + 512 + (b[pec + 514] | b[pec + 515] << 8) - 1;
       b.resize(end);
       return true;
     }},
    {"JefStitchOffsetPastTheEnd", DesignFormat::Jef,
     [](std::vector<uint8_t>& b) {
       PutU32Le(b, 0, static_cast<uint32_t>(b.size() + 1));
       return false;
     }},
    {"JefStitchOffsetInsideTheHeader", DesignFormat::Jef,
     [](std::vector<uint8_t>& b) {
       PutU32Le(b, 0, 8);
       return false;
     }},
    {"JefHugeColourCount", DesignFormat::Jef,
     [](std::vector<uint8_t>& b) {
       PutU32Le(b, 24, 0xFFFFFFFFu);
       return true;
     }},
    {"JefPointCountOffByOne", DesignFormat::Jef,
     [](std::vector<uint8_t>& b) {
       b[28] += 1;
       return true;
     }},
    {"JefUnknownCommand", DesignFormat::Jef,
     [](std::vector<uint8_t>& b) {
       const size_t at = b[0] | b[1] << 8;
       b.insert(b.begin() + static_cast<long>(at), {0x80, 0x55, 0x00, 0x00});
       return true;
     }},
    {"ExpOddByte", DesignFormat::Exp,
     [](std::vector<uint8_t>& b) {
       b.push_back(0x01);
       return true;
     }},
    {"Vp3ColourBlocksMoreThanThere", DesignFormat::Vp3,
     [](std::vector<uint8_t>& b) {
       // The design block's count of colour blocks (u16) sits just before the first colour
       // block's tag 00 05 00, after the design block's "xxPP" and producer.
       for (size_t i = XxppEnd(b); i + 3 < b.size(); ++i) {
         if (b[i] == 0 && b[i + 1] == 5 && b[i + 2] == 0) {
           b[i - 1] = 0xFF;
           b[i - 2] = 0xFF;
           break;
         }
       }
       return true;
     }},
    {"Vp3BlockLengthPastTheEnd", DesignFormat::Vp3,
     [](std::vector<uint8_t>& b) {
       for (size_t i = XxppEnd(b); i + 7 < b.size(); ++i) {
         if (b[i] == 0 && b[i + 1] == 5 && b[i + 2] == 0) {
           b[i + 3] = 0x7F;
           break;
         }
       }
       return true;
     }},
    {"Vp3StringPastTheEnd", DesignFormat::Vp3,
     [](std::vector<uint8_t>& b) {
       b[6] = 0xFF;  // the producer's length
       return false;
     }},
};

}  // namespace design_test
