// The 8-bit character map: its rows, the 224 character buttons, picking,
// the copy text, Copy and Insert, the arrow keys and its settings.
#include "tools/charmap/tw_character_map.h"

#include <string>

#include "controls/balloon/tw_balloon_help.h"
#include "controls/button/tw_button.h"
#include "controls/editbox/tw_editbox.h"
#include "controls/host/tw_control_host.h"
#include "controls/services/tw_control_services.h"
#include "draw/tw_picture_globals.h"
#include "storage/tw_config.h"
#include "storage/tw_ini.h"
#include "storage/tw_settings_access.h"
#include "system/tw_clipboard.h"
#include "system/tw_codepage.h"
#include "system/tw_user.h"
#include "tools/charmap/tw_character_button_grid.h"
#include "tools/charmap/tw_unicode_character_map.h"
#include "tools/small/tw_small_controls.h"
#include "window/tw_framework.h"
#include "window/tw_keys.h"
#include "window/tw_window_commands.h"
#include "window/tw_window_flags.h"

namespace {

// Runs the 8-bit character map as a modal window, from building its controls to answering a picked
// code. character_map_run and character_map_for_control make a CharacterMap on the stack, set its
// target, open it and run it. The target must be set before open, because the Insert button and
// the first character set depend on it. A change of font, code page or character set ends in
// buttons_fill, which recomputes the button cells through the charmap model. A click comes in as a
// command whose id is the character code itself, and either ends the window with that code or
// extends the copy text.
CharacterMapHook g_character_map_hook = nullptr;

constexpr int32_t kCharsetDefault = 1;
// The window's frame: no maximize box.
constexpr WindowStyle kCharacterMapStyle = WindowStyle::Caption | WindowStyle::SystemMenu | WindowStyle::MinimizeBox |
                                           WindowStyle::Sizable | WindowStyle::Modal;
// A stored client width this small or smaller stands for none.
constexpr int32_t kClientWidthLeast = 50;
// The client height asked for, in lines of the control font.
constexpr int32_t kClientHeightLines = 11;

// Command ids 32 to 255 are the character codes themselves, so an id in that range needs no
// lookup: 65 is the click on "A".
bool charmap_is_character_command(int32_t id) {
  return id >= kCharmapFirstCode && id < kCharmapFirstCode + kCharmapButtons;
}

}  // namespace

CharacterMap::CharacterMap() {
  title_set("Character Map");
  settings_section = "CharacterMap";
  settings_parts = ToolSettingsPart::Position | ToolSettingsPart::Options;
  help_file_set("tarnwick.kpxc");
  help_topic_set("character map");
  icon_set(&g_picture_character_map);
  state_words().style = kCharacterMapStyle;
  // Escape closes it, as Ctrl+F4 does.
  state_words().flags2 |= kState2EscCloses;
}

CharacterMap::~CharacterMap() { dialog_clear(); }

