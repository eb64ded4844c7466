// The popup menu's colours: the system's menu colours for now.
#include "controls/menus/tw_menu_look.h"

#include "system/tw_user.h"

// Maps each part of a popup menu to a Windows system colour and reads that colour on each call,
// keeping no copy here. Some parts share one: the gutter and the button background both use
// COLOR_BTNFACE.
Color menu_look_color(MenuLookElement element) {
  // An element without a case of its own keeps this background colour.
  int index = COLOR_MENU;
  switch (element) {
    case MenuLookElement::ButtonBackground: index = COLOR_BTNFACE; break;
    case MenuLookElement::ButtonText: index = COLOR_BTNTEXT; break;
    case MenuLookElement::Background: index = COLOR_MENU; break;
    case MenuLookElement::Text: index = COLOR_MENUTEXT; break;
    case MenuLookElement::TextDisabled: index = COLOR_GRAYTEXT; break;
    case MenuLookElement::CheckBox: index = COLOR_WINDOW; break;
    case MenuLookElement::CheckMark: index = COLOR_WINDOWTEXT; break;
    case MenuLookElement::Gutter: index = COLOR_BTNFACE; break;
    case MenuLookElement::Border: index = COLOR_BTNSHADOW; break;
    case MenuLookElement::Highlight: index = COLOR_HIGHLIGHT; break;
    case MenuLookElement::HighlightText: index = COLOR_HIGHLIGHTTEXT; break;
    case MenuLookElement::RadioInterior: index = COLOR_WINDOW; break;
    case MenuLookElement::RadioMark: index = COLOR_WINDOWTEXT; break;
  }
  // The mask keeps the three colour bytes and clears the top one.
  return Color::from_word(system_colour_get(index) & 0xFFFFFF);
}
