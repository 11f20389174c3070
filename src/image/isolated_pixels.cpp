#include "image/isolated_pixels.h"

void CleanIsolatedPixels(char) {}
