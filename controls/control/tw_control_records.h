// The named records of a control's loose fields: balloon help, the
// dependency on another control, where the context menu opens, help, the
// font choice, the font-size group and the ten skin element numbers. Each
// record is plain data; the operations that act on it are the control's.
// Also a window's tip record and the rectangles of the visibility queries.
#pragma once

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "controls/control/tw_control_flags.h"
#include "core/tw_geometry.h"
#include "core/tw_string.h"
#include "system/tw_gdi_font.h"
#include "window/tw_menu_client.h"

class Control;
class Picture;

// The unbounded rectangle: as a clip it removes the key's clip.
inline Rect rect_unbounded() { return Rect(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX); }
// The empty rectangle of the visibility queries.
inline Rect rect_nowhere() { return Rect(INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN); }

// One tip of a window's tips list: the text (title, CR LF, description) and
// the name of the control it belongs to.
struct ControlTip {
  String text;
  String key;
};


// What balloon help shows for a control.
struct BalloonHelp {
  String text;              // the description
  String title;
  String hotkey;            // the hotkey text; not copied with the control
  Picture* icon = nullptr;  // not owned; null for none
};

// How a control follows another one (the layout keywords depend_cb,
// depend_rb, depend_eb, depend_combo and depend).
struct ControlDependency {
  int32_t kind = 0;  // 0 none
  int32_t data = kUnsetInt;
  String target;     // the name of the control this one depends on
  Control* source = nullptr;  // the control it depends on, once the layout language found it
};

// The points of a control's rectangle where its context menu may open.
enum class MenuAnchor : int32_t {
  Center = 0,
  TopCenter = 1,
  TopRight = 2,
  RightMiddle = 3,
  BottomRight = 4,
  BottomCenter = 5,
  BottomLeft = 6,
  LeftMiddle = 7,
  TopLeft = 8,
};

// Where and how the context menu opens.
struct MenuPlacement {
  MenuAnchor anchor = MenuAnchor::BottomLeft;  // when it is called up without a point
  PopupFlag track_flags = PopupFlag{};         // ORed into every popup of the menu
  int32_t trigger = 0;                         // how the last menu was called up
};

// The help document and topic of a control.
struct HelpReference {
  String file;   // empty: the window's help document
  String topic;
};

// The choices that make a control's font out of the control font setting.
struct FontChoice {
  String face;                // overrides the setting's face when not empty
  double scale = 1.0;         // factor on the size
  uint32_t style_bits = 0;    // style = (mask AND bits) OR (NOT mask AND the setting's style)
  uint32_t style_mask = 0;
  int32_t charset_override = -1;  // -1: the setting's character set
};

// The size keyword of a control (-2 tiny to 3 huge) and the font-size group
// it leads or belongs to.
struct FontSizeGroup {
  int8_t size_class = 0;
  // Set on a member: a size-class change asked of it is made on this leader.
  Control* leader = nullptr;
  // On a leader: the members that take its size class.
  std::vector<Control*> members;
};

// The skin element numbers a control is painted with, by look: a
// background and a text element for each.
struct SkinPairs {
  int32_t normal_background = 54;     // EditboxBackground
  int32_t normal_text = 55;           // EditboxText
  int32_t disabled_background = 8;    // ControlBackgroundDisabled
  int32_t disabled_text = 9;          // ControlTextDisabled
  int32_t focus_background = 13;      // ControlBackgroundWithFocus
  int32_t focus_text = 14;            // ControlTextWithFocus
  int32_t hot_background = 21;        // ControlBackgroundHot
  int32_t hot_text = 22;              // ControlTextHot
  int32_t highlight_background = 10;  // HighlightBackground
  int32_t highlight_text = 11;        // HighlightText

  bool operator==(const SkinPairs& other) const = default;
};

// The mouse cursor shown over a control; the window turns it into the
// system's cursor.
enum class ControlCursor : int32_t {
  None = 0,  // none of its own: the window's applies
  Arrow = 1,
  Hand = 2,
  IBeam = 3,
  NotAllowed = 4,
  SizeWestEast = 5,    // sizing left and right
  SizeNorthSouth = 6,  // sizing up and down
};

// The fields a control carries and copies that nothing reads yet.
struct ControlUnread {
  int32_t focus_rank = 1;
  int32_t align_1 = 96;  // the text box alignment code (96 left)
  int32_t value_slot = -1;
  bool keep_1 = false;
  bool keep_2 = false;
  bool displayed_once = false;
  String tick_label;
  String extra_text;
  std::unordered_map<uint64_t, int32_t> keyed_values;  // not copied
  std::function<void(Control*, int32_t)> callback;     // not copied
};
