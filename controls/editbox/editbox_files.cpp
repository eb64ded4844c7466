// Editbox: the text as a whole in and out: saving to a file, pasting the
// clipboard with its filtering, copying and cutting, clearing, the quick
// text, and password fields, whose text never leaves the editbox.
#include <vector>

#include "controls/editbox/edit_units.h"
#include "controls/editbox/tw_editbox.h"
#include "controls/host/tw_control_host.h"
#include "controls/messages/tw_message_window.h"
#include "controls/services/tw_control_services.h"
#include "core/tw_codepage_convert.h"
#include "draw/tw_picture_globals.h"
#include "storage/tw_config.h"
#include "storage/tw_file.h"
#include "system/tw_known_folders.h"
#include "system/tw_message_pump.h"
#include "storage/tw_settings.h"
#include "storage/tw_settings_index.h"
#include "system/tw_sound.h"
#include "window/tw_error_box.h"
#include "window/tw_message_box_hook.h"
#include "window/tw_window.h"

namespace {

// Moves text between an editbox and the outside: files, the clipboard and the quick text chooser.
// Incoming text is converted to a width the editbox takes and ends in text_insert or, when a file
// replaces the contents, in an undoable setter. Outgoing text leaves with its line breaks as CR
// LF. Saving, copying and cutting test copy_forbidden, which password_set turns on, before they
// read the text. Several paths hold a ControlRef across a dialog or a message pump and stop once
// the control has gone.
constexpr char kFilesSection[] = "Editbox";
constexpr char kFilesSavePathKey[] = "SaveAsFilepath";
constexpr char kFilesSaveTitle[] = "Save To File";
constexpr char kFilesOpenPathKey[] = "OpenFromFilepath";
constexpr int32_t kFilesPasswordLimit = 1024;

// Null while the control is in no window. The two menu-style operations then give up at once, and
// file_load fails without its message.
WindowBase* files_owner(Control* control) { return control->window() ? control->window()->dialog_owner() : nullptr; }

// Every line break (CR, LF, CR LF, LF CR) as CR LF.
void files_crlf(String& units, bool wide) { wide ? units.normalize_crlf_wide() : units.normalize_crlf(); }

}  // namespace

// ---- Saving ----

bool Editbox::save_command() {
  WindowBase* owner = files_owner(this);
  if (!owner) return false;
  // A password field's text does not leave it, not even into a file.
  if (copy_forbidden) {
    system_sound_hand_play();
    return false;
  }
  String path;
  // The folder used last time is the starting point. On first use it is the documents folder,
  // where the trailing backslash leaves the file name empty.
  if (!global_path_get(kFilesSection, kFilesSavePathKey, &path) || path.is_empty()) {
    documents_folder_get_w(&path);
    path.append_wide(u"\\");
  }
  String title, filters;
  title.assign_wide(u"Save Editbox Contents");
  filters = file_filter;
  // path goes in as the suggestion and comes back as the choice. A cancelled pick and an empty
  // path both end here, before the remembered path is overwritten.
  if (control_services().file_save_pick(owner, title, filters, path) != ServiceResult::Done || path.is_empty()) {
    return false;
  }
  global_path_set(kFilesSection, kFilesSavePathKey, path);
  FlagWord<SaveFlag> flags;
  // The question comes up only when the answer matters: without a selection, or with everything
  // selected, both choices would write the same text.
  if (selection_exists() && !selection_is_whole_text()) {
    // "Save selection", "Save all", or "Cancel" (also when closed).
    const std::vector<String> buttons = {String("Save selection"), String("Save all"), String("Cancel")};
    ControlRef self(this);
    const int answer =
        message_box_buttons_show("Do you wish to save the current selection or the entire editbox contents?",
                                 kFilesSaveTitle, buttons, MessageFlag::Notice | MessageFlag::IconQuestion, owner,
                                 &g_picture_save);
    // The answer is the button's index: 0 narrows the save to the selection, 1 leaves the flags
    // empty and saves all, 2 or a negative value stops.
    if (!self.alive() || answer < 0 || answer > 1) return false;
    if (answer == 0) flags.add(SaveFlag::SelectionOnly);
  }
  return save_to_file(path.w_str(), flags);
}