// Runs once from open, after options_ and target_ are set, since both decide which controls exist.
// Pointers of rows left out stay null, and the other methods test for that.
void CharacterMap::controls_make() {
  help_hotkey_add();
  if (options_.has(CharacterMapOption::FontFaceRow)) {
    form.text_add(LayoutFlag::NewRow | LayoutFlag::FixedWidth, "Font face:");
    font_face = form.drop_list_add(LayoutFlag::None);
    font_face->fonts_fill(0);
  }
  if (options_.has(CharacterMapOption::CodePageRow)) {
    form.text_add(LayoutFlag::NewRow | LayoutFlag::FixedWidth, "Code page:");
    code_page = form.drop_list_add(LayoutFlag::None);
    // The page number travels as the entry's data, which code_page_current and
    // own_settings_exchange read back. Entry 0 is "System Default" with data 0, so the selection
    // below starts there.
    for (const CharmapCodePage& page : charmap_code_pages()) {
      code_page->entry_add(page.name.c_str(), page.code_page, nullptr, ListAddFlag::None);
    }
    code_page->entry_select(0);
  }
  character_set = new CharsetCombobox();
  character_set->fill();
  if (options_.has(CharacterMapOption::CharsetRow)) {
    form.text_add(LayoutFlag::NewRow | LayoutFlag::FixedWidth, "Character set:");
    form.add(character_set, LayoutFlag::None);
  } else {
    // Kept for the code page of the font's character set, never shown.
    form.add(character_set, LayoutFlag::NotArranged);
  }
  // In pick mode copy_text, copy_button and insert_button all stay null, which is what turns off
  // copying and inserting elsewhere.
  if (!options_.has(CharacterMapOption::Pick)) {
    form.text_add(LayoutFlag::NewRow | LayoutFlag::FixedWidth, "Copy text:");
    copy_text = form.editbox_add_wide(LayoutFlag::None);
    copy_text->balloon_help_set("Copy Text",
                                "The text in this editbox will be copied to the clipboard when you click the 'Copy' "
                                "button.",
                                nullptr);
    copy_button = form.button_add(LayoutFlag::FixedWidth, "Copy");
    copy_button->commands.main = kCommandCharmapCopy;
    copy_button->balloon_help_set("Copy", "Copy these characters to the clipboard and close the character map.",
                                  nullptr);
    // Without a target no Insert button is made; a target set after this point would not bring
    // one.
    if (target_) {
      insert_button = form.button_add(LayoutFlag::FixedWidth, "Insert");
      insert_button->commands.main = kCommandCharmapInsert;
      insert_button->balloon_help_set("", "Close the character map and insert these characters into the editbox.",
                                      nullptr);
    }
  }
  // The buttons in a grid of their own: 7 rows of 32 equal cells that
  // fill the rest of the window.
  button_grid = new CharacterButtonGrid();
  form.add(button_grid, LayoutFlag::NewRow | LayoutFlag::FillsRowHeight);
  // The grid owns the buttons; this array only borrows them, with index i standing for code 32 +
  // i.
  for (int32_t i = 0; i < kCharmapButtons; ++i) characters[i] = button_grid->button(i);
}

// Keeps only an editbox that can take text and drops any other to null. The pointer is not owned,
// so the editbox has to outlive the run of the window.
void CharacterMap::target_set(Editbox* editbox) {
  target_ = editbox && !editbox->is_read_only() && editbox->is_enabled() ? editbox : nullptr;
}

// The steps depend on their order: options, controls, window, stored settings, then the caller's
// font and character set. False means that there is no window to run.
bool CharacterMap::open(WindowBase* owner_window, FlagWord<CharacterMapOption> options, int32_t start,
                        const String& face) {
  options_ = options;
  start_ = start;
  owner_link_set(owner_window);
  controls_make();
  if (!hwnd() && !create(state_words().style.with(WindowStyle::KeepSize))) return false;
  // The settings read (the code page remembered, the position) and the
  // window shown before the choices below refill the buttons; without a
  // position of its own the window takes its preferred client size.
  display();
  // Showing the window can also end it, so nothing below may touch the controls until this has
  // passed.
  if (!WindowBase::is_alive(this) || !hwnd()) return false;
  if (!window_placement().position_restored) client_size_set(client_size_preferred());
  if (font_face) {
    String chosen = face;
    // An empty face asks for the font the controls use; a face that is not in the list falls back
    // to the first entry.
    if (chosen.is_empty()) control_font_face_get(&chosen);
    if (!font_face->entry_select_by_text(chosen.c_str())) font_face->entry_select(0);
  }
  // Comes last because it refills the buttons, by now with the font and the code page settled.
  charset_select(target_ ? target_->charset_get() : kCharsetDefault);
  bring_to_front();
  return true;
}

