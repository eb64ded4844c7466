// A memory DC over a 32-bit DIB section whose pixels the tests read
// directly, top row first.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>

#include "platform/gdi.h"

// Fills the GDI rectangle (l, t) .. (r, b), right and bottom excluded, with
// a solid colour.
inline void solid_fill(HDC dc, int l, int t, int r, int b, COLORREF c) {
  HBRUSH brush = CreateSolidBrush(c);
  RECT rect{l, t, r, b};
  FillRect(dc, &rect, brush);
  DeleteObject(brush);
}

class DibCanvas {
 public:
  // bottom_up: the DIB's rows are stored from the bottom, as a DIB with a
  // positive height is.
  DibCanvas(int width, int height, bool bottom_up = false, int bits_per_pixel = 32)
      : width_(width), height_(height), bottom_up_(bottom_up), bpp_(bits_per_pixel) {
    std::memset(&info_, 0, sizeof(info_));
    info_.h.biSize = sizeof(BITMAPINFOHEADER);
    info_.h.biWidth = width;
    info_.h.biHeight = bottom_up ? height : -height;
    info_.h.biPlanes = 1;
    info_.h.biBitCount = static_cast<WORD>(bits_per_pixel);
    if (bits_per_pixel <= 8) {
      // A grey ramp palette: entry i is (i, i, i) scaled to the depth.
      int n = 1 << bits_per_pixel;
      for (int i = 0; i < n; ++i) {
        BYTE v = static_cast<BYTE>(i * 255 / (n - 1));
        info_.colors[i] = RGBQUAD{v, v, v, 0};
      }
    }
    dc = CreateCompatibleDC(nullptr);
    bitmap = CreateDIBSection(dc, reinterpret_cast<BITMAPINFO*>(&info_), DIB_RGB_COLORS, &bits, nullptr, 0);
    old = SelectObject(dc, bitmap);
    clear(RGB(255, 255, 255));
  }
  ~DibCanvas() {
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }

  void clear(COLORREF c) {
    HBRUSH b = CreateSolidBrush(c);
    RECT r{0, 0, width_, height_};
    FillRect(dc, &r, b);
    DeleteObject(b);
  }

  int stride() const { return ((width_ * bpp_ + 31) / 32) * 4; }
  // The raw bytes of image row y (0 = top).
  const uint8_t* row(int y) const {
    int memory_row = bottom_up_ ? height_ - 1 - y : y;
    return static_cast<const uint8_t*>(bits) + memory_row * stride();
  }
  // A 32-bit pixel as 0xRRGGBB.
  uint32_t px(int x, int y) const {
    uint32_t v;
    std::memcpy(&v, row(y) + 4 * x, 4);
    return v & 0xFFFFFF;
  }
  uint32_t alpha(int x, int y) const { return row(y)[4 * x + 3]; }
  // A picture of the canvas: one character per pixel from the legend, '?'
  // for colours it does not name.
  std::string art(std::initializer_list<std::pair<uint32_t, char>> legend) const {
    std::string out;
    for (int y = 0; y < height_; ++y) {
      for (int x = 0; x < width_; ++x) {
        char c = '?';
        for (const auto& entry : legend)
          if (px(x, y) == entry.first) c = entry.second;
        out += c;
      }
      out += '\n';
    }
    return out;
  }

  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  void* bits = nullptr;

 private:
  struct {
    BITMAPINFOHEADER h;
    RGBQUAD colors[256];
  } info_;
  HGDIOBJ old = nullptr;
  int width_, height_;
  bool bottom_up_;
  int bpp_;
};

// Colours in DIB pixel form (0xRRGGBB).
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kRed = 0xFF0000;
constexpr uint32_t kGreen = 0x00FF00;
constexpr uint32_t kBlue = 0x0000FF;
