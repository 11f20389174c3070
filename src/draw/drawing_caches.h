// The caches that Cairo and Fontconfig keep for the life of the process.
#pragma once

// Frees them. Call once at the end, after every drawing is done and no Cairo object is left;
// without it a leak checker reports the font caches the production sheet filled.
void ReleaseDrawingCaches();
