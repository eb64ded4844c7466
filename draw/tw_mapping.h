// Mapping modes: what the canvas's mapping stack saves (the operations are
// Canvas members, draw/tw_canvas.h).
//
// A canvas draws in device pixels (MM_TEXT) or in a scaled logical space
// (MM_ANISOTROPIC). A change of mapping moves three things together: the
// device context's map mode and extents, the canvas's scales and its points
// scale, on which every font size depends. Each mapping push also pushes a
// fresh font cache, and each pop drops it again.
#pragma once

#include <cstdint>

#include "core/tw_element_types.h"
#include "core/tw_geometry.h"

struct MappingMode {
  int32_t map_mode = 0;
  Size window_extent;    // MM_ANISOTROPIC only, else 0
  Size viewport_extent;  // MM_ANISOTROPIC only, else 0
  double points_scale = 1.0;
};

TW_ELEMENT_TYPE_NAME(MappingMode, "struct MappingMode");
