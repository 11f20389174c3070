// Where a colour goes on after a region: the ring search near the needle, then the
// serpentine scan from the colour's first cell.
#pragma once

// True when a start cell was found and reached (cellX, cellY updated).
bool FindNextStart();
