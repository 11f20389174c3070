// The prepared picture taken from the stores once the colour stage has repainted it, before
// stitch generation paints the stitched cells away.
#pragma once

#include "design/prepared_picture.h"

// Requires: the needle palette chosen and the picture repainted in it (the colour stage done).
// Each pixel that is not the background becomes the needle of its colour.
PreparedPicture CapturePreparedPicture();
