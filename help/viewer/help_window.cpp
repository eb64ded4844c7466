// The help viewer's frame and its topic view.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "controls/control/tw_command_ids.h"
#include "controls/editbox/tw_editbox.h"
#include "core/tw_codepage_convert.h"
#include "draw/tw_canvas.h"
#include "help/print/tw_help_print.h"
#include "help/render/tw_kpx_render.h"
#include "help/viewer/tw_help_about.h"
#include "help/viewer/tw_help_window.h"
#include "controls/services/tw_control_services.h"
#include "storage/tw_path.h"
#include "tools/waiting/tw_speech_window.h"
#include "window/tw_framework.h"
#include "window/tw_framework_commands.h"
#include "window/tw_menu.h"
#include "window/tw_tool_window_door.h"
#include "window/tw_window_commands.h"
#include "window/tw_keys.h"

namespace {

// Topics for the screen are laid out in the view's document units, twips:
// the measuring canvas maps twips while the topic renders.
bool help_topic_render_for_view(KPXDocument* document, int topic) {
  Canvas* canvas = document->canvas;
  // Without a device context there is no mapping to change, so the topic is rendered with the
  // canvas as it is.
  if (!canvas || !canvas->hdc_get()) return render_topic(document, topic, false);
  // The push and the pop have to stay paired on each way out, or the canvas would go on mapping
  // twips for its next user. That is why the result is kept until the pop is done.
  canvas->mapping_push();
  canvas->mapping_twips_set();
  const bool ok = render_topic(document, topic, false);
  canvas->mapping_pop();
  return ok;
}

}  // namespace

// The navigation with the view as its screen.
class HelpViewer::Screen : public HelpNavigator {
 public:
  // The view owns this object and is only pointed to, never freed here. The constructor may do no
  // more than store the pointer, since it runs while the view itself is still being constructed.
  explicit Screen(HelpViewer* view) : view_(view) {}

 protected:
  // The history keeps document rows; the view scrolls in pixels.
  int view_y() const override { return static_cast<int>(view_->scroll_position() * view_->scale_y()); }
  // The inverse of view_y(): at 15 document units a pixel, pixel 40 is kept as row 600 and 600 /
  // 15 leads back to 40. Keeping rows rather than pixels lets a place in the history outlast a
  // change of scale.
  void view_scroll_to(int to) override { view_->scroll_to(static_cast<int>(std::floor(to / view_->scale_y()))); }
  // The view goes first, because the panes then compute marks from the new topic and set them on
  // the view.
  void topic_shown() override {
    view_->topic_view_refresh();
    if (view_->frame_) view_->frame_->panes().topic_shown();
  }
  void buttons_refresh() override {
    if (view_->frame_) view_->frame_->topic_changed();
  }
  // The text is shown as it is, but the title is a narrow string and is widened from code page
  // 1252. With no window to own the box, nothing is shown.
  void message(const String& text, const char* title) override {
    String wide_title;
    multibyte_to_wide(title, INT_MAX, &wide_title, 1252);
    if (view_->frame_ && view_->frame_->hwnd()) view_->frame_->message_box_wide(text.w_str(), wide_title.w_str());
  }
  void beep() override { MessageBeep(0); }
  // Laid out for the view's width; before the view has one, nothing is
  // laid out and the topic waits for it.
  bool topic_render(int topic) override {
    if (document.page_width <= 0 || document.page_width == kKPXUnset) return true;
    // Renditions are kept per topic until layout_refresh() clears them, so going back to a topic
    // at the same width costs no new layout.
    if (document.topic_is_rendered(topic)) return true;
    return help_topic_render_for_view(&document, topic);
  }
  void panes_fill() override {
    if (!view_->frame_) return;
    view_->frame_->contents().contents_fill();
    view_->frame_->panes().fill();
  }
  void panes_clear() override {
    // The view points into a topic's rendition, so it lets go of it even when there is no frame
    // whose panes need clearing.
    view_->document_set(nullptr);
    if (!view_->frame_) return;
    view_->frame_->contents().clear();
    view_->frame_->panes().clear();
  }
  void contents_locate() override {
    if (view_->frame_) view_->frame_->contents().topic_locate();
  }
  void settings_loaded() override {
    // The window stands where it stood for this document.
    if (view_->frame_ && view_->frame_->hwnd() && !settings.window_position.is_empty())
      view_->frame_->position_text_apply(settings.window_position.c_str());
    const int mode = settings.selection_mode;
    // The number is cast only when it is one of the three modes; anything else falls back to
    // selecting by character.
    view_->selection_mode_set(mode >= 0 && mode <= 2 ? static_cast<DocumentSelectionMode>(mode)
                                                     : DocumentSelectionMode::Character);
    view_->size_class_set(static_cast<int8_t>(std::clamp(settings.font_size_step, -2, 3)), true);
  }
  // The counterpart of settings_loaded(): the live state sits in the view and the window, and is
  // copied into the settings just before they are written. Without a frame the stored window
  // position is kept.
  void settings_saving() override {
    settings.selection_mode = static_cast<int>(view_->selection_mode());
    settings.font_size_step = view_->size_class_get();
    if (view_->frame_) settings.window_position = view_->frame_->position_text_or_saved_get();
  }
  // Web and mail addresses through the desktop's opener; nothing else.
  bool external_open(const String& target) override {
    String wide;
    multibyte_to_wide(target.c_str(), target.length, &wide, 1252);
    return view_->url_visit_text(std::u16string(wide.w_str(), static_cast<size_t>(wide.length_wide())));
  }