bool Editbox::save_text_get(const char16_t* path, FlagWord<SaveFlag> flags, String* out) {
  if (flags.has(SaveFlag::SelectionOnly)) {
    selected_text_get(*out);
  } else {
    *out = text;
  }
  message_queue_pump_without_input();
  // An 8-bit text is written in its own bytes without a mark, and the file being replaced is not
  // looked at.
  if (!is_wide()) {
    files_crlf(*out, false);
    return false;
  }
  // The byte-order mark of the file being replaced decides the encoding; a
  // new file is UTF-16 little-endian.
  String existing;
  // Zeros stand for bytes the old file does not have, so a missing, unreadable or very short file
  // matches no mark. A file holding just EF BB leaves mark[2] at 0 and is not taken for UTF-8.
  unsigned char mark[3] = {0, 0, 0};
  if (path && file_load_w(path, &existing) == kFileSuccess) {
    for (int i = 0; i < 3 && i < existing.length; ++i) mark[i] = static_cast<unsigned char>(existing.data[i]);
  }
  // Must come before the byte swap and the UTF-8 conversion, since the breaks are searched for as
  // UTF-16 units in memory order.
  files_crlf(*out, true);
  if (mark[0] == 0xFE && mark[1] == 0xFF) {
    // Swaps the two bytes of each unit: 'A', held as 41 00, becomes 00 41. The mark is inserted
    // afterwards because it is already in its final order.
    for (int i = 0; i + 1 < out->length; i += 2) std::swap(out->data[i], out->data[i + 1]);
    out->insert_string(String("\xFE\xFF", 2), 0);
  } else if (mark[0] == 0xEF && mark[1] == 0xBB && mark[2] == 0xBF) {
    String utf8;
    // 65001 is the UTF-8 code page: 'é', held as E9 00, becomes C3 A9. The mark goes in front once
    // the conversion is done.
    wide_string_to_multibyte(*out, &utf8, 65001, nullptr, 0);
    utf8.insert_string(String("\xEF\xBB\xBF", 3), 0);
    out->take(utf8);
  } else {
    // The units are already little-endian, so they need only the mark. An old file without any
    // known mark ends here too.
    out->insert_string(String("\xFF\xFE", 2), 0);
  }
  return false;
}

bool Editbox::save_to_file(const char16_t* path, FlagWord<SaveFlag> flags) {
  // Tested again because a caller can bring its own path without going through save_command.
  if (copy_forbidden) return false;
  // Each way out below ends the wait cursor once, and does so before a message box opens.
  wait_cursor_begin();
  String bytes;
  ControlRef self(this);
  bool handled = save_text_get(path, flags, &bytes);
  // save_text_get pumps messages, so the control may be gone by now; members must not be touched
  // before this test.
  if (handled || !self.alive()) {
    wait_cursor_end();
    return handled;
  }
  FileResult result = file_save_string_w(path, bytes);
  wait_cursor_end();
  WindowBase* owner = files_owner(this);
  if (result != kFileSuccess) {
    String message = String::init_format("The file could not be written.\r\n\r\n%s", file_result_text(result));
    error_box_show(owner, nullptr, message.c_str(), kFilesSaveTitle);
    return false;
  }
  // Quiet drops only this success message; a failed write is reported above either way.
  if (!flags.has(SaveFlag::Quiet) && owner) {
    owner->message_box("The contents of the editbox were saved to the file successfully.", kFilesSaveTitle, MessageFlag::None);
  }
  // The control may have gone while the message was open. The file is written all the same, so the
  // answer stays true.
  if (self.alive()) after_save(path);
  return true;
}

// ---- Pasting ----

bool Editbox::text_beyond_code_page(const String& wide, int code_page) {
  // A round trip: the text fits the code page if narrowing and widening it gives back the same
  // units. With code page 1252 'é' survives, while a Cyrillic letter comes back changed. A
  // conversion that fails in either direction counts as not fitting.
  String narrow, back;
  if (!wide_string_to_multibyte(wide, &narrow, code_page, "\x01", 0)) return true;
  if (!string_to_wide(narrow, &back, code_page)) return true;
  return !back.equals(wide);
}

