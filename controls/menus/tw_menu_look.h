// The colours a popup menu paints with, by the skin element each stands
// for. Until the skin's element table exists these are the system's menu
// colours; the skin re-points this one function at its elements.
#pragma once

#include "draw/tw_color.h"

// The skin elements of a popup menu (their numbers in the skin's table).
enum class MenuLookElement : int {
  ButtonBackground = 23,
  ButtonText = 24,
  Background = 25,
  Text = 26,
  TextDisabled = 27,
  CheckBox = 56,
  CheckMark = 57,
  Gutter = 64,
  Border = 65,
  Highlight = 69,
  HighlightText = 70,
  RadioInterior = 73,
  RadioMark = 74,
};

Color menu_look_color(MenuLookElement element);
