// DrawIconEx: an icon's picture (premultiplied ARGB, made by CreateIcon)
// blended onto a DC, stretched to the size asked for.
#include <cairo.h>

#include "platform/gdi_surface.h"
#include "platform/kernel.h"
#include "platform/presenter.h"
#include "platform/user.h"

// Paints an icon by wrapping its surface in a temporary source DC and alpha-blending that onto the
// target, after filling the rectangle with the background brush if one is given. The surface
// reference is dropped last, once the DC made over it is deleted.
BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int width, int height, UINT, HBRUSH background, UINT) {
  if (!dc || width < 0 || height < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  cairo_surface_t* picture = user_icon_surface(icon);
  if (!picture) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  int own_width = cairo_image_surface_get_width(picture), own_height = cairo_image_surface_get_height(picture);
  // Zero means the picture's own size, per axis: a 32x32 icon asked for as 0x16 is drawn 32x16.
  if (width == 0) width = own_width;
  if (height == 0) height = own_height;
  if (background) {
    RECT r{x, y, x + width, y + height};
    FillRect(dc, &r, background);
  }
  HDC source = gdi_surface_dc_create(picture, POINT{0, 0});
  BOOL ok = FALSE;
  if (source) {
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    ok = GdiAlphaBlend(dc, x, y, width, height, source, 0, 0, own_width, own_height, blend);
    DeleteDC(source);
  }
  cairo_surface_destroy(picture);
  return ok;
}
