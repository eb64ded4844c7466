// Surface painting: the skin surface's fill, image and border on a canvas
// (Canvas members, draw/tw_canvas.h). This header holds what the painting
// needs from the skin above it.
#pragma once

class Surface;

// The window background surface (skin element 0), which the meter's frame
// colour keeps its distance from; the skin installs it. Null: none known.
void skin_background_surface_provider_set(const Surface* (*provider)());
const Surface* skin_background_surface();

// The colour a missing or empty image is shown in: red 255, green 0, blue 110.
constexpr unsigned kMissingImageColor = 0x6E00FF;
