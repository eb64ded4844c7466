// The second preview, "Inactive Window, Unsizable": a toolbar, window
// texts, a group box of samples, a divider, two buttons and the
// balloon-help sample beside the "Radio" sample; the table of what a click
// on each sample selects.
#include "controls/balloon/tw_balloon_help.h"
#include "controls/button/tw_button.h"
#include "controls/button/tw_checkbox.h"
#include "controls/editbox/tw_editbox.h"
#include "controls/plain/tw_plain.h"
#include "draw/tw_picture_globals.h"
#include "skin_editor/editor/tw_interface_editor.h"
#include "skin_editor/previews/tw_preview_windows.h"
#include "tools/toolbar/tw_toolbar.h"
#include "draw/tw_skin_table.h"
#include "window/tw_framework_commands.h"
#include "window/tw_window_commands.h"

namespace {

// The balloon's options: a child of the preview, shown even though the
// preview is not the active window.
constexpr BalloonFlag kBalloonSampleFlags = BalloonFlag::ChildWindow | BalloonFlag::WindowFlag;

// A window text drawn with the highlighted window text's element.
class HighlightWindowText : public TextControl {
 protected:
  // The colour is looked up on each call instead of being stored, so a later draw uses whatever
  // element 87 holds by then. element_for_control selects the same 87 for this sample; change both
  // together.
  Color do_text_color_get() const override { return skin_element_color_get(87); }
};

// Hands its argument back so that creation and setup fit in one expression. The result is a plain
// TextControl pointer even for the highlighted text, whose own colour still applies through the
// virtual call.
TextControl* window_text_set(TextControl* t, const char* text) {
  t->text_set(text);
  t->text_style = 'a';
  return t;
}

}  // namespace

// No sample exists yet: the toolbar, the balloon and the sample pointers stay null until build
// runs, so the methods that may run earlier test them first.
InterfacePreviewWindow2::InterfacePreviewWindow2()
    : InterfacePreviewWindow("Tarnwick Interface Preview Window 2", "Inactive Window, Unsizable", false,
                             WindowStyle::Child | WindowStyle::Caption | WindowStyle::SystemMenu |
                                 WindowStyle::ThinBorder) {}

// Both are windows of their own, not adopted controls, so they are closed here while their objects
// still exist. The handle test covers a preview that was never built and a creation that failed.
InterfacePreviewWindow2::~InterfacePreviewWindow2() {
  if (balloon_ && balloon_->hwnd()) balloon_->close(CloseFlag::Forced);
  if (toolbar_ && toolbar_->hwnd()) toolbar_->close(CloseFlag::Forced);
}

