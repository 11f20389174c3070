// The colour list file and the production summary.
#pragma once

#include <cstdint>

#include "app/text.h"

// Creates the colour list file anew; ends the run when it cannot be created.
void CreateColourList();
// Appends the line of TraceColour; ends the run when it cannot be written.
void WriteColourListLine();
// Closes the colour list; a failure is not reported.
void CloseColourList();

Text HexByte(uint8_t b);
void ShowProductionSummary();
