// The two flag words of popup menus: the popup flags a caller passes to
// WindowBase::menu_popup_at and menu_popup_beside, and the menu window's
// own word (MenuWindow::menu_flags), which the popup flags are translated
// into and which its layout extends.
#pragma once

#include <cstdint>

#include "core/tw_flag_word.h"

// How a popup menu opens and what happens to its choice.
enum class PopupFlag : uint32_t {
  RunChoice = 0x1,      // the choice hook carries the chosen option out
  KeepCaret = 0x2,      // the window's caret is neither forgotten nor restored
  NoKeyColumn = 0x4,    // the menu shows no key-text column
  FromMenuBar = 0x8,    // a menu of the window's menu bar (clipped vertically)
  WholeMonitor = 0x10,  // the menu may use the whole monitor, not only its work area
  KeyboardMark = 0x20,  // the menu window is marked as called up by the keyboard
  Foreground = 0x40,    // the menu window comes to the foreground
  BelowRight = 0x80,    // below the anchor, right-aligned
  PreferAbove = 0x100,  // below the anchor, but above it when there is room
  // A popup called up by the keyboard.
  ByKeyboard = WholeMonitor | KeyboardMark | Foreground,
};
template <>
struct FlagEnumTraits<PopupFlag> {
  static constexpr bool enabled = true;
};

// The menu window's flags: set from the popup flags or by the caller ...
enum class MenuWindowFlag : uint32_t {
  BelowRight = 0x1,         // below the anchor, right-aligned
  KeepHighlight = 0x2,      // showing keeps the highlighted option
  BelowLeft = 0x4,          // below the anchor, left-aligned
  Closing = 0x8,            // the window is closing
  KeyboardOpened = 0x1000,  // a submenu opened by the keyboard
  RunsChoice = 0x2000,      // a choice is carried out by this window itself
  NoKeyColumn = 0x10000,
  ClipVertically = 0x20000,
  WholeMonitor = 0x40000,   // the bounds are the monitor, not its work area
  NoShownHook = 0x80000,    // opening does not call the owner's popup-opened hook
  KeyboardMark = 0x100000,  // called up by the keyboard; nothing reads it
  Foreground = 0x400000,
  FromMenuBar = 0x800000,   // a menu of the owner's menu bar
  PreferAbove = 0x1000000,  // below the anchor, but above when there is room
  // ... and the layout bits every layout recomputes.
  KeyColumnUnneeded = 0x20,  // no key text, or key texts only beside submenus
  HasChecks = 0x40,
  HasSubmenus = 0x80,
  HasKeyTexts = 0x100,
  Scrolls = 0x200,
  ScrollingUp = 0x400,    // the top scroll arrow is held
  ScrollingDown = 0x800,  // the bottom scroll arrow is held
  HasIcons = 0x4000,
  TwoIconColumns = 0x8000,
  HasSwatches = 0x200000,
};
template <>
struct FlagEnumTraits<MenuWindowFlag> {
  static constexpr bool enabled = true;
};