bool Editbox::paste() {
  // The order decides who gets the clipboard: this hook first, then pasted files, then the hook
  // that sees the text, and last the filter for the editbox's width. A hook that returns true ends
  // the paste as done.
  if (paste_begin_hook()) return true;
  ControlHost* host = window();
  if (!host) return false;
  if (host->host_clipboard_has_files()) return files_pasted();
  String wide;
  if (!host->host_clipboard_text_get(wide)) return false;
  // The width changes only while the editbox is empty, so no existing text needs converting. The
  // veto stands last and is asked only when all the other conditions hold.
  if (!is_wide() && text_units() == 0 && edit_options2.has(EditOption2::UnicodeItem) &&
      text_beyond_code_page(wide, code_page_get()) && !edit_width_veto(TextWidth::Wide)) {
    // An empty 8-bit editbox that offers Unicode becomes UTF-16 for a
    // text it could not hold.
    text_replace_whole(String(), TextWidth::Wide);
  }
  // A leading U+FEFF is a byte-order mark, not text. length counts bytes here, so 2 means at least
  // one unit.
  if (wide.length >= 2 && wide.w_str()[0] == 0xFEFF) wide.remove_left_wide(1);
  if (paste_text_hook(wide)) return true;
  // Asked only now, because the step above may have turned an 8-bit editbox into a wide one.
  if (is_wide()) return paste_text_wide(std::move(wide));
  String narrow;
  if (!wide_string_to_multibyte(wide, &narrow, code_page_get(), "?", 0)) {
    // The low bytes, when the code page cannot be used.
    for (int i = 0; i < wide.length_wide(); ++i) narrow.append_char(static_cast<char>(wide.w_str()[i] & 0xFF));
  }
  return paste_text(std::move(narrow));
}

bool Editbox::paste_text(String narrow) {
  if (edit_options2.has(EditOption2::PasteTrimmed)) {
    narrow.trim_left_chars(" \t");
    narrow.trim_right_chars(" \t");
  }
  // Runs before the filter, so control characters that the adjustment leaves or adds are dropped
  // as well.
  paste_adjust(narrow);
  String kept;
  kept.reserve(narrow.length);
  for (int i = 0; i < narrow.length; ++i) {
    // Without the unsigned cast, bytes above 127 would be negative where char is signed, and the
    // test for 32 would drop accented letters.
    auto c = static_cast<unsigned char>(narrow.data[i]);
    if (c >= 32 || c == '\t' || c == '\n' || c == '\r') kept.append_char(static_cast<char>(c));
  }
  // Stops before select_all, so a paste of nothing but control characters, or a vetoed one, leaves
  // the selection as it was.
  if (kept.is_empty() || paste_veto(kept)) return false;
  if (replace_on_paste) select_all(true);
  return text_insert(std::move(kept), InsertFlag::None, InsertSelect::SelectIfSetting);
}

bool Editbox::paste_text_wide(String wide) {
  paste_adjust_wide(wide);
  String kept;
  kept.reserve(wide.length);
  for (int i = 0; i < wide.length_wide(); ++i) {
    char16_t c = wide.w_str()[i];
    // Drops the same units as the 8-bit filter: 0 to 8, 11, 12 and 14 to 31. Tab (9), LF (10) and
    // CR (13) stay.
    if ((c <= 8) || c == 11 || c == 12 || (c >= 14 && c <= 31)) continue;
    kept.append_wchar(c);
  }
  if (kept.is_empty() || paste_veto(kept)) return false;
  return text_insert(std::move(kept), InsertFlag::Wide, InsertSelect::SelectIfSetting);
}

// ---- Opening a file into the editbox ----

