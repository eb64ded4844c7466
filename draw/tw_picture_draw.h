// Picture drawing (Canvas members, draw/tw_canvas.h): the caches it owns.
#pragma once

// The composition surfaces of high-quality drawing kept at most.
constexpr int kQualitySurfaceLimit = 50;
// Recoloured stock marks kept per mark.
constexpr int kStockMarkCacheLimit = 5;

// Empties the composition surfaces and the recoloured stock marks.
void picture_draw_caches_clear();
int quality_surface_count();
