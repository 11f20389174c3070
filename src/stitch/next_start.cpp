#include "stitch/next_start.h"

bool FindNextStart() { return false; }