 private:
  HelpViewer* view_;
};

// The frame may be null, which is why the navigator's callbacks test it before each use.
HelpViewer::HelpViewer(HelpWindow* frame) : frame_(frame), navigator_(std::make_unique<Screen>(this)) {}

HelpNavigator& HelpViewer::navigator() { return *navigator_; }

// Takes the width in pixels and lays the topics out only if it differs in document units. 600
// pixels at 15 units each give a page width of 9000; a second call with the same result returns
// early, so arranging the window again does not lay out the text again.
void HelpViewer::layout_width_set(int pixels) {
  HelpNavigator& n = *navigator_;
  if (pixels <= 0) return;
  // Remembered before the comparison, so that size_class_changed() can ask for the same pixels
  // again at a new scale.
  layout_pixels_ = pixels;
  const int width = static_cast<int>(pixels * scale_x());
  if (width <= 0 || width == n.document.page_width) return;
  n.document.page_width = width;
  layout_refresh();
}

// Also needed after other work has used the document's renditions, such as printing. Only the
// current topic is laid out at once; the others wait until they are shown.
void HelpViewer::layout_refresh() {
  HelpNavigator& n = *navigator_;
  // Every topic is laid out again for the new width when it is shown.
  n.document.renditions_clear();
  int current = n.current_topic();
  if (current >= 0 && n.document.topic(current) && n.document.page_width > 0 && n.document.page_width != kKPXUnset)
    help_topic_render_for_view(&n.document, current);
  // The view still refers to the rendition that was cleared above, so it has to be handed the new
  // one even if no layout took place.
  topic_view_refresh();
}

// The pixels stay the same while the scale may not, so the remembered width is converted again,
// which lays the topic out anew if the page width comes out different.
void HelpViewer::size_class_changed() {
  DocumentViewControl::size_class_changed();
  font_size_ = size_class_get();
  layout_width_set(layout_pixels_);
}

// False leaves the id to the window, which passes it on to its base class.
bool HelpViewer::viewer_command(int id) {
  HelpNavigator& n = *navigator_;
  switch (id) {
    case kHelpCommandForward: n.history_forward(); return true;
    case kHelpCommandBack: n.history_back(); return true;
    case kHelpCommandPrevious: n.topic_step(-1); return true;
    case kHelpCommandNext: n.topic_step(1); return true;
    default: return false;
  }
}

// Offers the scrollbar a Page Down key, so that paging by command moves just as far as the key
// does.
void HelpViewer::page_down() { scrollbar.key_offer(KeyEvent::from_word(kKeyPageDown, 0)); }

// Points the view at the current topic's rendition and rebuilds what hangs on it: the link areas,
// the balloon and the vertical offset. The view borrows the rendition, so this has to run again
// whenever the topic or its layout changes.
void HelpViewer::topic_view_refresh() {
  HelpNavigator& n = *navigator_;
  const KPXTopic* topic = n.document.topic(n.current_topic());
  if (!topic) {
    document_set(nullptr);
    return;
  }
  // A negative colour means that the topic sets none, and the default background is used.
  uint32_t background = static_cast<uint32_t>(topic->bgcolor >= 0 ? topic->bgcolor : kKPXTopicDefaultBackground);
  document_set(&topic->rendition, background);
  // Each link's clickable areas: its drawn artifacts, first to last.
  std::vector<LinkArea> areas;
  for (int i = 0; i < topic->links.count; ++i) {
    const KPXLink* link = topic->links.at_or_null(i);
    // last_artifact is inclusive and may lie beyond the drawn records: for artifacts 4 to 6 in a
    // rendition of 6 records, only 4 and 5 are visited. A negative first_artifact starts at 0.
    // Each area carries the link's index, so a link broken over several lines stays one link.
    for (int k = link->first_artifact < 0 ? 0 : link->first_artifact;
         k <= link->last_artifact && k < topic->rendition.count(); ++k) {
      const DrawingRecord* r = topic->rendition.at(k);
      if (r && r->is_drawing()) areas.push_back({r->rect, i});
    }
  }
  links_set(std::move(areas));
  // The remembered index counts links of the topic shown before, and the same number could mean
  // another link now.
  balloon_link_set(-1);
  vertical_offset_update();
}

