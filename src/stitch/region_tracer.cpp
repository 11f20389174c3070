#include "stitch/region_tracer.h"

TracerState Tracer;

void GenerateStitches() {}
