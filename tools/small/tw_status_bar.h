// The panes of a window's status bar: texts by pane, locked panes, and the
// hints of commands shown in the first pane (the toolbar's tips).
#pragma once

#include <climits>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "core/tw_flag_word.h"
#include "core/tw_geometry.h"
#include "core/tw_string.h"
#include "system/tw_gdi_font.h"

class Canvas;
class WindowBase;

// The state of a status bar pane.
enum class StatusPaneFlag : uint32_t {
  None = 0,
  Locked = 0x2,  // the pane's text is not replaced
};
template <>
struct FlagEnumTraits<StatusPaneFlag> {
  static constexpr bool enabled = true;
};

class StatusBar {
 public:
  struct Pane {
    int32_t left = 0;
    int32_t right = 0;
    String text;  // UTF-16
    FlagWord<StatusPaneFlag> flags;
  };

  std::vector<Pane> panes;
  std::unordered_map<int32_t, String> hints;  // command -> hint (8-bit, code page 1252)
  WindowBase* window = nullptr;               // the window the bar is drawn in
  FontDescriptor font;
  int32_t margin = 2;

  virtual ~StatusBar() = default;

  // The pane's text: nothing for a pane outside the bar, a locked pane or
  // an unchanged text; otherwise the text is kept and the pane repainted.
  // True when it changed.
  bool pane_text_set(const char* text, int32_t pane);  // code page 1252
  bool pane_text_set_wide(const char16_t* text, int32_t pane);
  // Shows the command's hint in the first pane (an empty text without one);
  // the hint, null when the command has none.
  const String* command_hint(int32_t command);
  // The text height of the bar's font plus twice the margin, worked out once.
  int32_t height(Canvas& canvas);

 protected:
  // Repaints a rectangle of the bar (the window's invalidation).
  virtual void repaint(const Rect& rect);

 private:
  int32_t height_ = INT_MIN;
};