// Places a topic shorter than the view. With 500 visible and 300 used, 200 are free, and the
// offset is 100 for the value 1, 200 for 2 and 0 otherwise. A topic taller than the view has
// nothing free and starts at the top.
void HelpViewer::vertical_offset_update() {
  HelpNavigator& n = *navigator_;
  const KPXTopic* topic = n.document.topic(n.current_topic());
  // The height is that of the document in the view, so it says nothing about the topic unless the
  // view is showing that very rendition.
  if (!topic || document() != &topic->rendition) {
    document_offset_set(0);
    return;
  }
  const int free = std::max(0, visible_height() - document_height());
  document_offset_set(topic->jy == 1 ? free / 2 : topic->jy == 2 ? free : 0);
}

namespace {

// A link target that leaves the document.
bool link_is_external(const String& target) {
  for (const char* prefix : {"http://", "https://", "ftp://", "mailto:", "file:///"}) {
    // The target's length is tested before the comparison, so that a short target is not read past
    // its end. Letters have to match exactly, case included.
    const size_t n = std::char_traits<char>::length(prefix);
    if (static_cast<size_t>(target.length) >= n && std::char_traits<char>::compare(target.c_str(), prefix, n) == 0)
      return true;
  }
  return false;
}

}  // namespace

// This runs as the pointer moves, which makes it the place to keep the balloon in step with the
// link underneath.
bool HelpViewer::cursor_for_point(Point point) {
  balloon_link_set(link_at(point));
  return DocumentViewControl::cursor_for_point(point);
}

// Sets the balloon for the link with this index in the current topic; -1 means no link. As long as
// the pointer stays on one link the index is the same and nothing is rebuilt.
void HelpViewer::balloon_link_set(int32_t index) {
  if (index == balloon_link_) return;
  balloon_link_ = index;
  HelpNavigator& n = *navigator_;
  const KPXTopic* topic = n.document.topic(n.current_topic());
  const KPXLink* link = topic && index >= 0 ? topic->links.at_or_null(index) : nullptr;
  // Edges are inclusive, so a right edge of -1 beside a left edge of 0 makes the rectangle empty.
  // do_screen_rect_get() takes an empty one as having no link to stand by.
  balloon_rect_ = Rect(0, 0, -1, -1);
  if (!link) {
    // An index that names no link in this topic is also stored as -1, and a balloon still on the
    // screen is taken down with its text.
    balloon_link_ = -1;
    balloon_edit().title = String();
    balloon_edit().text = String();
    if (state_has(ControlState::BalloonShown) && window()) window()->host_balloon_hide();
    return;
  }
  balloon_edit().title = "External Hyperlink";
  // The address is shown only for a target that leaves the document; for a link inside it the text
  // stays empty.
  balloon_edit().text = link_is_external(link->target) ? link->target : String();
  // The bounding rectangle of the link's drawn artifacts.
  bool any = false;
  for (int k = std::max(0, link->first_artifact); k <= link->last_artifact && k < topic->rendition.count(); ++k) {
    const DrawingRecord* r = topic->rendition.at(k);
    if (!r || !r->is_drawing()) continue;
    // Grows to take in each piece: (10, 10, 50, 20) and (5, 21, 30, 31) give (5, 10, 50, 31). The
    // first piece is taken as it is, since joining it to the empty start value would pull the
    // corner to 0, 0.
    balloon_rect_ = any ? Rect(std::min(balloon_rect_.left, r->rect.left), std::min(balloon_rect_.top, r->rect.top),
                               std::max(balloon_rect_.right, r->rect.right),
                               std::max(balloon_rect_.bottom, r->rect.bottom))
                        : r->rect;
    any = true;
  }
  if (!any) balloon_rect_ = Rect(0, 0, -1, -1);
}