// An unknown character set leaves an existing selection alone; only an empty selection is replaced
// by the default. The buttons are refilled in either case.
void CharacterMap::charset_select(int32_t charset) {
  const int32_t index = character_set->list.index_of_data(charset);
  if (index >= 0) {
    character_set->entry_select(index);
  } else if (character_set->entry_focused() < 0) {
    character_set->entry_select(character_set->list.index_of_data(kCharsetDefault));
  }
  buttons_fill();
}

// Static, so it reads the ini file directly. The section and key must stay the same as
// settings_section and the "ClientWidth" written by own_settings_exchange. A stored 50 is replaced
// by half the work area, 960 on one 1920 wide, while 51 is used as it is.
Size CharacterMap::client_size_preferred() {
  int32_t width = ini_int_get("CharacterMap", "ClientWidth", 0, globals_ini_path_get());
  if (width <= kClientWidthLeast) {
    Rect area;
    primary_work_area_get(&area);
    width = area.width() / 2;
  }
  return Size(width, kClientHeightLines * control_font_pixel_height_get());
}

int32_t CharacterMap::balloon_charset() const {
  return character_set && character_set->entry_focused() >= 0 ? character_set->value() : kCharsetDefault;
}

// Handles character buttons only; other controls, disabled balloons and a closing window go to the
// base class.
bool CharacterMap::host_balloon_pending(Control* control, Point point) {
  const int32_t index = character_index_of(control);
  if (index < 0 || window_switches().balloon_help_disabled || is_closing() || !hwnd()) {
    return ToolDialog::host_balloon_pending(control, point);
  }
  // A balloon already shown or waiting for this same button is left alone, so that further calls
  // do not start it over.
  if (balloon_control_get() == control && balloon_requester_get() == this &&
      (balloon_is_shown() || balloon_timer_running())) {
    return true;
  }
  // The enlarged character of the balloon's title is drawn in the chosen
  // character set, as the button draws it.
  BalloonRequest request;
  request.text = control->balloon().text;
  request.title = control->balloon().title;
  request.charset = balloon_charset();
  request.window = this;
  request.control = control;
  // The request's anchor is in this window's client coordinates, hence the conversion from screen
  // coordinates.
  Rect anchor = control->screen_rect_get();
  rect_screen_to_client(anchor);
  request.anchor = anchor;
  return balloon_help_show(request);
}

// Later sources override earlier ones: the character set first, then the code page row or, only
// when there is no such row, the caller's page. A row with nothing selected leaves the character
// set's page in force. The result is passed through charmap_code_page_effective, so a Unicode page
// is never answered.
int32_t CharacterMap::code_page_current() const {
  int32_t page = 0;
  if (options_.has(CharacterMapOption::CharsetRow) || options_.has(CharacterMapOption::CodePageFromFont)) {
    page = charset_code_page_get(character_set->value());
    if (page < 0) page = 0;
  }
  if (options_.has(CharacterMapOption::CodePageRow) && code_page) {
    const int32_t focused = code_page->entry_focused();
    if (focused >= 0 && focused < static_cast<int32_t>(code_page->list.entries.size())) {
      page = code_page->list.entries[static_cast<size_t>(focused)].data;
    }
  } else if (options_.has(CharacterMapOption::GivenCodePage)) {
    page = given_code_page;
  }
  return charmap_code_page_effective(page);
}

void CharacterMap::buttons_fill() {
  const int32_t page = code_page_current();
  String face;
  if (font_face) font_face->text_get(face);
  // charmap_cells returns exactly kCharmapButtons cells for any page, which is what makes the
  // unchecked index below valid.
  const std::vector<CharmapCell> cells = charmap_cells(page);
  for (int32_t i = 0; i < kCharmapButtons; ++i) {
    ButtonControl* button = characters[i];
    if (!button) continue;
    const CharmapCell& cell = cells[static_cast<size_t>(i)];
    button->text_set_wide(cell.text.c_str());
    // The tip holds only ASCII digits and letters, so widening it byte by byte is enough.
    const std::u16string tip(cell.tooltip.begin(), cell.tooltip.end());
    button->balloon_help_set_wide(cell.text.c_str(), tip.c_str(), nullptr);
    button->font_choice_edit().face = face;
  }
  // One character each: the buttons keep their places.
  if (hwnd()) invalidate();
}

