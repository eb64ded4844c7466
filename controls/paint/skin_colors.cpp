// The plain colour table of the skin elements controls use, and the door
// through which the skin replaces it.
#include "controls/paint/tw_skin_colors.h"

namespace {

Color (*g_skin_color_provider)(int element) = nullptr;

struct PlainElementColor {
  int element;
  int red;
  int green;
  int blue;
};

constexpr PlainElementColor kPlainElementColors[] = {
    {0, 240, 240, 240},   // WindowBackground
    {1, 0, 0, 0},         // WindowText
    {8, 230, 230, 230},   // ControlBackgroundDisabled
    {9, 128, 128, 128},   // ControlTextDisabled
    {10, 51, 153, 255},   // HighlightBackground
    {11, 255, 255, 255},  // HighlightText
    {13, 255, 255, 230},  // ControlBackgroundWithFocus
    {14, 0, 0, 0},        // ControlTextWithFocus
    {19, 160, 160, 160},  // Divider
    {20, 0, 0, 0},        // ControlBox
    {21, 229, 241, 251},  // ControlBackgroundHot
    {22, 0, 0, 0},        // ControlTextHot
    {23, 225, 225, 225},  // ButtonBackground
    {24, 0, 0, 0},        // ButtonText
    {32, 255, 255, 255},  // ListboxBackground
    {33, 0, 0, 0},        // ListboxText
    {36, 255, 255, 255},  // TreeBackground
    {37, 0, 0, 0},        // TreeText
    {38, 230, 230, 230},  // TreeCaptionBackground
    {39, 0, 0, 0},        // TreeCaptionText
    {40, 240, 240, 240},  // CheckboxBackground
    {41, 0, 0, 0},        // CheckboxText
    {42, 240, 240, 240},  // RadioBackground
    {43, 0, 0, 0},        // RadioText
    {49, 96, 96, 96},     // ScrollFG
    {52, 255, 255, 255},  // TableBackground
    {53, 0, 0, 0},        // TableText
    {54, 255, 255, 255},  // EditboxBackground
    {55, 0, 0, 0},        // EditboxText
    {59, 240, 240, 240},  // the group box background
    {69, 204, 232, 255},  // Highlight2Background
    {70, 0, 0, 0},        // Highlight2Text
    {77, 200, 200, 200},  // Splitter
};

Color skin_plain_color(int element) {
  for (const PlainElementColor& entry : kPlainElementColors) {
    if (entry.element == element) return Color::from_rgb(entry.red, entry.green, entry.blue);
  }
  return Color::none();
}

}  // namespace

Color skin_color_get(int element) {
  return g_skin_color_provider ? g_skin_color_provider(element) : skin_plain_color(element);
}

void skin_color_provider_set(Color (*provider)(int element)) { g_skin_color_provider = provider; }