// Fills the window from top to bottom. Entry order is layout order: NewRow starts a row, and an
// entry without it continues the current one. The balloon is not made here; arranged asks for it
// once the "Radio" sample can have a place.
void InterfacePreviewWindow2::build() {
  Window* w = host_window();
  toolbar_ = std::make_unique<Toolbar>();
  toolbar_->title_set("Toolbar");
  toolbar_->window_identity().child_id = kPreviewToolbarId;
  ToolbarCore& core = toolbar_->core();
  core.picture_button_add(&g_picture_project_new, kPreviewCommandProjectNew, kToolGroupPlain, "New project", "New",
                          ToolItemFlag::None);
  core.picture_button_add(&g_picture_project_open, kPreviewCommandProjectOpen, kToolGroupPlain, "Open project", "Open",
                          ToolItemFlag::None);
  core.picture_button_add(&g_picture_project_save, kPreviewCommandProjectSave, kToolGroupToggleChecked, "Save project",
                          "Save", ToolItemFlag::Checked);
  core.separator_after_last();
  core.picture_button_add(&g_picture_ok, kCommandNone, kToolGroupPlain, "Sample button", "Sample",
                          ToolItemFlag::None);
  core.picture_button_add(&g_picture_website, kCommandWebsite, kToolGroupPlain, "Website", "Website",
                          ToolItemFlag::None);
  core.picture_button_add(&g_picture_contact, kCommandFeedback, kToolGroupPlain, "Contact", "Contact",
                          ToolItemFlag::None);
  core.picture_button_add(&g_picture_help, kCommandHelp, kToolGroupPlain, "Help", "Help", ToolItemFlag::None);
  // When creation fails the Toolbar object stays without a handle, which is why its other users
  // test hwnd() as well as the pointer.
  if (toolbar_->create(w, 0)) {
    toolbar_->show();
    toolbar_->fit_to_owner(w->client_width_get());
  }

  auto adopt = [&](Control* c) { return w->control_adopt(c); };
  ArrangeList& rows = w->layout_edit();
  window_text_ = window_text_set(new TextControl(), "Window Text");
  adopt(window_text_);
  rows.entry_add(window_text_, LayoutFlag::NewRow);
  window_text_hl_ = window_text_set(new HighlightWindowText(), "Window Text/Highlight");
  adopt(window_text_hl_);
  rows.entry_add(window_text_hl_, LayoutFlag::None);

  groupbox_ = new Groupbox();
  groupbox_->title.assign_wide(u"Groupbox");
  adopt(groupbox_);
  rows.entry_add(groupbox_, LayoutFlag::NewRow);
  // A group box member is adopted by the window like any other sample, but its layout entry goes
  // into the group box and not into the window's rows.
  auto member = [&](Control* c, FlagWord<LayoutFlag> flags) {
    adopt(c);
    groupbox_->control_add(c, flags);
  };
  fixed_editbox_ = new Editbox();
  fixed_editbox_->fixed_pitch_set(true);
  fixed_editbox_->text_set("Fixed-Pitch Editbox");
  fixed_editbox_->step_buttons_add(1);
  fixed_editbox_->state_set(ControlState::NotFocusable, true);
  member(fixed_editbox_, LayoutFlag::NewRow);
  checkbox_ = new CheckboxControl();
  checkbox_->text_set("Checkbox");
  member(checkbox_, LayoutFlag::NewRow);
  checkbox_->checked_set(true);
  auto* disabled_box = new CheckboxControl();
  disabled_box->text_set("Disabled checkbox");
  member(disabled_box, LayoutFlag::None);
  auto* disabled_button = new ButtonControl();
  disabled_button->text_set("Disabled button");
  disabled_button->picture.set_borrowed(&g_picture_ok);
  member(disabled_button, LayoutFlag::None);
  radio_ = new RadioControl();
  radio_->text_set("Radio");
  // Shares group 11 with the disabled radio below; of the two, only this one is checked.
  radio_->group = 11;
  member(radio_, LayoutFlag::NewRow);
  radio_->check_set(true, CheckSetFlag::None);
  auto* disabled_radio = new RadioControl();
  disabled_radio->text_set("Disabled radio");
  disabled_radio->group = 11;
  member(disabled_radio, LayoutFlag::None);
  auto* disabled_edit = new Editbox();
  disabled_edit->text_set("Disabled editbox");
  member(disabled_edit, LayoutFlag::None);
  // The casts give the braced list a single element type, without which the loop would not
  // compile. The list filled here is what element_for_control searches to map all four samples to
  // one pair.
  for (Control* c : {static_cast<Control*>(disabled_box), static_cast<Control*>(disabled_button),
                     static_cast<Control*>(disabled_radio), static_cast<Control*>(disabled_edit)}) {
    c->enable(false);
    disabled_.push_back(c);
  }

  divider_ = new DividerControl();
  adopt(divider_);
  rows.entry_add(divider_, LayoutFlag::NewRow);
  regular_ = new ButtonControl();
  regular_->text_set("Regular Button");
  regular_->picture.set_borrowed(&g_picture_ok);
  adopt(regular_);
  rows.entry_add(regular_, LayoutFlag::NewRow | LayoutFlag::ButtonRow);
  default_ = new ButtonControl();
  default_->text_set("Default Button");
  default_->picture.set_borrowed(&g_picture_ok);
  default_->default_set(true);
  adopt(default_);
  rows.entry_add(default_, LayoutFlag::None);
}

// Runs again on each client size command, since a new width can move the "Radio" sample and the
// balloon has to follow it. The unforced request keeps an open balloon and only moves it.
void InterfacePreviewWindow2::arranged() {
  if (toolbar_ && toolbar_->hwnd() && host_window()) toolbar_->fit_to_owner(host_window()->client_width_get());
  balloon_place_schedule(false);
}

bool InterfacePreviewWindow2::hosted_command(int id) {
  if (id == kPreviewCommandBalloonPlace) {
    balloon_place();
    return true;
  }
  if (id == kCommandClientSizeHook) {
    arranged();
    return true;
  }
  return false;
}

void InterfacePreviewWindow2::balloon_place_schedule(bool force) {
  // Recorded before the early returns, so a forced request is never lost. With an unforced command
  // already waiting, a forced call sends no second command but makes the waiting one reopen the
  // balloon; without a window, the flag waits for the next request.
  if (force) balloon_forced_ = true;
  if (balloon_pending_) return;
  PreviewHostWindow* w = host_window();
  if (!w || !w->hwnd()) return;
  // Set before the send, because balloon_place does nothing while this is false.
  balloon_pending_ = true;
  w->command_send(kPreviewCommandBalloonPlace, 0);
}