// In pick mode the code is stored before the close, because run answers result_ once the loop
// ends. Otherwise the character is converted with the page shown now, so copy text gathered under
// an earlier page keeps its characters.
void CharacterMap::character_click(int32_t code) {
  if (options_.has(CharacterMapOption::Pick)) {
    result_ = code;
    close(CloseFlag::None);
    return;
  }
  if (!copy_text) return;
  const CharmapCell cell = charmap_cell(code_page_current(), code);
  String wide;
  wide.assign_wide(cell.text.c_str(), static_cast<int>(cell.text.size()));
  copy_text->text_insert(std::move(wide), InsertFlag::Wide, InsertSelect::CaretAfter);
  // The copy text may just have become non-empty, which enables Copy and Insert.
  control_dependencies_apply();
}

// Compares addresses only, so a null or foreign control gives -1.
int32_t CharacterMap::character_index_of(const Control* control) const {
  for (int32_t i = 0; i < kCharmapButtons; ++i) {
    if (control && characters[i] == control) return i;
  }
  return -1;
}

int32_t CharacterMap::focused_button() const { return character_index_of(focused_control()); }

// Copy needs some text; Insert also needs a target that is still writable, asked again here since
// it may have changed after target_set.
void CharacterMap::control_dependencies_apply() {
  ToolDialog::control_dependencies_apply();
  String text;
  if (copy_text) copy_text->text_get_wide(text);
  const bool any = text.length_wide() > 0;
  if (copy_button) copy_button->enable(any);
  if (insert_button) insert_button->enable(any && target_ && !target_->is_read_only());
}

void CharacterMap::selection_change_ends(Control* control, int32_t reason) {
  ToolDialog::selection_change_ends(control, reason);
  if (control == font_face || control == code_page || control == character_set) buttons_fill();
}

// Character codes are taken first. Copy and Insert do nothing on empty text and leave the window
// open; otherwise they act first and close afterwards.
void CharacterMap::command(int id) {
  if (charmap_is_character_command(id)) {
    character_click(id);
    return;
  }
  String text;
  switch (id) {
    case kCommandCharmapCopy:
      if (!copy_text) return;
      copy_text->text_get_wide(text);
      if (text.length_wide() == 0) return;
      clipboard_unicode_text_set(text, 0);
      close(CloseFlag::None);
      return;
    case kCommandCharmapInsert:
      if (!copy_text || !target_ || target_->is_read_only()) return;
      copy_text->text_get_wide(text);
      if (text.length_wide() == 0) return;
      target_->text_insert(std::move(text), InsertFlag::Wide, InsertSelect::CaretAfter);
      close(CloseFlag::None);
      return;
    default:
      break;
  }
  ToolDialog::command(id);
}

// Commands coming from a control are led into command, so that both routes act alike. True tells
// the caller that the id was used up.
bool CharacterMap::control_command(Control* source, int32_t id) {
  if (charmap_is_character_command(id) || id == kCommandCharmapCopy || id == kCommandCharmapInsert) {
    command(id);
    return true;
  }
  return ToolDialog::control_command(source, id);
}

// Moves the focus between character buttons with the arrow keys. With Ctrl or Alt held, or with
// the focus elsewhere, the key goes to the base class.
bool CharacterMap::control_key_route(const KeyEvent& event) {
  const int32_t at = focused_button();
  if (at >= 0 && !event.modifiers.has(KeyModifier::Ctrl) && !event.modifiers.has(KeyModifier::Alt)) {
    const int32_t next = charmap_button_move(at, event.key);
    // An unchanged index means that the key was no arrow, so it must still reach the base class.
    if (next != at) {
      characters[next]->focus_request();
      return true;
    }
  }
  return ToolDialog::control_key_route(event);
}

