// The preview windows' common part: the hosted window, its clicks on
// controls and on its frame, its caption look and cursor, and the frame
// table shared by both previews.
#include "skin_editor/editor/tw_interface_editor.h"
#include "skin_editor/previews/tw_preview_windows.h"
#include "tools/drawers/tw_drawer.h"
#include "window/tw_caption.h"
#include "window/tw_framework_commands.h"
#include "window/tw_keys.h"
#include "window/tw_window_commands.h"

namespace {

// Hosts a sample window inside the interface editor and turns clicks on it into selections of skin
// elements. InterfacePreviewWindow is the control, and PreviewHostWindow is the real window inside
// it; the host passes building, clicks and arranging on to the preview, whose derived class knows
// the samples. Clicks on controls climb the owner chain until element_for_control() claims them,
// while clicks on the frame are sorted by hit code. Selections go to the editor window that is
// open at that moment; with none open, nothing is selected.
InterfaceEditorWindow* editor() { return interface_editor_open_get(); }

// The commands of the samples: the menu's options (none), the toolbar's new,
// open and save project, web page, contact and help buttons.
constexpr int kPreviewSampleCommands[] = {kCommandNone,    kPreviewCommandProjectNew, kPreviewCommandProjectOpen,
                                         kPreviewCommandProjectSave, kCommandWebsite, kCommandFeedback,
                                         kCommandHelp};

// The deepest shown subcontrol under the point, or the control itself.
Control* deepest_at(Control* control, Point point) {
  Control* found = control;
  for (Control* at = control->subcontrol_at(point); at; at = at->subcontrol_at(point)) found = at;
  return found;
}

}  // namespace

// ---- PreviewHostWindow ----

PreviewHostWindow::PreviewHostWindow(InterfacePreviewWindow& preview, const char* window_class, const char* title,
                                     bool active)
    : preview_(preview), active_(active) {
  window_identity().class_name = window_class;
  title_set(title);
  layout_flags_set(ArrangeFlag::None);
}

void PreviewHostWindow::create_controls() {
  Window::create_controls();
  if (built_) return;
  // The flag is set before build() runs, so a repeated or nested call cannot fill the window with
  // a second set of samples.
  built_ = true;
  preview_.build();
}

bool PreviewHostWindow::control_click(Control* control, Point point) {
  if (!control) return false;
  ControlRef self(control);
  // A part that the preview does not know passes the click to its owner, so a click on an inner
  // part of a sample can still select the sample's element.
  for (Control* c = deepest_at(control, point); c; c = c->owner_get()) {
    if (preview_.element_for_control(c, point)) return true;
    // A selection may have destroyed the control or this window, so both are checked before the
    // walk reads another owner; the click then counts as handled.
    if (!self.alive() || !WindowBase::is_alive(this)) return true;
  }
  return false;
}

bool PreviewHostWindow::left_press_hook(Control* control, const MouseEvent& event) {
  // The samples are inert: a press opens no list and takes no capture; only
  // the drawers' tabs still turn their folders.
  if (!control) return false;
  // The deepest control decides, so a press on a sample that lies on a drawer page is held back
  // although a drawer surrounds it.
  return dynamic_cast<DrawerControl*>(deepest_at(control, event.point)) == nullptr;
}

bool PreviewHostWindow::left_click_hook(Control* control, const MouseEvent& event) {
  return control_click(control, event.point);
}

bool PreviewHostWindow::left_double_click_hook(Control* control, const MouseEvent& event) {
  return control_click(control, event.point);
}

bool PreviewHostWindow::right_click_hook(Control* control, const MouseEvent& event) {
  return control_click(control, event.point);
}

bool PreviewHostWindow::right_double_click_hook(Control* control, const MouseEvent& event) {
  return control_click(control, event.point);
}

void PreviewHostWindow::left_click(int x, int y, int32_t flags) {
  Window::left_click(x, y, flags);
  if (WindowBase::is_alive(this)) preview_.client_click(Point(x, y));
}

