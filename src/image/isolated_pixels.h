// Cleanup of pixels whose colour none of their eight neighbours has.
#pragma once

#include "run/job_options.h"

// Replace gives such a pixel a neighbour's colour; Remove (or any other mode) makes it
// background.
void CleanIsolatedPixels(IsolatedPixelMode mode);
