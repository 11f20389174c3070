// The DST file: end record, 512-byte header, records and closing byte.
#pragma once

#include <cstdint>

#include "app/text.h"

constexpr int kDstHeaderBytes = 512;
extern uint8_t DstHeader[kDstHeaderBytes];
extern int32_t DstHeaderFill;

void AppendEndRecord();
void AddHeaderField(const Text& key, const Text& value, int32_t width);
void WriteDstFile();
