// The live skin: one Surface per skin element (storage/tw_skin_elements.h),
// the current skin's look of every colour role. It starts with every
// element's default colour; reading a skin or "settings.ini" changes it
// through the surface store this file installs.
#pragma once

#include "draw/tw_color.h"
#include "storage/tw_skin_elements.h"

class String;
class Surface;

// The element's surface; null outside 0..90.
const Surface* skin_element_get(int index);
// The element's colour (its surface's colour; the average of a gradient's
// colours) into out; false, out untouched, outside the table.
bool skin_color_get(Color* out, int index);
// The same as a value; no colour outside the table.
Color skin_element_color_get(int index);
// Makes the element a plain surface of the colour; nothing outside the
// table.
void skin_color_set(int index, Color color);

// Where the live skin finds a stock texture's image bytes (the interface
// editor installs its library at start-up); null: no stock textures, and a
// surface naming one keeps only its colours.
using SkinStockTextureSource = bool (*)(int index, String* bytes);
void skin_stock_texture_source_set(SkinStockTextureSource source);
// Gives the surface the picture of its stock texture (its `stock` index)
// from that source; false, without a picture, when there is none or its
// bytes do not decode.
bool skin_stock_picture_load(Surface* surface);

// Installs the surfaces as the store the skin files read into and write
// from (framework start-up, and tests that read skins).
void skin_table_install();
