/*
 * Defines the single tracer state; GenerateStitches resets it before tracing begins.
 */
#include "stitch/tracer_state.h"

TracerState Tracer;