// Serves both directions: store.writing saves, otherwise it loads. The width is only written here,
// as client_size_preferred does the reading.
void CharacterMap::own_settings_exchange(VarStore& store) {
  if (store.writing) {
    // The width the user left the window at is the next one's.
    int32_t width = client_size_get().width;
    store.int_exchange("ClientWidth", &width);
  }
  if (options_.has(CharacterMapOption::RememberCodePage) && code_page) {
    int32_t page = 0;
    if (store.writing) {
      const int32_t focused = code_page->entry_focused();
      if (focused >= 0) page = code_page->list.entries[static_cast<size_t>(focused)].data;
      // The page number is stored rather than the list index, because the list depends on the code
      // pages valid on the system.
      store.int_exchange("CodePage", &page);
    } else if (store.int_exchange("CodePage", &page)) {
      const int32_t index = code_page->list.index_of_data(page);
      // A stored page that is no longer listed keeps the current entry.
      if (index >= 0) code_page->entry_select(index);
    }
  }
  // Needed even when no code page was read, since this gives the buttons their first texts while
  // the window is being shown.
  if (!store.writing) buttons_fill();
}

void CharacterMap::before_loop() {
  control_dependencies_apply();
  // The 0 that callers pass for no start character falls outside the range and leaves the focus
  // alone.
  if (start_ >= kCharmapFirstCode && start_ < kCharmapFirstCode + kCharmapButtons) {
    characters[start_ - kCharmapFirstCode]->focus_request();
  }
  if (g_character_map_hook) g_character_map_hook(*this);
  // Without a display nobody could close the window, so it is cancelled here. The hook may already
  // have closed it, hence the checks first.
  if (window_system_is_headless() && WindowBase::is_alive(this) && hwnd() && !is_closing()) command(kCommandCancel);
}

// Blocks until the window closes. The answer stays 0 unless a click in pick mode set it.
int32_t CharacterMap::run() {
  modal_loop();
  return result_;
}

int32_t character_map_run(WindowBase* owner, int32_t start, FlagWord<CharacterMapOption> options, String* face,
                          Editbox* target) {
  CharacterMap map;
  map.target_set(target);
  if (!map.open(owner, options, start, face ? *face : String())) return 0;
  const int32_t result = map.run();
  // The face is written back however the window was closed, but not when open failed.
  if (face && map.font_face) map.font_face->text_get(*face);
  return result;
}

bool character_map_tool_open(WindowBase* owner, int command) {
  character_map_run(owner, 0,
                    CharacterMapOption::FontFaceRow | CharacterMapOption::CodePageRow |
                        CharacterMapOption::RememberCodePage,
                    nullptr);
  return true;
}

// Hands back the old hook so that the caller can restore it afterwards.
CharacterMapHook character_map_hook_set(CharacterMapHook hook) {
  CharacterMapHook previous = g_character_map_hook;
  g_character_map_hook = hook;
  return previous;
}

// The chosen text is emptied and stays so, because the maps insert into the editbox themselves. A
// control that is not an editbox gives a null target, and the 8-bit map then opens without Insert.
bool character_map_for_control(Control* control, const CharacterMapRequest& request, String& chosen) {
  chosen.free();
  auto* editbox = dynamic_cast<Editbox*>(control);
  WindowBase* owner = control && control->window() ? control->window()->dialog_owner() : nullptr;
  if (request.unicode) {
    unicode_character_map_run(owner, static_cast<uint32_t>(request.start), editbox);
    return true;
  }
  CharacterMap map;
  map.target_set(editbox);
  // A start outside 32 to 255 becomes 0, which before_loop takes as no start character.
  const int32_t start = request.start >= kCharmapFirstCode && request.start < 256 ? request.start : 0;
  if (!map.open(owner, CharacterMapOption::CodePageFromFont, start, String())) return false;
  map.run();
  return true;
}
