#include "output/dst_writer.h"

uint8_t DstHeader[kDstHeaderBytes];
int32_t DstHeaderFill;

void AppendEndRecord() {}
void AddHeaderField(const Text&, const Text&, int32_t) {}
void WriteDstFile() {}
