// The window in which the spell check shows a misspelled word: the word
// (which the user may edit) with Change and Lookup, the suggestions, and
// Ignore, Ignore All, Add and Stop. While auto-position is on it stands
// beside the word it shows, at the size the user left it; otherwise it
// comes back where the user left it. Both the choice and the place are kept
// in the user's settings.
#include <algorithm>

#include "controls/button/tw_button.h"
#include "controls/button/tw_feature_button.h"
#include "controls/editbox/tw_editbox.h"
#include "controls/forms/tw_tool_dialogs.h"
#include "controls/list/tw_listbox.h"
#include "controls/services/tw_control_services.h"
#include "core/tw_codec.h"
#include "draw/tw_picture_globals.h"
#include "storage/tw_config.h"
#include "window/tw_menu.h"
#include "window/tw_window_flags.h"
#include "window/tw_window_maximize.h"

// Runs one question about one word: word_set() fills the controls, ask() runs the window and turns
// its exit code into a SpellAnswer, and word_get() then gives the text as the user left it. The
// answers double as command ids and exit codes, so buttons, the Enter key and a double click in
// the list all lead to command(). The member found keeps the word as it was given, and Change is
// enabled by comparing the edit box with it. ask() loads auto_position before the window runs,
// size_request_apply() acts on it, and closing() stores it.
void tool_dialog_before_wait(Dialog& dialog, int32_t headless_code);

namespace {

// The user's settings of the window: its size in pixels (used beside the
// word), whether it goes beside the word, and its position text (used
// otherwise).
constexpr char kSpellWindowSection[] = "SpellCheckWindow";
constexpr char kSpellWindowWidth[] = "Width";
constexpr char kSpellWindowHeight[] = "Height";
constexpr char kSpellWindowAutoPosition[] = "AutoPos";
constexpr char kSpellWindowPosition[] = "Position";
// A stored size is taken beside the word only above these (pixels).
constexpr int32_t kSpellWindowWidthLeast = 50;
constexpr int32_t kSpellWindowHeightLeast = 40;
// The list's events: a double click changes the word.
constexpr int32_t kSpellListDoubleClick = 4;

int32_t spell_code(SpellAnswer answer) { return static_cast<int32_t>(answer); }

// The answer's number becomes the button's main command, so a press needs no handler of its own
// beyond the range test in command().
ButtonControl* spell_button(FormBuilder& form, FlagWord<LayoutFlag> flags, const char* caption, SpellAnswer answer,
                            const char* balloon, Picture* picture) {
  ButtonControl* b = form.button_add_picture(flags, caption, picture);
  b->commands.main = spell_code(answer);
  b->balloon_help_set(nullptr, balloon, nullptr);
  return b;
}

}  // namespace

SpellCheckWindow::SpellCheckWindow() {
  title_set("Spell Check");
  icon_set(&g_picture_spell_check);
  help_set("tarnwick.kpxc", "spell checker");
  state_words().flags2 |= kState2EscCloses;
  size_set(60.0, 18.0);
  buttons_return_command = true;

  word = form.editbox_add_wide(LayoutFlag::NewRow);
  word->label.assign_wide(u"Misspelled Word");
  word->edit_options.add(EditOption::LabelOnTop);
  word->balloon_help_set(nullptr,
                         "This is the misspelled word.  You may edit this word, and click the \"Change\" button to "
                         "apply the changes.",
                         nullptr);
  word->enter_command = spell_code(SpellAnswer::Change);
  change =
      word->feature_button_add("Change", spell_code(SpellAnswer::Change), "Replace the misspelled word with this word.",
                               FeatureOption::None, &g_picture_ok, "Enter");
  lookup = word->feature_button_add("", spell_code(SpellAnswer::Lookup), "Lookup the word in a dictionary.",
                                    FeatureOption::NeedsContent, &g_picture_dictionary, nullptr);

  form.text_add(LayoutFlag::NewRow, "Suggestions");
  suggestions = form.listbox_add(LayoutFlag::NewRow);
  suggestions->rows_visible = 8;
  suggestions->balloon_help_set(nullptr, "These words are similar to the misspelled word.", nullptr);

  ignore = spell_button(form, LayoutFlag::NewRow, "Ignore", SpellAnswer::Ignore,
                        "Skip past this word.  If the word is encountered again, it will again be treated as a "
                        "misspelled word.",
                        &g_picture_continue);
  ignore_all = spell_button(form, LayoutFlag::None, "Ignore All", SpellAnswer::IgnoreAll,
                            "Ignore this word for the rest of the spell check.", &g_picture_resume);
  add = spell_button(form, LayoutFlag::None, "Add", SpellAnswer::Add, "Add the word to the spell-checking dictionary.",
                     &g_picture_dictionary);
  stop = spell_button(form, LayoutFlag::None, "Stop", SpellAnswer::Stop, "Stop the spell check.", &g_picture_stop);
  form.focus_control = word;
}

// Sets found and the edit box to the same text, so Change starts disabled until the text differs.
// Empty strings are passed as u"" instead of through w_str().
void SpellCheckWindow::word_set(const String& wide_word, const std::vector<String>& wide_suggestions) {
  found = wide_word;
  word->text_set_wide(wide_word.length ? wide_word.w_str() : u"");
  suggestions->clear();
  for (const String& s : wide_suggestions)
    suggestions->entry_add_wide(s.length ? s.w_str() : u"", 0, nullptr, ListAddFlag::None);
  control_dependencies_apply();
}