// Runs only for a scheduled request. The pending flag is cleared first, so a request made during
// placement, or after an early return, can send a new command.
void InterfacePreviewWindow2::balloon_place() {
  if (!balloon_pending_) return;
  balloon_pending_ = false;
  PreviewHostWindow* w = host_window();
  if (!w || !w->hwnd() || !radio_ || !radio_->has_rect()) return;
  w->update();
  // The update can run other window code, so the host is tested again before the sample's
  // rectangle is read.
  if (!WindowBase::is_alive(w)) return;
  const Rect target = radio_->rect_screen_get();
  if (balloon_forced_ || !balloon_ || !balloon_->hwnd()) {
    // The old window is closed before the assignment below destroys its object.
    if (balloon_ && balloon_->hwnd()) balloon_->close(CloseFlag::Forced);
    balloon_ = std::make_unique<BalloonWindow>();
    balloon_->kind = 1;
    balloon_->part_text_set(balloon_->title_part, String("Title"));
    balloon_->text_set(String("This is balloon help."));
    balloon_->part_text_set(balloon_->hotkey_part, String("Hotkey"));
    // The owner and parent handle are set before create because a child window needs its parent at
    // creation.
    balloon_->owner_link_set(w);
    balloon_->window_links().parent_handle = w->hwnd();
    // On failure the forced flag stays set and the balloon has no handle, so the next placement
    // tries again; the opening is not counted.
    if (!balloon_->create(WindowStyle::Child | WindowStyle::Disabled | WindowStyle::NoDropTarget |
                          WindowStyle::KeepSize))
      return;
    ++balloon_openings_;
  }
  balloon_forced_ = false;
  // Prepared as the balloon help prepares its own: a titled balloon's text
  // has no border of its own and wraps; then the parts take their fonts.
  balloon_->text_control.borderless_set(true);
  balloon_->text_control.word_wrap_set(true);
  balloon_->fonts_refresh(false);
  const Size size = balloon_->balloon_measure(kBalloonSampleFlags, target);
  // Beside the sample: right of it, level with its top, in the preview's
  // client coordinates.
  Rect placed(target.right + 4, target.top, target.right + 4 + size.width - 1, target.top + size.height - 1);
  // The rectangle's right and bottom edges are inclusive, hence the -1 above. A sample ending at x
  // 120 with its top at 40 and a balloon of 150 by 60 give 124, 40, 273, 99 on the screen,
  // converted here.
  w->rect_screen_to_client(placed);
  balloon_->frame_rect_set(placed, 1);
  if (!WindowBase::is_alive(balloon_.get()) || !balloon_->hwnd()) return;
  // The parts go where the measure put them (below the stem when it
  // leaves the body's top).
  balloon_->shape_build(target);
  // Shape and layout come before show, so a new balloon first appears finished. Both shape_build
  // and the measure take the sample's screen rectangle, not the converted one.
  balloon_->relayout_now();
  // The qualified name calls the base class's show directly, bypassing any override in
  // BalloonWindow.
  balloon_->WindowBase::show(true);
}

void InterfacePreviewWindow2::caption_select() { select_pair(5, 7); }

// The first match wins. The balloon is tested first because it sits beside a group box member and
// can cover the group box's frame. The balloon and the toolbar report screen rectangles, which are
// converted to compare with the point.
void InterfacePreviewWindow2::client_click(Point p) {
  PreviewHostWindow* w = host_window();
  if (balloon_ && balloon_->hwnd() && w) {
    Rect r;
    if (balloon_->screen_rect_get(&r)) {
      w->rect_screen_to_client(r);
      if (r.contains_point(p)) {
        select_cycle(15, 16, 83);
        return;
      }
    }
  }
  if (frame_band_contains(groupbox_, p)) {
    select_pair(20, 90);
    return;
  }
  if (toolbar_ && toolbar_->hwnd() && w) {
    Rect r;
    if (toolbar_->screen_rect_get(&r)) {
      w->rect_screen_to_client(r);
      if (r.contains_point(p)) {
        select_pair(30, 31);
        return;
      }
    }
  }
  // Anything left over is bare window background, element 0.
  select_one(0);
}

bool InterfacePreviewWindow2::element_for_control(Control* c, Point p) {
  if (!c) return false;
  // The second element of both window text pairs is 0, the background that client_click selects.
  if (c == window_text_) return select_pair(1, 0);
  if (c == window_text_hl_) return select_pair(87, 0);
  if (c == fixed_editbox_) return select_pair(54, 55);
  if (c == checkbox_) return select_pair(40, 41);
  if (c == radio_) return select_pair(42, 43);
  for (Control* d : disabled_) {
    if (d == c) return select_pair(8, 9);
  }
  if (c == groupbox_) {
    // Only the frame counts. A click between the samples inside the box returns false, and
    // client_click, failing the same frame test, can go on to the background.
    return frame_band_contains(groupbox_, p) && select_pair(20, 90);
  }
  if (c == divider_) return select_one(19);
  if (c == regular_ || c == default_) return select_pair(23, 24);
  return false;
}
