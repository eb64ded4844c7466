// Picture drawing (Canvas members, draw/tw_canvas.h): the caches it owns.
//
// - device_bitmap_cache: the composition surfaces of high-quality drawing,
//   by picture width, height and device depth; the surface used last is
//   the newest, and before a new one is made the cache keeps its newest
//   kQualitySurfaceLimit. When memory runs short it keeps only its newest.
// - The recoloured stock marks (check marks, close marks, radio buttons):
//   one table per mark by its colours, each keeping its newest
//   kStockMarkCacheLimit; one release object (picture_caches_release_object)
//   cuts each to its newest mark when memory runs short.
// A cache in use by the drawing is left alone by a release pass.
#pragma once

#include <cstdint>

#include "core/tw_cache.h"
#include "core/tw_memory_release.h"
#include "draw/tw_picture.h"

// The composition surfaces a cache keeps before it adds one.
constexpr int kQualitySurfaceLimit = 50;
// Recoloured stock marks kept per mark.
constexpr int kStockMarkCacheLimit = 5;

ExhaustableHashTable<DDBitmap, int64_t>& device_bitmap_cache();
// The key of a composition surface: the picture's width in bits 32-47, its
// height in 16-31, the device's bits per pixel in 0-15.
int64_t device_bitmap_key(int width, int height, int depth);
// The release object of the stock-mark tables.
Exhaustable& picture_caches_release_object();
// The stock marks the three tables hold.
int stock_mark_count();
