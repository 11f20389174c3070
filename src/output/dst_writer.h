// The DST file: end record, 512-byte header, records and closing byte.
//
// The header is a run of "KK:value" fields, each closed by CR, from offset 0 on without gaps;
// the fields end at offset 123, 0x1A stands at 124 and the rest up to 511 are spaces.
// The file is the header, the records (the end record 00 00 F3 last) and one byte 0x1A.
#pragma once

#include <cstdint>
#include <vector>

#include "base/text.h"
#include "design/formats/dst_format.h"

constexpr int kDstHeaderBytes = dst_format::kHeaderBytes;
extern uint8_t DstHeader[kDstHeaderBytes];
extern int32_t DstHeaderFill;

// The design's name in the LA field: the dialogue's own unless a run sets another (at most
// kDstLabelChars printable ASCII characters; a longer one is cut).
constexpr const char* kDialogueDstLabel = "ZADIZA";
constexpr int kDstLabelChars = 16;
extern Text DstLabel;

// Appends the end record 00 00 F3 behind the last record, without the encoder's limit test
// (the store keeps room for it); position and extents stay as they are.
void AppendEndRecord();
// Lays key, ":", the value area of `width` bytes (value at its start, spaces after it) and CR
// at DstHeaderFill, and moves DstHeaderFill past the CR.
void AddHeaderField(const Text& key, const Text& value, int32_t width);
// Builds DstHeader from the run's results.
void BuildDstHeader();
// Builds the header and writes the file, or ends the run with a failure message.
//
// The file is written under a short temporary name in the same directory and renamed to
// baseName + ".DST" only when the header and all records are on disk, so a failed write never
// leaves a truncated design under the DST name and an older DST of that name stays as it was
// until then. Where no temporary can be created (a directory that takes no new files, a name
// limit), the DST is created or replaced in place instead, and a failed write cuts it to zero
// length.
void WriteDstFile();
// The bytes WriteDstFile writes: the header it built, the records and the closing byte.
std::vector<uint8_t> DstFileBytes();
