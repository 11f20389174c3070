/*
 * Resets Cairo first, because its font caches hold Fontconfig objects.
 */
#include "draw/drawing_caches.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>

void ReleaseDrawingCaches() {
  cairo_debug_reset_static_data();
  FcFini();
}