// Gives the hovered link's rectangle instead of the whole view's, so the balloon stands by the
// link. The rectangle goes from document units to the canvas, then to the window, and is last
// shifted by the client area's origin on the screen less the host's origin.
Rect HelpViewer::do_screen_rect_get() {
  if (balloon_link_ < 0 || balloon_rect_.is_empty() || !window()) return DocumentViewControl::do_screen_rect_get();
  Rect r = document_rect_to_canvas(balloon_rect_);
  rect_to_window(r);
  Point client = window()->host_client_origin_screen_get();
  Point origin = window()->host_origin_get();
  r.offset(client.x - origin.x, client.y - origin.y);
  return r;
}

// The contents tree follows only if the link could be followed. The link is not touched after that
// call, as the topic holding it may no longer be the current one.
void HelpViewer::link_clicked(int32_t index) {
  HelpNavigator& n = *navigator_;
  const KPXTopic* topic = n.document.topic(n.current_topic());
  const KPXLink* link = topic ? topic->links.at_or_null(index) : nullptr;
  if (link && n.follow_hyperlink(link_key(*link), HelpGo::Report) && frame_) frame_->contents().topic_locate();
}

namespace {

// One button of the navigation row. The title, text and hotkey may be null, but the caption may
// not, because its first character is read to see whether it is empty.
struct NavButtonText {
  const char* caption;
  int32_t command;
  int32_t glyph;
  const char* title;
  const char* text;
  const char* hotkey;
};

// The buttons stand in the order of these rows. The hotkeys here are only words for the balloon;
// the keys themselves are set up in create_controls(), so a change has to be made in both.
constexpr NavButtonText kNavButtons[kHelpNavButtonCount] = {
    {"Back", kHelpCommandBack, kHelpGlyphBack, "History/Back", "Go back to the previous topic that was visited.",
     "Alt+Left"},
    {"Forward", kHelpCommandForward, kHelpGlyphForward, "History/Forward",
     "Go forward to the next topic that was visited (after pressing the Back button).", "Alt+Right"},
    {"Previous", kHelpCommandPrevious, kHelpGlyphUp, "Topic/Previous", "Go back to the previous sequential topic.",
     "Alt+Up"},
    {"Next", kHelpCommandNext, kHelpGlyphDown, "Topic/Next", "Go forward to the next sequential topic.", "Alt+Down"},
    {"", kHelpCommandViewMenu, kHelpGlyphMenu, nullptr, nullptr, nullptr},
};

}  // namespace

// The panes ask the viewer for its navigator while they are constructed, so viewer_ has to be
// declared before panes_ in the class.
HelpWindow::HelpWindow() : viewer_(this), panes_(this, &viewer_) {
  window_identity().class_name = kHelpWindowClass;
  menu_client_set(&menu_client_);
  // The viewer's own icon, shown to the desktop.
  icon_set(&help_viewer_icon());
  size_fraction_set(0.8);
  splitter_.orientation_set(true);
  splitter_.name_set("Splitter");
  splitter_.fraction = 0.3;
  for (int i = 0; i < kHelpNavButtonCount; ++i) {
    const NavButtonText& t = kNavButtons[i];
    ButtonControl& b = nav_buttons_[i];
    b.setup(t.caption, nullptr, t.command, t.text);
    if (t.caption[0]) b.name_set(t.caption);
    if (t.title) b.balloon_edit().title = t.title;
    if (t.hotkey) b.balloon_edit().hotkey = t.hotkey;
    b.icon_set(t.glyph);
  }
}

// The controls and the menu client are members, which C++ destroys before the base window. They
// are taken out of it here, while both sides are still whole, so the base is not left with
// pointers to destroyed objects.
HelpWindow::~HelpWindow() {
  menu_client_set(nullptr);
  for (ButtonControl& b : nav_buttons_) b.window_detach();
  splitter_.window_detach();
  panes_.window_detach();
  viewer_.window_detach();
}

bool HelpWindow::window_open(const String& caption) {
  // The class has to be registered before create() can make a window of it, and under the same
  // name that the constructor put into the window's identity.
  framework_window_class_register_wide(kHelpWindowClass, nullptr, -1);
  title_set(caption.c_str());
  FlagWord<WindowStyle> style = WindowStyle::Caption | WindowStyle::SystemMenu | WindowStyle::MaximizeBox |
                                WindowStyle::MinimizeBox | WindowStyle::Sizable | WindowStyle::Show |
                                WindowStyle::ShowFront;
  return create(style);
}