String SpellCheckWindow::word_get() const {
  String wide;
  word->text_get_wide(wide);
  return wide;
}

// An exit code outside Add to Stop, such as one from a window that was cancelled, counts as Stop,
// so the caller always gets a valid answer. This relies on Add and Stop being the lowest and
// highest of the answers that end the window.
SpellAnswer SpellCheckWindow::ask(WindowBase* owner) {
  auto_position = global_bool_get(kSpellWindowSection, kSpellWindowAutoPosition, false);
  int32_t code = run(owner, "Spell Check");
  if (code >= spell_code(SpellAnswer::Add) && code <= spell_code(SpellAnswer::Stop))
    return static_cast<SpellAnswer>(code);
  return SpellAnswer::Stop;
}

void SpellCheckWindow::control_dependencies_apply() {
  Dialog::control_dependencies_apply();
  // The base class call above and the key handling can come when the window or the button is no
  // longer alive, so both are tested before use.
  if (WindowBase::is_alive(this) && Control::is_alive(change)) change->enable(!word_get().equals(found));
}

// Any event from the suggestions copies the focused entry into the edit box; an entry without text
// leaves the word as it is.
bool SpellCheckWindow::list_event_query(Control* control, int32_t event) {
  if (control != suggestions) return false;
  String chosen = suggestions->display_text_get(suggestions->focus_get());
  if (chosen.length) word->text_set_wide(chosen.w_str());
  // The word is already copied, so Change returns the suggestion. command() closes the window,
  // hence the return before the button states are touched.
  if (event == kSpellListDoubleClick) {
    command(spell_code(SpellAnswer::Change));
    return false;
  }
  control_dependencies_apply();
  return false;
}

bool SpellCheckWindow::key(int32_t key_code, int32_t flags) {
  bool taken = Dialog::key(key_code, flags);
  // The base class handles the key first, so the comparison sees the new text. That key may also
  // have ended the window, hence the test.
  if (WindowBase::is_alive(this)) control_dependencies_apply();
  return taken;
}

// Answers from Add to Stop end the window, with the exit code set before close() so that ask() can
// read it. Lookup is tested afterwards and must lie outside that range, or it would close the
// window instead of opening the dictionary.
void SpellCheckWindow::command(int id) {
  if (id >= spell_code(SpellAnswer::Add) && id <= spell_code(SpellAnswer::Stop)) {
    window_identity().exit_code = id;
    close(CloseFlag::None);
    return;
  }
  if (id == spell_code(SpellAnswer::Lookup)) {
    String address(kDictionaryAddress);
    String encoded = word_get();
    url_encode_component_wide(&encoded, 0);
    address.append_string(encoded);
    control_services().url_open(this, address.c_str(), u"Dictionary Lookup");
    return;
  }
  Dialog::command(id);
}

void SpellCheckWindow::control_menu_extend(Control* control, Menu& menu) {
  // The item is tied to the address of auto_position and has no command id, so command() has no
  // case for it.
  menu.option_add_with_data("Auto-position", command_value(CommandId::None), &auto_position, MenuOptionFlag::CheckItem);
}

void SpellCheckWindow::size_request_apply() {
  Dialog::size_request_apply();
  Rect frame;
  if (!hwnd() || !frame_rect_get(&frame)) return;
  if (!auto_position || placement.is_empty()) {
    // Where the user left it; without a stored place, the default.
    String position;
    if (global_string_get(kSpellWindowSection, kSpellWindowPosition, &position) && !position.is_empty()) {
      position_text_apply(position.c_str());
    }
    return;
  }
  int32_t width = global_int_get(kSpellWindowSection, kSpellWindowWidth, 0);
  int32_t height = global_int_get(kSpellWindowSection, kSpellWindowHeight, 0);
  // Both sizes must pass: 300 by 40 is refused because 40 is not above the least height. Missing
  // settings read as 0, which keeps the current size.
  if (width > kSpellWindowWidthLeast && height > kSpellWindowHeightLeast) {
    // The edges are inclusive, so a width of 300 from left 100 gives right 399.
    frame.right = frame.left + width - 1;
    frame.bottom = frame.top + height - 1;
  }
  Rect bounds = anchor_work_area_get(placement);
  Rect placed;
  popup_rect_place(&placed, bounds, placement, Size(frame.width(), frame.height()), 0);
  frame_rect_set(placed, 0);
}

// The size is stored in both modes, but the position only when auto-position is off, so a spot
// beside a word never replaces the place the user chose. The rectangle is read before the base
// class closes, and a hidden window leaves the stored size and position alone.
void SpellCheckWindow::closing() {
  global_bool_set(kSpellWindowSection, kSpellWindowAutoPosition, auto_position);
  Rect frame;
  if (hwnd() && IsWindowVisible(hwnd()) && window_rect_get(&frame)) {
    global_int_set(kSpellWindowSection, kSpellWindowWidth, frame.width());
    global_int_set(kSpellWindowSection, kSpellWindowHeight, frame.height());
    if (!auto_position) {
      global_string_set(kSpellWindowSection, kSpellWindowPosition, position_text_or_saved_get().c_str());
    }
  }
  Dialog::closing();
}

void SpellCheckWindow::before_loop() { tool_dialog_before_wait(*this, spell_code(SpellAnswer::Stop)); }
