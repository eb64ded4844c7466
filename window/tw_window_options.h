// The window options and fading of WindowBase (declared in tw_window.h):
// what a fade shows at a moment of its run.
#pragma once

// The transparency fraction (0 opaque, 1 invisible) a fade shows at t, the
// elapsed part of its duration (0 <= t < 1): kind 1 fades in from invisible
// to the window's own transparency along t squared, kind 2 fades out back to
// invisible along 1 - t squared.
double fade_transparency_at(int kind, double t, int transparency_percent);