// The menus come last, because menus_build() ends by enabling and disabling the navigation buttons
// as well as the menu entries.
void HelpWindow::create_controls() {
  panes_.window_set(this);
  splitter_.window_set(this);
  splitter_.display_set(true);
  for (ButtonControl& b : nav_buttons_) {
    b.window_set(this);
    b.display_set(true);
  }
  viewer_.window_set(this);
  viewer_.display_set(true);
  menus_build();
  hotkey_add(kKeyLeft, KeyModifier::Alt, kHelpCommandBack);
  hotkey_add(kKeyRight, KeyModifier::Alt, kHelpCommandForward);
  hotkey_add(kKeyUp, KeyModifier::Alt, kHelpCommandPrevious);
  hotkey_add(kKeyDown, KeyModifier::Alt, kHelpCommandNext);
  // A second set of keys for the same steps: the menu bar names the Alt keys, the topic's context
  // menu these Ctrl ones.
  hotkey_add('B', KeyModifier::Ctrl, kHelpCommandBack);
  hotkey_add('F', KeyModifier::Ctrl, kHelpCommandForward);
  hotkey_add('P', KeyModifier::Ctrl, kHelpCommandPrevious);
  hotkey_add('N', KeyModifier::Ctrl, kHelpCommandNext);
  hotkey_add('O', KeyModifier::Ctrl, kHelpCommandOpen);
  hotkey_add('L', KeyModifier::Ctrl, kHelpCommandLocateContents);
  hotkey_add('I', KeyModifier::Ctrl, kHelpCommandLocateIndex);
  hotkey_add('S', KeyModifier::Alt | KeyModifier::Shift, kHelpCommandSpeak);
  hotkey_add('O', KeyModifier::Ctrl | KeyModifier::Shift, kHelpCommandOpen);
}

// The panes on the left as wide as the splitter says (three tenths at
// first), the splitter beside them; on the right the navigation buttons
// along the top and the topic below them.
void HelpWindow::arrange_before_sizing() {
  Rect all = client_area_inner_get();
  const int total = all.right - all.left + 1;
  const int bar = std::max(4, splitter_.natural_width_get());
  splitter_.length = total;
  // At least one pixel is left to the panes and, where there is room, one to the topic. The inner
  // max keeps the upper bound from falling below 1 in a tiny window, as clamp needs its bounds in
  // order. With a total of 1000, a fraction of 0.3 and a bar of 4, the panes take 0 to 299, the
  // splitter 300 to 303 and the topic side 304 to 999.
  const int left_width = std::clamp(static_cast<int>(total * splitter_.fraction), 1, std::max(1, total - bar - 1));
  Rect left(all.left, all.top, all.left + left_width - 1, all.bottom);
  splitter_.rect_set(Rect(left.right + 1, all.top, left.right + bar, all.bottom));
  Rect right(left.right + bar + 1, all.top, all.right, all.bottom);
  const int gap = std::max(1, host_control_margin());
  int row = 0;
  // The tallest button sets the row, and they are all given that height. It has to be known before
  // the first one is placed.
  for (ButtonControl& b : nav_buttons_) row = std::max(row, b.natural_height_get(right.width()));
  int x = right.left;
  for (ButtonControl& b : nav_buttons_) {
    const int w = b.natural_width_get();
    b.rect_set(Rect(x, right.top, x + w - 1, right.top + row - 1));
    x += w + gap;
  }
  right.top += row + gap;
  panes_.arrange(left);
  // The rectangle is set before the offset is worked out, since the offset depends on the visible
  // height.
  viewer_.rect_set(right);
  viewer_.vertical_offset_update();
  // Topics are laid out for the view's width beside its scrollbar.
  int width = right.right - right.left + 1 - viewer_.scrollbar.natural_width_get() - 2 * viewer_.border_px();
  // A topic side of 696 pixels with a scrollbar of 16 and borders of 1 leaves 678 for the text. If
  // this changes the layout, the refresh works out the vertical offset again, this time from the
  // new height.
  viewer_.layout_width_set(width);
}