bool Editbox::open_from_file() {
  WindowBase* owner = files_owner(this);
  if (!owner || !is_shown() || is_read_only()) return false;
  String path;
  if (!global_path_get(kFilesSection, kFilesOpenPathKey, &path) || path.is_empty()) {
    documents_folder_get_w(&path);
    path.append_wide(u"\\");
  }
  String title;
  title.assign_wide(u"Open From File");
  ControlRef self(this);
  // A control that has gone while the picker was open is treated like a cancelled pick.
  if (control_services().file_open_pick(owner, title, file_filter, path) != ServiceResult::Done || path.is_empty() ||
      !self.alive()) {
    return false;
  }
  global_path_set(kFilesSection, kFilesOpenPathKey, path);
  bool replace = false;
  // A blank editbox, or one whose whole text is selected, takes the file
  // without a question (an insertion replaces the selection).
  if (!text_is_blank() && !selection_is_whole_text()) {
    String question;
    question.format_wide(u"Do you want to discard the editbox's current contents before inserting the file \"%s\"?",
                         path.w_str());
    // Below zero cancels, 1 discards the old contents, and any other answer inserts the file into
    // them.
    int answer = owner->yes_no_cancel_wide(question.w_str(), title.w_str());
    if (answer < 0 || !self.alive()) return false;
    replace = answer == 1;
  }
  return file_load(path.w_str(), replace ? FileLoadFlag::Replace : FileLoadFlag::None);
}

bool Editbox::file_load(const char16_t* path, FlagWord<FileLoadFlag> flags) {
  // The file is read and decoded in full before the text is touched, so a failure in either step
  // leaves the editbox unchanged.
  String bytes;
  FileResult result = file_load_w(path, &bytes);
  if (result != kFileSuccess) {
    if (!flags.has(FileLoadFlag::Quiet)) {
      if (WindowBase* owner = files_owner(this)) {
        String reason, message;
        file_result_text_w(&reason, result);
        message.format_wide(u"Failed to open file \"%s\":\r\n%s", path, reason.w_str());
        owner->message_box_wide(message.w_str(), u"Open From File");
      }
    }
    return false;
  }
  // The byte-order mark decides how the bytes read; without one they are
  // text in the control's code page.
  String units;
  // The file is converted to the editbox's present width; loading does not widen an 8-bit editbox
  // the way a paste into an empty one can.
  bool wide = is_wide();
  if (wide) {
    if (!bom_string_to_wide(bytes, &units, code_page_get())) return false;
  } else if (!any_text_to_code_page(bytes, &units, code_page_get(), "?", 0)) {
    return false;
  }
  if (flags.has(FileLoadFlag::Replace)) {
    // A replaced text is shown from its start with the caret at 0, whereas an inserted file leaves
    // the caret behind it.
    bool done = wide ? text_set_undoable_wide(units.w_str(), true) : text_set_undoable(units.c_str(), true);
    selection_cancel();
    caret_set(0, true);
    return done;
  }
  return text_insert(std::move(units), wide ? FlagWord<InsertFlag>(InsertFlag::Wide) : InsertFlag::None,
                     InsertSelect::CaretAfter);
}

// ---- Copying and cutting ----

