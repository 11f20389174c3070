#include "output/colour_list.h"

void CreateColourList() {}
void WriteColourListLine() {}
void CloseColourList() {}
Text HexByte(uint8_t) { return Text(); }
void ShowProductionSummary() {}