// The text after a tab in a caption only shows the key; hotkey_add() and key_down_hook() make it
// work.
void HelpWindow::menus_build() {
  auto* bar = new MenuBar();
  Menu* file = bar->menu_add("&File");
  file->option_add("&Open\tCtrl+O", kHelpCommandOpen);
  // The framework's standard entries carry their pictures.
  menu_entry_print_add(file);
  menu_entry_exit_add(file);
  Menu* clipboard = bar->menu_add("&Clipboard");
  clipboard->option_add("Copy\tCtrl+C", command_value(CommandId::CopyText));
  clipboard->option_add("Deselect", command_value(CommandId::SelectionClear));
  clipboard->option_add("Select all\tCtrl+A", command_value(CommandId::SelectAll));
  Menu* history = bar->menu_add("&History");
  history->option_add("&Back\tAlt+Left", kHelpCommandBack);
  history->option_add("&Forward\tAlt+Right", kHelpCommandForward);
  Menu* topic = bar->menu_add("&Topic");
  topic->option_add("Add to favorites", kHelpCommandAddFavourite);
  topic->option_add("&Locate in Table Of Contents\tCtrl+L", kHelpCommandLocateContents);
  topic->option_add("Locate selection in &Index\tCtrl+I", kHelpCommandLocateIndex);
  topic->option_add("&Previous topic\tAlt+Up", kHelpCommandPrevious);
  topic->option_add("&Next topic\tAlt+Down", kHelpCommandNext);
  topic->option_add("&Speak\tAlt+Shift+S", kHelpCommandSpeak);
  Menu* options = bar->menu_add("&Options");
  options->radio_submenu_add("Selection mode", viewer_.selection_mode_binding(),
                             command_value(CommandId::SelectionMode), nullptr,
                             {{"Block", static_cast<int32_t>(DocumentSelectionMode::Block)},
                              {"Character", static_cast<int32_t>(DocumentSelectionMode::Character)},
                              {"Rectangle", static_cast<int32_t>(DocumentSelectionMode::Rectangle)}});
  // The submenu writes the chosen step into the viewer's bound value and then sends the command,
  // which is why command() reads the value back rather than getting it passed. The steps from -2
  // to 3 are the range to which the settings and the command clamp.
  options->radio_submenu_add("Font size", viewer_.font_size_binding(), kHelpCommandFontSize, nullptr,
                             {{"Huge", 3}, {"Large", 2}, {"Big", 1}, {"Normal", 0}, {"Small", -1}, {"Tiny", -2}});
  // The entry toggles the setting itself through the pointer; the command that follows only brings
  // the marks up to date.
  options->option_add_with_data("Search: highlight occurrences", kHelpCommandHighlightSwitch,
                                panes_.highlight_switch());
  interface_menu_door_fill(this, options->submenu_add("&Interface", nullptr, 0));
  bar->window_menu_add();
  Menu* help = bar->menu_add("&Help");
  menu_entry_about_add(help);
  menu_entry_website_add(help);
  menu_entry_contact_add(help);
  menu_bar_set(bar);
  // Gives the new entries their first state, so the bar has to be set on the window by then.
  topic_changed();
}

// The dialog starts from the last opened file or, if there is none, from the folder of the current
// companion file. Nothing is changed until the user has chosen a file.
void HelpWindow::document_open_prompt() {
  HelpNavigator& n = viewer_.navigator();
  String path = n.settings.open_filepath;
  if (path.length_wide() == 0 && n.companion_path().length_wide() > 0) {
    path = n.companion_path();
    path_file_name_remove_w(&path);
  }
  String title;
  title.assign_wide(u"Open Document");
  String filters;
  filters.assign_wide(u"KPX Documents (*.kpx;*.kpxc)");
  if (control_services().file_open_pick(this, title, filters, path) != ServiceResult::Done) return;
  // The window can be closed while the dialog is up, so it has to be checked before its members
  // are touched again.
  if (path.length_wide() == 0 || !WindowBase::is_alive(this)) return;
  // The order matters. The new path is stored first so that the save includes it; the save runs
  // while the old document's favourites are still there; and they are emptied before the load,
  // which leaves the list alone when the new companion has none.
  n.settings.open_filepath = path;
  n.history_push();
  n.settings_save();
  n.favourites().clear();
  // The settings are loaded only once the document is open. The menu is brought up to date either
  // way.
  if (n.open_document(path)) n.settings_load();
  topic_changed();
}