bool PreviewHostWindow::nc_left_down(int x, int y) {
  InterfaceEditorWindow* e = editor();
  // Window coordinates of the screen point.
  RECT r{};
  // hit_test_screen() takes the screen point, while border_hit() takes window coordinates: with
  // the window's left edge at 200, x = 203 becomes 3.
  const bool placed = hwnd() && GetWindowRect(hwnd(), &r);
  const int wx = placed ? x - r.left : x;
  const int wy = placed ? y - r.top : y;
  const int code = hit_test_screen(x, y);
  if (code >= kHitTop && code <= kHitRight) {
    if (e) e->element_select(preview_.border_element());
    return true;
  }
  // Tested before the switch, so a point on the border selects the border even when its hit code
  // names another part, such as the caption.
  if (border_hit(wx, wy)) {
    if (e) e->element_select(preview_.border_element());
    return true;
  }
  switch (code) {
    case kHitCaption:
      preview_.caption_select();
      return true;
    case kHitIcon:
      return Window::nc_left_down(x, y);
    case kHitClose:
      if (e) e->element_select_pair(66, 67);
      return true;
    case kHitMaximize:
    case kHitMinimize:
      if (e) e->element_select_pair(50, 51);
      return true;
    case kHitMenuBar:
      if (e) e->element_select_pair(28, 29);
      return true;
    case kHitMenuBarLeft:
    case kHitMenuBarRight:
      if (e) e->element_select_pair(23, 24);
      // The selection comes first, and the base handling follows only if the window has outlived
      // it.
      if (!WindowBase::is_alive(this)) return true;
      return Window::nc_left_down(x, y);
    default:
      return true;
  }
}

void PreviewHostWindow::command(int id) {
  if (preview_.hosted_command(id)) return;
  if (id == kPreviewCommandRefresh) {
    invalidate();
    if (hwnd()) frame_changed(false);
    return;
  }
  // The samples are inert: their commands (the menu's options, the
  // toolbar's buttons) end here.
  for (int sample : kPreviewSampleCommands) {
    if (id == sample) return;
  }
  Window::command(id);
}

int PreviewHostWindow::set_cursor(int x, int y) {
  SetCursor(LoadCursorW(nullptr, IDC_ARROW));
  return 0;
}

// The incoming state is ignored: the look chosen at construction stands, so a preview can show an
// active caption while another window has the focus.
int PreviewHostWindow::caption_element(bool active) { return Window::caption_element(active_); }

void PreviewHostWindow::caption_text_color(Color* out, bool active) { Window::caption_text_color(out, active_); }

void PreviewHostWindow::arrange_before_sizing() {
  Window::arrange_before_sizing();
  if (WindowBase::is_alive(this)) preview_.arranged();
}

void PreviewHostWindow::size_changed(int width, int height) {
  Window::size_changed(width, height);
  if (WindowBase::is_alive(this)) preview_.arranged();
}

// ---- InterfacePreviewWindow ----

InterfacePreviewWindow::InterfacePreviewWindow(const char* window_class, const char* title, bool active,
                                               FlagWord<WindowStyle> style)
    : WindowedControl(std::make_unique<PreviewHostWindow>(*this, window_class, title, active), style) {
  state_set(ControlState::NotFocusable, true);
}

InterfacePreviewWindow::~InterfacePreviewWindow() = default;

// False without an open editor, which lets a click climb on to the owner as if no sample had been
// hit.
bool InterfacePreviewWindow::select_one(int element) { return editor() && editor()->element_select(element); }

bool InterfacePreviewWindow::select_pair(int a, int b) { return editor() && editor()->element_select_pair(a, b); }

bool InterfacePreviewWindow::select_cycle(int a, int b, int c) {
  return editor() && editor()->element_select_cycle(a, b, c);
}

// True for the frame alone: with an outer rectangle from 0 to 100 and an inner one from 4 to 96, 2
// lies in the band and 50 does not.
bool InterfacePreviewWindow::frame_band_contains(Control* control, Point point) {
  return control && control->rect_get().contains_point(point) && !control->inner_rect_get().contains_point(point);
}

// The base class answers instead when a preferred height is set, the host window does not exist
// yet, its client area is empty or the measuring fails.
int InterfacePreviewWindow::do_natural_height_get(int width) {
  PreviewHostWindow* w = host_window();
  if (preferred_height != kHeightUnset || !w || !w->hwnd()) return WindowedControl::do_natural_height_get(width);
  const Rect inner = w->client_area_inner_get();
  if (inner.width() <= 0 || inner.height() <= 0) return WindowedControl::do_natural_height_get(width);
  const int gap = static_cast<ControlHost&>(*w).host_gap_get();
  // Measured in a room one pixel high, so that a control filling its row
  // counts with its own need.
  const Rect area(inner.left + gap, inner.top + gap, inner.right - gap, inner.top + gap);
  const int content = w->controls_arrange(ArrangeFlag::MeasureOnly | ArrangeFlag::NoRowGrows, w->layout(), area);
  if (content < 0) return WindowedControl::do_natural_height_get(width);
  // Adds back what the measured content leaves out, the gap above and below and the frame: content
  // 120, gap 6, window height 180 and inner height 150 give 120 + 12 + 30 = 162.
  return content + 2 * gap + w->window_size_get().height - inner.height();
}

void InterfacePreviewWindow::refresh() {
  PreviewHostWindow* w = host_window();
  if (w && w->hwnd()) w->command_send(kPreviewCommandRefresh, 0);
}
