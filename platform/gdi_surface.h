// The GDI emulation's doors for the window manager and for tests: device
// contexts over a cairo surface, the screen's size and the provider of window
// DCs.
#pragma once

#include <cairo.h>

#include "platform/gdi.h"

// A DC that draws into the surface (an ARGB32 or RGB24 image surface; the DC
// holds a reference). Device (0, 0) lies at origin on the surface. DeleteDC
// ends it.
HDC gdi_surface_dc_create(cairo_surface_t* surface, POINT origin);
// The part of the surface the DC may draw on, in its device coordinates
// (null: all of it). A copy of the region is kept.
BOOL gdi_surface_dc_visible_set(HDC dc, HRGN region);
// Makes ReleaseDC(window, dc) end the DC through release.
void gdi_surface_dc_release_set(HDC dc, HWND window, int (*release)(HWND, HDC));

// Window's own DCs: points a surface DC at another surface (a reference is
// taken, the old one given back) and another origin, as a window's own DC
// follows its window when the window's surface grew or its client area moved
// inside the framework-drawn frame.
BOOL gdi_surface_dc_retarget(HDC dc, cairo_surface_t* surface, POINT origin);

// The screen's size in pixels (HORZRES, VERTRES of display DCs; 1920 x 1080
// until set).
void gdi_screen_size_set(int width, int height);
// The screen's resolution (LOGPIXELSX and LOGPIXELSY of display and memory
// DCs, and the metric mapping modes' scale; 96 until set). The window
// manager sets it from its presenter.
void gdi_screen_dpi_set(int dpi);

// GetDC of a window asks this provider (none: GetDC of a window fails).
void gdi_window_dc_provider_set(HDC (*provider)(HWND window));
// GetPixel of the screen DC asks this provider for the screen's pixel at a
// point (none: the screen DC's own surface).
void gdi_screen_pixel_provider_set(COLORREF (*provider)(int x, int y));

// The number of live GDI objects (handles that were made and not deleted),
// stock objects not counted: tests check that drawing code gives back what it
// takes.
int gdi_object_count();