// Handles the window's own commands first, then the view's selection commands, and then offers the
// id to the panes, the viewer and at last the base class. The first one that knows the id ends the
// search.
void HelpWindow::command(int id) {
  if (id == kHelpCommandOpen) {
    document_open_prompt();
    return;
  }
  if (id == kHelpCommandPrint) {
    if (viewer_.navigator().current_topic() < 0) {
      MessageBeep(0);
    } else {
      help_document_print(viewer_.navigator(), this);
      // The window may have been closed while printing ran; nothing of it may be used then.
      if (!WindowBase::is_alive(this)) return;
      // Printing works on the navigator's own document, so the topics are laid out again for the
      // view's width afterwards.
      viewer_.layout_refresh();
      topic_changed();
    }
    return;
  }
  if (id == kHelpCommandAbout) {
    help_about_show(this);
    return;
  }
  if (id == kHelpCommandViewMenu) {
    view_menu_open();
    return;
  }
  if (id == kHelpCommandFontSize) {
    // The menu has already put the new step into the bound value; it is clamped before it is
    // narrowed to eight bits.
    viewer_.size_class_set(static_cast<int8_t>(std::clamp(*viewer_.font_size_binding(), -2, 3)), true);
    return;
  }
  if (id == kHelpCommandSpeak) {
    String text;
    // The selected text when there is a selection, else the whole topic.
    String selected = viewer_.selecting() == DocumentSelecting::Finished ? viewer_.selection_text() : String();
    if (viewer_.navigator().speech_text(selected, &text)) text_speak_ansi(this, text.c_str());
    return;
  }
  if (id == kHelpCommandPageDown) {
    viewer_.page_down();
    return;
  }
  // The view's selection commands, from the menu whichever control has the
  // focus.
  switch (static_cast<CommandId>(id)) {
    case CommandId::CopyText: viewer_.copy(); return;
    case CommandId::SelectionClear: viewer_.selection_clear(); return;
    case CommandId::SelectAll: viewer_.select_all(); return;
    // The Options menu set the mode; the selection goes with the old one.
    case CommandId::SelectionMode: viewer_.selection_clear(); return;
    default: break;
  }
  if (id == kHelpCommandLocateIndex) {
    String selected = viewer_.selecting() == DocumentSelecting::Finished ? viewer_.selection_text() : String();
    if (!panes_.index_locate(selected)) MessageBeep(0);
    return;
  }
  if (id == kHelpCommandLocateContents) {
    // The tree is searched first, so that the Contents pane comes forward only if the topic has a
    // place in it.
    if (!panes_.contents.topic_locate()) {
      MessageBeep(0);
    } else {
      panes_.pane_show(HelpPane::Contents);
    }
    return;
  }
  if (panes_.command(id)) return;
  if (viewer_.viewer_command(id)) {
    // Stepping through the topics in order keeps the contents tree in step; Back and Forward do
    // not move it from here.
    if (id == kHelpCommandPrevious || id == kHelpCommandNext) panes_.contents.topic_locate();
    return;
  }
  Window::command(id);
}

// Shows the topic for a keyword sent to the window as a string message, and answers 1 if it was
// found, else 0. Characters that code page 1252 lacks become "?". A blank keyword is answered with
// 0 and leaves the window where it is; any other brings it to the front, found or not.
LRESULT HelpWindow::string_message_wide(WPARAM id, const String& text) {
  if (id != static_cast<WPARAM>(kHelpStringKeyword)) return Window::string_message_wide(id, text);
  String keyword;
  wide_string_to_multibyte(text, &keyword, 1252, "?", 0);
  if (help_text_blank(keyword)) return 0;
  bool found = viewer_.navigator().keyword_show(keyword, HelpGo::None);
  restore_and_activate();
  return found ? 1 : 0;
}

void HelpWindow::topic_changed() { menu_state_update(); }

// Sets the menu entries and the navigation buttons from the same conditions, so the two cannot
// disagree. A condition changed for an entry has to be changed for its button too.
void HelpWindow::menu_state_update() {
  HelpNavigator& n = viewer_.navigator();
  int count = n.document.topics.count;
  menu_command_enable(kHelpCommandBack, n.can_go_back());
  menu_command_enable(kHelpCommandForward, n.can_go_forward());
  // Topics count from 0, so with 5 of them Next works from 0 to 3 and is off at 4. With no topic
  // the index is negative and it is off as well.
  menu_command_enable(kHelpCommandNext, n.current_topic() >= 0 && n.current_topic() < count - 1);
  menu_command_enable(kHelpCommandPrevious, n.can_go_previous());
  menu_command_enable(kHelpCommandAddFavourite, n.current_topic() >= 0);
  menu_command_enable(kHelpCommandPrint, n.current_topic() >= 0);
  menu_command_enable(command_value(CommandId::SelectAll), n.current_topic() >= 0);
  // Only a finished selection counts; while one is still being made, the entries that need it stay
  // off.
  const bool selected = viewer_.selecting() == DocumentSelecting::Finished;
  menu_command_enable(command_value(CommandId::CopyText), selected);
  menu_command_enable(command_value(CommandId::SelectionClear), selected);
  menu_command_enable(kHelpCommandLocateIndex, selected);
  menu_command_enable(kHelpCommandLocateContents, n.current_topic() >= 0);
  nav_button(HelpNavButton::Back).enable(n.can_go_back());
  nav_button(HelpNavButton::Forward).enable(n.can_go_forward());
  nav_button(HelpNavButton::Previous).enable(n.can_go_previous());
  nav_button(HelpNavButton::Next).enable(n.current_topic() >= 0 && n.current_topic() < count - 1);
}

