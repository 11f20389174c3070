// A prepared picture's cells painted as one image of a pixel per cell, shown without smoothing:
// one picture in the file however many cells there are, sharp at any size.
#pragma once

#include <cairo.h>

#include <vector>

#include "design/prepared_picture.h"
#include "design/thread_colours.h"

// Paints the cells of `picture` with their top-left corner at (x, y), `scale` units a cell; a
// cell of needle n takes colours[n], a background cell is left unpainted. Requires: one colour
// for each of the picture's needles.
void PaintCells(cairo_t* cr, const PreparedPicture& picture,
                const std::vector<ThreadColour>& colours, double x, double y, double scale);
