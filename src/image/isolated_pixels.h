// Cleanup of pixels whose colour none of their eight neighbours has.
#pragma once

// mode 'B' gives such a pixel a neighbour's colour, 'O' makes it background.
void CleanIsolatedPixels(char mode);