bool Editbox::copy(FlagWord<CopyFlag> flags) {
  // Collects UTF-16 in wide from the selection, the caret's line or the whole text, deletes the
  // source if this is a cut, and sets the clipboard last.
  if (copy_forbidden || !window()) return false;
  String wide;
  bool whole = flags.has(CopyFlag::WholeText);
  if (!whole) {
    const bool selected = selection_exists() && !selection_empty();
    bool line_mode = false;
    if (!selected) {
      // With any of these flags the caller has already decided, and the user's setting is not
      // consulted. Only CurrentLine then selects the line.
      if (flags.has(CopyFlag::OnlySelection) || flags.has(CopyFlag::NoFallback) || flags.has(CopyFlag::Cut) ||
          flags.has(CopyFlag::CurrentLine)) {
        line_mode = flags.has(CopyFlag::CurrentLine);
      } else {
        // Ctrl+C with nothing selected: the setting says what it copies.
        int32_t unselected = setting_int_get(kSettingUnselectedCtrlC);
        // 2 copies the caret's line and 1 the whole text; any other value leaves the clipboard
        // alone.
        if (unselected == 2) {
          line_mode = true;
        } else if (unselected == 1) {
          whole = true;
        } else {
          return false;
        }
      }
      if (flags.has(CopyFlag::OnlySelection) && !whole) return false;
    }
    int32_t line_first = 0, line_end = 0;
    if (!whole) {
      if (line_mode) {
        // The caret's line of the text (not a wrapped row) and a CR LF.
        line_first = caret;
        while (line_first > 0 && !edit_units::is_break(unit_at(line_first - 1))) --line_first;
        line_end = caret;
        while (line_end < text_units() && !edit_units::is_break(unit_at(line_end))) ++line_end;
        units_to_wide(line_first, line_end, wide);
        // Added on the last line too, where the text has no break, so the copy pastes as a full
        // line.
        wide.append_wide(u"\r\n");
        // Takes the line's own break into the range that a cut deletes.
        if (line_end < text_units()) line_end = char_next(line_end);
      } else {
        selected_text_get_wide(wide);
      }
      // An empty result falls back to the whole text unless NoFallback is given. As whole is then
      // set, a cut that gets here copies everything and deletes nothing.
      if (wide.length == 0 && !flags.has(CopyFlag::NoFallback)) whole = true;
    }
    if (!whole && wide.length > 0 && flags.has(CopyFlag::Cut) && edit_rules().writable) {
      if (line_mode) {
        // range_delete takes the last unit inclusively: a line from 3 up to 6 deletes units 3 to
        // 5. An empty last line has nothing to delete.
        if (line_end > line_first) range_delete(line_first, line_end - 1, true);
      } else {
        selection_delete();
      }
    }
  }
  if (whole) units_to_wide(0, text_units(), wide);
  // Nothing to copy keeps the clipboard's old contents, unless EmptyToo asks for an empty text to
  // be set.
  if (wide.length == 0 && !flags.has(CopyFlag::EmptyToo)) return false;
  // Every line break as CR LF.
  String normalised;
  const char16_t* p = wide.w_str();
  for (int32_t i = 0, n = wide.length_wide(); i < n; ++i) {
    char16_t c = p[i];
    if (c == u'\r' || c == u'\n') {
      // Two different break units in a row are one break, two equal ones are two: LF CR gives one
      // CR LF, LF LF gives two.
      if (i + 1 < n && (p[i + 1] == u'\r' || p[i + 1] == u'\n') && p[i + 1] != c) ++i;
      normalised.append_wide(u"\r\n");
    } else {
      normalised.append_wide(&c, 1);
    }
  }
  return window()->host_clipboard_text_set(normalised);
}

bool Editbox::cut() {
  if (copy_forbidden || !edit_rules().writable) return false;
  // In a multi-line editbox a cut with nothing selected takes the caret's line.
  return copy(is_multi_line() ? CopyFlag::Cut | CopyFlag::CurrentLine : FlagWord<CopyFlag>(CopyFlag::Cut));
}

bool Editbox::copy_to_clipboard() { return copy(CopyFlag::None); }

bool Editbox::cut_to_clipboard() { return cut(); }

bool Editbox::text_copy() {
  if (copy_forbidden) return false;
  return Control::text_copy();
}

// ---- Clearing, quick text ----

void Editbox::do_clear() {
  if (is_wide()) {
    text_reset_wide();
  } else {
    text_reset();
  }
  caret_home_after_text();
  // Comes last, so that no undo step can bring the cleared text back.
  undo_clear();
}

void Editbox::text_reset() { text_set(""); }

void Editbox::text_reset_wide() { text_set_wide(u""); }

void Editbox::quick_text_insert() {
  if (edit_options3.has(EditOption3::QuickTextOff) || !is_enabled() || is_read_only()) return;
  String wide;
  if (control_services().quick_text_choose(this, wide) != ServiceResult::Done || wide.is_empty()) return;
  text_insert(std::move(wide), InsertFlag::Wide, InsertSelect::CaretAfter);
}

// ---- Password fields ----

void Editbox::password_set() {
  // This flag closes saving, copying and cutting. The options below are added to those already
  // set, and key_down tests several of them before it runs a command.
  copy_forbidden = true;
  value_encrypted_set(true);
  length_limit = kFilesPasswordLimit;
  fixed_pitch_set(true);
  edit_options.add(EditOption::NoFixedPitchChoice | EditOption::NoCaseConversion | EditOption::NoCharacterMap |
                   EditOption::NoEncodingConversion);
  edit_options2.add(EditOption2::NoStatistics | EditOption2::NoCalculator | EditOption2::MacroManagerOff |
                    EditOption2::NoIntegerSteps | EditOption2::NoSpeech | EditOption2::NoSpellCheck);
  text_box.password = true;
  invalidate();
}
