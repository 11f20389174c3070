#include "colour/census.h"

CensusEntry ColourCensus[kCensusCapacity];
int32_t colourCount;
int32_t pointCount;

void CountColours() {}
void SortCensus() {}