// Making or clearing a selection does not pass through topic_changed(), so the states are worked
// out afresh when a menu opens, before the base class goes on with it.
bool HelpWindow::HelpMenuClient::menu_popup_shown(MenuWindow* window, Menu* menu) {
  if (WindowBase::is_alive(help_)) help_->menu_state_update();
  return WindowMenuClient::menu_popup_shown(window, menu);
}

// Adds the topic's keys for when the base class has no use for them. True means that the key is
// used up.
bool HelpWindow::key_down_hook(int32_t key, int32_t flags) {
  if (Window::key_down_hook(key, flags)) return true;
  // Handling the key may have closed the window; reporting it as used keeps the caller from going
  // on with it.
  if (!WindowBase::is_alive(this)) return true;
  const int32_t modifiers = flags & kKeyFlagModifiers;
  int id = 0;
  if (key == ' ' && modifiers == 0) {
    id = kHelpCommandPageDown;
  } else if ((key == 'A' || key == 'a') && modifiers == kKeyFlagCtrl) {
    id = command_value(CommandId::SelectAll);
  } else if ((key == 'C' || key == 'c' || key == kKeyInsert) && modifiers == kKeyFlagCtrl) {
    id = command_value(CommandId::CopyText);
  }
  // No command was chosen, so the key stays free for whichever control has the focus.
  if (id == 0) return false;
  // In a text field (the Index and Search fields) they type a blank,
  // select and copy the field's text.
  if (dynamic_cast<Editbox*>(focused_control())) return false;
  command(id);
  return true;
}

void HelpWindow::view_menu_open() {
  const Rect r = nav_button(HelpNavButton::Menu).rect_unscaled_get();
  // The edges are inclusive, so one more than the bottom puts the menu directly under the button.
  viewer_.context_menu().popup(kUnsetInt, kUnsetInt, r.left, r.bottom + 1, {});
}

// Puts the help commands above the entries that the view's menu already has. They are gathered in
// a menu of their own, the old entries are copied in behind them, and the result replaces the
// menu.
void HelpWindow::control_menu_extend(Control* control, Menu& menu) {
  if (control != &viewer_) {
    Window::control_menu_extend(control, menu);
    return;
  }
  // Only the commands that can run now are offered.
  HelpNavigator& n = viewer_.navigator();
  const int current = n.current_topic();
  const bool selected = viewer_.selecting() == DocumentSelecting::Finished;
  Menu items;
  if (n.can_go_back()) items.option_add("&Back\tCtrl+B", kHelpCommandBack);
  if (n.can_go_forward()) items.option_add("&Forward\tCtrl+F", kHelpCommandForward);
  if (n.can_go_previous()) items.option_add("&Previous topic\tCtrl+P", kHelpCommandPrevious);
  if (current >= 0 && current < n.document.topics.count - 1) items.option_add("&Next topic\tCtrl+N", kHelpCommandNext);
  if (current >= 0) items.option_add("&Locate in Table Of Contents\tCtrl+L", kHelpCommandLocateContents);
  if (selected) items.option_add("Locate selection in Index\tCtrl+I", kHelpCommandLocateIndex);
  if (current >= 0) {
    items.option_add("Print", kHelpCommandPrint);
    items.option_add("Speak\tAlt+Shift+S", kHelpCommandSpeak);
  }
  // The separator is added only when there is something above it to set apart.
  if (items.count() > 0) items.separator_add();
  for (int i = 0; i < menu.count(); ++i) items.option_copy_add(*menu.at(i));
  menu = items;
}

// The panes are asked first, and the base class sees only events from lists that are not theirs.
bool HelpWindow::list_event_query(Control* control, int32_t event) {
  return panes_.list_moved(control, event) || Window::list_event_query(control, event);
}

// The settings take the window's position, so they are saved before the base class goes on with
// closing it.
void HelpWindow::close_hook() {
  viewer_.navigator().settings_save();
  Window::close_hook();
}
