// The surface editor's own controls: the size boxes with their "%" button,
// the colour controls with their colour's commands, the clickable sample.
#include "skin_editor/surface/tw_surface_parts.h"

#include <cstdio>

#include "controls/host/tw_control_host.h"
#include "core/tw_codepage_convert.h"
#include "skin_editor/surface/tw_surface_editor.h"

namespace {

// Maps command numbers to colour numbers and back from two tables, and gives the editor's special
// controls their behaviour. The menu bar and the context menus are built from the same tables, so
// a command means the same in both. A colour control passes its colour commands to the editor,
// which changes the colours and refreshes the sample.
constexpr int32_t kAverageCommands[4] = {11234, 11236, 11237, 11241};

// The copy and swap commands: target colour, source colour (both 1-4).
struct ColorPairCommand {
  int32_t id;
  int target;
  int source;
  bool swap;
};
constexpr ColorPairCommand kPairCommands[] = {
    {11242, 1, 2, false}, {11243, 1, 3, false}, {11244, 1, 4, false}, {11246, 2, 1, false}, {11253, 2, 3, false},
    {11254, 2, 4, false}, {11260, 3, 1, false}, {11262, 3, 2, false}, {11264, 3, 4, false}, {11266, 4, 1, false},
    {11267, 4, 2, false}, {11270, 4, 3, false}, {11353, 1, 2, true},  {11354, 1, 3, true},  {11355, 1, 4, true},
    {11356, 2, 3, true},  {11357, 2, 4, true},  {11358, 3, 4, true},
};

}  // namespace

// A number outside 1 to 4 gives 0, which surface_average_color_of also uses for "not an average
// command".
int32_t surface_average_command(int n) { return n >= 1 && n <= 4 ? kAverageCommands[n - 1] : 0; }

int surface_average_color_of(int32_t id) {
  for (int i = 0; i < 4; ++i) {
    if (kAverageCommands[i] == id) return i + 1;
  }
  return 0;
}

// The three results are written on a match alone, so callers set them beforehand.
bool surface_color_pair_get(int32_t id, int* target, int* source, bool* swap) {
  for (const ColorPairCommand& c : kPairCommands) {
    if (c.id != id) continue;
    *target = c.target;
    *source = c.source;
    *swap = c.swap;
    return true;
  }
  return false;
}

// Lists the average command, then the copies into colour n, then the swaps that involve it. For n
// = 2 the copies come from 1, 3 and 4, and the swaps are with 1, 3 and 4.
std::vector<SurfaceColorMenuItem> surface_color_menu_items(int n, bool context) {
  std::vector<SurfaceColorMenuItem> items;
  if (n < 1 || n > 4) return items;
  items.push_back({context ? "Set to image average" : "Set to average image color", kAverageCommands[n - 1]});
  char text[32];
  for (const ColorPairCommand& c : kPairCommands) {
    if (c.swap || c.target != n) continue;
    std::snprintf(text, sizeof text, "Copy from color %d", c.source);
    items.push_back({text, c.id});
  }
  for (const ColorPairCommand& c : kPairCommands) {
    if (!c.swap || (c.target != n && c.source != n)) continue;
    // A swap is stored once per pair, so the partner may be on either side: for n = 3 the pair 1,
    // 3 gives 1.
    const int other = c.target == n ? c.source : c.target;
    // The fourth colour's submenu reads "Swap from" for its swap with the
    // first; its context menu reads "Swap with" like every other.
    const char* verb = !context && n == 4 && other == 1 ? "Swap from" : "Swap with";
    std::snprintf(text, sizeof text, "%s color %d", verb, other);
    items.push_back({text, c.id});
  }
  return items;
}

// ---- The size box ----

SizeEditbox::SizeEditbox() {
  numeric_with_buttons_set(0, 9999);
  // Room for "100%", the largest percentage, and for 9999 pixels.
  length_limit = 4;
  // Stepping keeps the '%' of a percentage.
  edit_options2.add(EditOption2::KeepUnitSuffix);
  feature_button_add("%", kSurfaceCommandPercentToggle, "Toggle between pixel mode and percentage mode.",
                     FeatureOption::None, nullptr, nullptr);
}

void SizeEditbox::percent_toggle() {
  String wide;
  value_text_get(wide);
  String narrow;
  wide_string_to_multibyte(wide, &narrow, 65001, nullptr, 0);
  std::string now(narrow.c_str());
  std::string toggled;
  for (char c : now) {
    if (c != '%') toggled.push_back(c);
  }
  // Equal lengths mean no sign was removed, so one is added: "50" becomes "50%" and "50%" becomes
  // "50".
  if (toggled.size() == now.size()) toggled.push_back('%');
  change_begin(true);
  selection_cancel();
  text_replace_whole(String(toggled.c_str()), text_width);
  // Puts the caret behind the new text, whose length has just changed.
  caret_set(text_units(), true);
  change_end();
}

bool SizeEditbox::command_dispatch(int32_t id) {
  if (id == kSurfaceCommandPercentToggle) {
    percent_toggle();
    return true;
  }
  return Editbox::command_dispatch(id);
}

// ---- The colour control ----

bool SurfaceColorControl::context_menu_build(Control* origin, int x, int y) {
  // The colour's own items go in before those of the base class, so they stand at the top.
  for (const SurfaceColorMenuItem& item : surface_color_menu_items(n_, true)) {
    context_menu().item_add(item.text.c_str(), item.command, nullptr, MenuOptionFlag::None);
  }
  return ColorControl::context_menu_build(origin, x, y);
}

bool SurfaceColorControl::command_dispatch(int32_t id) {
  int target = 0, source = 0;
  bool swap = false;
  // Without an editor the ids go to the base class. The pair lookup is used here as a test; its
  // results are dropped, since the editor looks them up again.
  if (editor_ && (surface_average_color_of(id) > 0 || surface_color_pair_get(id, &target, &source, &swap))) {
    editor_->command_send(id, 0);
    return true;
  }
  return ColorControl::command_dispatch(id);
}

// ---- The sample ----

Rect SurfacePreview::click_redraw_rect() {
  Rect r = rect_get();
  r.deflate(kClickInset);
  return r;
}

bool SurfacePreview::left_press(const MouseEvent& event) {
  const Rect r = click_redraw_rect();
  // An inset that leaves nothing of a small sample skips the redraw, and the press still counts as
  // handled.
  if (!r.is_empty()) invalidate_rect(r);
  return true;
}
