// The names of a control's flag words and codes: the state word, the option
// word, the third flag word, the type codes of the control classes and the
// redraw-pending marker. Bits the concrete classes set in these words are
// named here too, by what they do; a class's own flag words live with the
// class. The bits of input events are in tw_input_events.h.
#pragma once

#include <cstdint>

#include "core/tw_flag_word.h"

// The first flag word: what the control is and shows now.
enum class ControlState : uint32_t {
  None = 0,
  Displayed = 0x1,         // the window shows it
  Hidden = 0x2,            // hidden by request
  Disabled = 0x4,
  NoDisplay = 0x8,         // may not be displayed (a closed drop-down list)
  NotFocusable = 0x10,
  Transparent = 0x20,      // left out of the covered region: the background shows through
  FillsRowHeight = 0x40,   // grows with its layout row (lists, cells, group boxes)
  Highlighted = 0x80,      // drawn with the highlight skin pair
  Focused = 0x400,         // holds the keyboard focus
  Ticking = 0x800,         // in the window's tick list
  MouseToSubcontrols = 0x1000,  // mouse events skip its own handler
  ClickKeepsFocus = 0x2000,     // a click does not move the focus here
  WantsDoubleClicks = 0x4000,
  Active = 0x8000,
  Marked = 0x10000,        // the marked look; counts as transparent
  ShowsCaret = 0x20000,    // shows the window's caret
  FocusRequestRunning = 0x40000,  // re-entry guard of a focus request
  NoFontSizeMenu = 0x80000,       // offers no "Font size" submenu despite the option
  RedrawOnHover = 0x100000,
  NeverDisabled = 0x200000,       // enable(false) is ignored
  KeysToHostControl = 0x400000,   // keys go to the control that hosts it first
  NaturalWidthIsMaximum = 0x800000,
  Hovered = 0x1000000,
  FocusToChild = 0x2000000,       // the focus passes to the designated focus child
  FontFollowsHeight = 0x4000000,  // the font size follows the line height when displayed
  BalloonShown = 0x8000000,
  NoOwnerMenuItems = 0x10000000,  // the context menu takes no items from its owners
  AcceptsFiles = 0x20000000,      // accepts dropped files
  Borderless = 0x40000000,
  OwnerSeesKeysFirst = 0x80000000,
};
template <>
struct FlagEnumTraits<ControlState> {
  static constexpr bool enabled = true;
};

// The second flag word: how the control behaves.
enum class ControlOption : uint32_t {
  None = 0,
  IgnoresOwnerClips = 0x1,   // clip rectangles keyed by its own owners are ignored
  HasCapture = 0x2,          // holds the mouse capture
  LayoutPending = 0x4,       // needs re-layout (set along the owner chain)
  FixedPitch = 0x10,         // uses the fixed-pitch control font
  NotSaved = 0x20,           // its state is not exchanged with the window's settings
  FocusLookStaysHere = 0x40, // the focus look does not pass to the owner
  IndependentlyFocusable = 0x80,
  IgnoresOwnHotkeys = 0x100,
  MenuOpen = 0x200,          // its context menu is open
  NoFocusLook = 0x400,       // no separate focus look
  NoFocusBrightness = 0x800,
  OffersLoadDefault = 0x1000,  // its context menu offers "Load default value"
  LabelText = 0x2000,          // a caption-like text (labels, check box captions)
  RoundEnded = 0x4000,
  RectFromOwner = 0x8000,      // takes its rectangle from its owner
  SwallowsWheel = 0x10000,     // takes vertical wheel turns (nothing under it scrolls)
  ValueEscaped = 0x20000,      // its saved value is escaped
  DisplayManual = 0x40000,     // left as it is when the window displays all its controls
  SkippedByFocusStep = 0x80000,
  FontSizeMenu = 0x100000,     // member of a font-size group
  SizeClassStaysHere = 0x200000,  // a size-class change does not pass to the subcontrols
  Modified = 0x400000,
  NeverDependencyMaster = 0x800000,
  FontLocked = 0x1000000,      // the font is not recomputed from the settings
  InvertedDependency = 0x2000000,
  BalloonWithoutHover = 0x4000000,
  MouseSkipsOwnHandlers = 0x8000000,
  WindowCoordinates = 0x10000000,  // its rectangle is in unscaled window coordinates
  NoValueRestore = 0x20000000,     // left out when the window restores values
  AlwaysHidden = 0x40000000,
};
template <>
struct FlagEnumTraits<ControlOption> {
  static constexpr bool enabled = true;
};

// The third flag word.
enum class ControlOption2 : uint32_t {
  None = 0,
  PartOfOwner = 0x1,            // a part built into its owner (inner scrollbars, feature buttons)
  EmbeddedButton = 0x2,         // a button drawn inside another control
  ActivationIndependent = 0x4,  // its activation does not follow its owner
  HiddenWhenDisabled = 0x10,    // the layout engine leaves it out (hidden) while it is disabled
};
template <>
struct FlagEnumTraits<ControlOption2> {
  static constexpr bool enabled = true;
};

// How highlighted_set (and highlight_flash) switch the highlight.
enum class HighlightFlag : uint32_t {
  None = 0,
  Subcontrols = 0x1,  // the subcontrols first, with the same flags
  NoRedraw = 0x2,     // the bit changes, nothing is repainted
};
template <>
struct FlagEnumTraits<HighlightFlag> {
  static constexpr bool enabled = true;
};

// The type codes of the control classes (the root's `type`).
enum class ControlType : int32_t {
  Root = 0,
  Button = 1,
  Checkbox = 2,
  Radio = 3,
  Editbox = 4,
  Listbox = 5,
  Combobox = 6,
  Scrollbar = 7,
  Text = 8,
  Table = 9,
  Drawer = 10,         // a drawer with tabbed folders (the tool controls)
  Plain = 11,
  Splitter = 12,
  EditorPreview = 14,  // the interface editor's preview control
  Tree = 15,
  SplitPane = 16,
  Groupbox = 17,
  GlyphCombobox = 23,
  FolderTabs = 28,     // a folder control with a row of header buttons (steps like a drawer)
  Divider = 36,
  Spacer = 40,
  DocumentView = 20,   // a laid-out document with highlights and selection
  // The tool controls (tools/): named texts, the colour swatch, the image,
  // the rich text and the hex dump.
  NamedTextList = 18,
  Color = 19,
  Image = 26,
  RichText = 37,
  HexView = 38,
  // The interface editor's controls (skin_editor/): the stock texture.
  Texture = 34,
};

// The redraw-pending marker: what a control asked its window to repaint
// since it was last painted.
enum class RedrawPending : int32_t {
  None = 0,
  Whole = 1,  // the whole control
  Inner = 2,  // its inner rectangle only
};

// Unset values of integers and doubles.
constexpr int32_t kUnsetInt = INT32_MIN;
constexpr double kUnsetLow = -1.7e308;
constexpr double kUnsetHigh = 1.7e308;
