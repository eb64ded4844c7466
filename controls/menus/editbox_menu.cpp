// The editbox family's context-menu items: the edit group, the "Editbox
// options" submenu, the tools and the more tools, from an editbox's facts.
#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "controls/control/tw_command_ids.h"
#include "controls/editbox/macros.h"
#include "controls/editbox/tw_editbox.h"
#include "controls/host/tw_control_host.h"
#include "controls/menus/tw_class_menus.h"
#include "window/tw_menu.h"

namespace {

int32_t editbox_menu_id(CommandId id) { return command_value(id); }

// The label may be a temporary joined together in the call, so the pointer passed on from c_str()
// holds only until the call ends. A tab in the label sets the shortcut text apart.
void editbox_menu_add(Menu& menu, const std::string& text, CommandId id) {
  menu.option_add(text.c_str(), editbox_menu_id(id));
}

// The mark is a snapshot of the fact at the time the menu is built. Unlike the combobox's "Sort
// list", the item is given no bound flag here, so switching the option is left to the command.
void editbox_menu_check_add(Menu& menu, const char* text, CommandId id, bool checked) {
  menu.option_add_with_data(text, editbox_menu_id(id), nullptr,
                            checked ? MenuOptionFlag::Checked : MenuOptionFlag::None);
}

// Takes a submenu that stayed empty out of the menu again.
void editbox_menu_drop_if_empty(Menu& menu, Menu* submenu) {
  // The null case is an ordinary one: with flat tools, editbox_menu_items_add has no tools submenu
  // and passes null.
  if (!submenu || submenu->count() > 0) return;
  // The item is found by the identity of its submenu, not by its label. The search runs from the
  // end because the callers have just appended it. The submenu pointer must not be used after the
  // removal, and no caller does.
  for (int i = menu.count() - 1; i >= 0; --i) {
    if (menu.at(i)->submenu == submenu) {
      menu.remove_at(i);
      return;
    }
  }
}

// The edit group, directly in the menu.
void editbox_menu_clipboard_items(Menu& menu, const EditboxMenuFacts& f) {
  // Changing the text needs both facts. The items below that only read the text test their own
  // conditions, so some of them remain in a read-only or a disabled editbox.
  bool usable = f.enabled && f.writable;
  if (f.has_text && !f.selection_started_empty) {
    // A password field's text never leaves it: no cut, no copy.
    if (f.copy_forbidden) {
    } else if (usable && f.selection) {
      // Both labels send the same command, and the wording only tells what it will act on. A
      // single-line editbox without a selection gets no cut item.
      editbox_menu_add(menu, "Cut\tCtrl+X", CommandId::Cut);
    } else if (usable && f.multi_line) {
      editbox_menu_add(menu, "Cut line\tCtrl+X", CommandId::Cut);
    }
    // Copying needs neither an enabled nor a writable editbox. With no selection in a focusable
    // editbox the label grows from "Copy" to "Copy all" and ends as "Copy all\tCtrl+C"; one that
    // cannot take the focus shows no shortcut.
    if (!f.copy_forbidden) {
      std::string text = "Copy";
      if (!f.selection) text += " all";
      if (f.focusable) text += "\tCtrl+C";
      editbox_menu_add(menu, text, CommandId::CopyText);
    }
  }
  if (usable) {
    if (f.paste_allowed && f.clipboard_has_text) editbox_menu_add(menu, "Paste\tCtrl+V", CommandId::Paste);
    if (f.has_text && !f.all_selected && !f.selection_blocked) {
      editbox_menu_add(menu, "Select &all\tCtrl+A", CommandId::SelectAll);
    }
    if (f.can_undo) editbox_menu_add(menu, "&Undo\tCtrl+Z", CommandId::Undo);
    if (f.can_redo) editbox_menu_add(menu, "&Redo\tCtrl+Y", CommandId::Redo);
  }
  // Offered only where the text is read-only; a writable editbox with a selection does not get
  // this item.
  if (!f.writable && f.enabled && f.selection) editbox_menu_add(menu, "Deselect", CommandId::Deselect);
  // Searching works on read-only text too, so only the replace item asks for writable. Continuing
  // needs a search text left from an earlier search.
  if (f.enabled && f.multi_line && f.has_text && f.search_items) {
    editbox_menu_add(menu, "&Search\tCtrl+F", CommandId::Search);
    if (f.writable) editbox_menu_add(menu, "Search and &replace\tCtrl+R", CommandId::SearchReplace);
    if (f.search_before) editbox_menu_add(menu, "&Continue search\tF3", CommandId::SearchContinue);
  }
  // The fact open_with_edit_items decides the place of this item: set, it stands here; clear,
  // editbox_menu_tools may add it. The two tests exclude each other, so it cannot appear twice.
  if (usable && f.multi_line && f.open_with_edit_items) editbox_menu_add(menu, "&Open from file", CommandId::OpenFromFile);
  // Mode 3 puts saving here as "Save as", while editbox_menu_tools handles modes 0 and 1 with the
  // same command. A mode of 2 matches neither place and gives no save item.
  if (f.save_mode == 3 && f.has_text) editbox_menu_add(menu, "Save as", CommandId::SaveToFile);
  if (f.hyperlink_here) editbox_menu_add(menu, "Visit hyperlink\tCtrl+H", CommandId::VisitHyperlink);
}

// Each item has its own condition, so nothing may be added at all, for instance in a read-only,
// single-line editbox without the pitch and Unicode choices. The caller then drops the submenu.
void editbox_menu_options_items(Menu& submenu, const EditboxMenuFacts& f) {
  if (f.fixed_pitch_choice) editbox_menu_check_add(submenu, "Fixed-pitch", CommandId::FixedPitchSwitch, f.fixed_pitch_on);
  if (f.writable && !f.always_overtype) {
    editbox_menu_check_add(submenu, "Insert mode\tInsert", CommandId::InsertMode, f.insert_mode_on);
  }
  if (f.multi_line && f.word_wrap_allowed) editbox_menu_check_add(submenu, "Word wrap", CommandId::WordWrap, f.word_wrap_on);
  if (f.unicode_choice) editbox_menu_check_add(submenu, "Unicode", CommandId::UnicodeSwitch, f.unicode_on);
}

// The target is either the "Editbox tools" submenu or, with flat tools, the context menu itself,
// so this must only append. A disabled editbox adds nothing, which lets the caller drop the
// submenu.
void editbox_menu_tools(Menu& tools, const EditboxMenuFacts& f) {
  if (!f.enabled) return;
  // This only words the labels, as in "Convert selection to lower case" or "Convert all to lower
  // case". The command ids are the same either way, so each command has to look at the selection
  // itself.
  std::string what = f.selection ? "selection" : "all";
  bool text_writable = f.writable && f.has_text;
  if (text_writable && f.multi_line) {
    if (f.bookmark_set) editbox_menu_add(tools, "Bookmark-return\tCtrl+B", CommandId::BookmarkReturn);
    editbox_menu_add(tools, "&Bookmark-set\tCtrl+Shift+B", CommandId::BookmarkSet);
  }
  if (f.writable && f.calculator) editbox_menu_add(tools, "Calcu&lator\tCtrl+L", CommandId::Calculator);
  if (f.writable && f.calendar) editbox_menu_add(tools, "Calen&dar\tCtrl+D", CommandId::Calendar);
  if (f.character_map && !f.restricted_input && f.writable) {
    editbox_menu_add(tools, "Character map\tCtrl+M", CommandId::CharacterMap);
  }
  if (text_writable) {
    // The five items are added unconditionally, so this submenu cannot stay empty and needs no
    // drop afterwards.
    if (f.case_conversion && !f.restricted_input) {
      Menu* cases = tools.submenu_add("Convert case", nullptr, 0);
      editbox_menu_add(*cases, "Convert " + what + " to lower case\tCtrl+Shift+L", CommandId::LowerCase);
      editbox_menu_add(*cases, "Convert " + what + " to upper case\tCtrl+Shift+U", CommandId::UpperCase);
      editbox_menu_add(*cases, "Convert " + what + " to sentence case", CommandId::SentenceCase);
      editbox_menu_add(*cases, "Convert " + what + " to title case", CommandId::TitleCase);
      editbox_menu_add(*cases, "Toggle " + what + " case", CommandId::ToggleCase);
    }
    if (f.encoding_conversion && !f.restricted_input) {
      Editbox::encode_decode_menu_build(tools.submenu_add("Convert encoding", nullptr, 0));
    }
    if (f.multi_line) editbox_menu_add(tools, "Delete current line\tCtrl+Q", CommandId::DeleteLine);
    // One command serves both labels; only the wording follows the dictation state.
    editbox_menu_add(tools, f.dictating ? "Dictating: stop\tAlt+Enter" : "Dictate\tAlt+Enter", CommandId::Dictate);
    if (f.multi_line && f.duplicate) {
      // With a selection and the shortcut allowed this gives "Duplicate selection\tCtrl+I";
      // without either, plain "Duplicate current line".
      std::string text = std::string("Duplicate ") + (f.selection ? "selection" : "current line");
      if (f.duplicate_shortcut) text += "\tCtrl+I";
      editbox_menu_add(tools, text, CommandId::DuplicateLine);
    }
    // A block selection passes this and the other length tests, because its count is set to
    // INT32_MAX.
    if (f.count > 1 && f.multi_line) {
      editbox_menu_add(tools, "Indent " + what + " with space", CommandId::IndentSpace);
      if (f.tabs_accepted) {
        editbox_menu_add(tools, "&Indent " + what + " with tab" + (f.tab_indents ? "\tTab" : ""), CommandId::IndentTab);
      }
    }
    if (f.macros) {
      editbox_menu_add(tools, "Macro manager\tCtrl+Shift+M", CommandId::MacroManager);
      // Playing needs a recorded macro, while the record item is there in either state and turns
      // into "Macro-stop recording" during a recording.
      if (f.macro_recorded) editbox_menu_add(tools, "Macro-play\tCtrl+Shift+P", CommandId::MacroPlay);
      editbox_menu_add(tools, std::string("&Macro-") + (f.macro_recording ? "stop recording" : "record") +
                                  "\tCtrl+Shift+R",
                       CommandId::MacroRecord);
    }
    if (f.multi_line && !f.open_with_edit_items) editbox_menu_add(tools, "&Open from file", CommandId::OpenFromFile);
  }
  if (f.multi_line && f.has_text && f.print) editbox_menu_add(tools, "&Print", CommandId::Print);
  if (f.writable && f.quick_text) editbox_menu_add(tools, "&Quick text\tCtrl+Space", CommandId::QuickText);
  // Mode 1 offers saving for any editbox with text, mode 0 only for a multi-line one. A
  // single-line editbox in mode 0 therefore gets no item.
  if (f.has_text && (f.save_mode == 1 || (f.save_mode == 0 && f.multi_line))) {
    editbox_menu_add(tools, "Save to file", CommandId::SaveToFile);
  }
  if (f.has_text) {
    // Speaking, spell check and statistics respect copy_forbidden as well, so a password field
    // offers none of them.
    if (f.speech && !f.copy_forbidden) editbox_menu_add(tools, "Speak\tAlt+Shift+S", CommandId::Speak);
    if (f.writable && f.spell_check && !f.copy_forbidden) {
      editbox_menu_add(tools, "Sp&ell check\tCtrl+E", CommandId::SpellCheck);
    }
  }
  if (f.has_text && f.statistics && !f.copy_forbidden) {
    editbox_menu_add(tools, std::string("Statistics") + (f.focusable && f.statistics_shortcut ? "\tCtrl+S" : ""),
                     CommandId::Statistics);
  }
  if (f.writable && f.multi_line && f.count >= 2) {
    editbox_menu_add(tools, "&Unindent " + what + (f.tab_indents ? "\tShift+Tab" : ""), CommandId::Unindent);
  }
}

// The enabled state is not tested here: the caller asks for it before it creates the submenu. For
// read-only text the submenu stays empty and is dropped.
void editbox_menu_more_tools(Menu& more, const EditboxMenuFacts& f) {
  if (!f.writable) return;
  std::string what = f.selection ? "selected" : "all";
  if (f.multi_line && f.has_text) {
    editbox_menu_add(more, "Alphabetize " + what + " paragraphs", CommandId::Alphabetize);
    editbox_menu_add(more, "Discard duplicate paragraphs", CommandId::DiscardDuplicateParagraphs);
    if (!f.block_selection) editbox_menu_add(more, "Discard paragraphs containing...", CommandId::DiscardParagraphs);
  }
  // This stands before the return for empty text because inserting needs no text to work on. An
  // empty writable editbox can thus have this as its only entry.
  if (f.date_time && !f.block_selection) editbox_menu_add(more, "Insert date/time\tCtrl+Shift+D", CommandId::InsertDateTime);
  if (!f.has_text) return;
  if (f.integer_tools && f.free_text && !f.block_selection) {
    more.item_add("Integer/decrement\tCtrl+Alt+Minus", command_value(CommandId::IntegerDecrement), 3);
    more.item_add("Integer/increment\tCtrl+Alt+Plus", command_value(CommandId::IntegerIncrement), 2);
  }
  if (f.multi_line && f.jump_items) {
    editbox_menu_add(more, "&Jump to line\tCtrl+J", CommandId::JumpToLine);
    editbox_menu_add(more, "Jump to offset\tCtrl+Shift+J", CommandId::JumpToOffset);
  }
  if (f.multi_line) editbox_menu_add(more, "&Normalize spaces", CommandId::NormalizeSpaces);
  // The limits differ by what is reversed: a count of 2 is enough for reversing characters, but
  // reversing or shuffling paragraphs starts at 3.
  if (f.count > 2 && f.multi_line) editbox_menu_add(more, "Reverse " + what + " paragraphs", CommandId::ReverseParagraphs);
  if (f.count > 1 && f.reverse) editbox_menu_add(more, "Reverse " + what + " characters", CommandId::ReverseCharacters);
  if (f.count > 2 && f.multi_line) editbox_menu_add(more, "Shuffle " + what + " paragraphs", CommandId::ShuffleParagraphs);
  if (f.multi_line) editbox_menu_add(more, "&Trim trailing spaces", CommandId::TrimTrailingSpaces);
}

}  // namespace

// Appends the whole group in a fixed order between two separators: edit items, options, tools,
// more tools. Everything is decided from the facts, without access to the editbox. A combobox adds
// its own items after the closing separator.
void editbox_menu_items_add(Menu& menu, const EditboxMenuFacts& f) {
  menu.separator_add();
  editbox_menu_clipboard_items(menu, f);
  if (f.options_menu) {
    Menu* options = menu.submenu_add("Editbox options", nullptr, 0);
    editbox_menu_options_items(*options, f);
    editbox_menu_drop_if_empty(menu, options);
  }
  // With flat tools this keeps pointing at the menu itself and tools_submenu stays null, so the
  // final drop cannot touch the menu. "More tools" then hangs directly in the context menu.
  Menu* tools = &menu;
  Menu* tools_submenu = nullptr;
  if (f.tools_flat) {
    menu.separator_add();
  } else {
    tools_submenu = menu.submenu_add("Editbox tools", nullptr, 0);
    tools = tools_submenu;
  }
  editbox_menu_tools(*tools, f);
  if (f.enabled && f.more_tools) {
    Menu* more = tools->submenu_add("More tools", nullptr, 0);
    editbox_menu_more_tools(*more, f);
    // The inner submenu must go before the outer one is checked. An empty "More tools" entry would
    // still count as an item and keep an otherwise empty "Editbox tools" alive.
    editbox_menu_drop_if_empty(*tools, more);
  }
  editbox_menu_drop_if_empty(menu, tools_submenu);
  menu.separator_add();
}

// Takes a snapshot of the editbox for one building of the menu, so it has to be taken anew each
// time. Facts not assigned here, such as tools_flat, save_mode and more_tools, stay as
// EditboxMenuFacts sets them up.
EditboxMenuFacts editbox_menu_facts_get(const Editbox& e) {
  EditboxMenuFacts f;
  f.enabled = e.is_enabled();
  f.writable = !e.is_read_only();
  f.multi_line = e.is_multi_line();
  f.has_text = !e.text_is_empty();
  f.focusable = !e.state_has(ControlState::NotFocusable);
  // The selection: a block (made with Alt and the mouse) counts as
  // unlimited characters; without a selection the whole text counts.
  f.block_selection = e.selection_mode == SelectionMode::Block;
  f.selection = e.selection_exists();
  f.selection_started_empty = e.selection_empty();
  f.all_selected = e.selection_is_whole_text();
  // INT32_MAX lets a block selection pass every minimum length in the menu, whatever the block
  // really holds.
  f.count = f.block_selection ? INT32_MAX : e.selection_length();
  f.can_undo = e.undo_possible();
  f.bookmark_set = e.bookmark_is_set();
  // The link search reads the text through the layout's lines.
  f.hyperlink_here = const_cast<Editbox&>(e).hyperlink_at_caret(nullptr);
  f.can_redo = e.redo_possible();
  f.copy_forbidden = e.is_password();
  // Tests the editbox's own read-only option besides the pasting block, while writable comes from
  // is_read_only(). The paste item needs both facts.
  f.paste_allowed = !e.edit_options.has(EditOption::ReadOnly) && !e.edit_options.has(EditOption::PastingBlocked);
  f.clipboard_has_text = e.paste_available();
  f.selection_blocked = e.edit_options.has(EditOption::SelectionBlocked);
  f.search_items = !e.edit_options2.has(EditOption2::NoSearch);
  f.fixed_pitch_choice = !e.edit_options.has(EditOption::NoFixedPitchChoice);
  f.fixed_pitch_on = e.fixed_pitch_get();
  f.always_overtype = e.edit_options.has(EditOption::AlwaysOvertype);
  f.word_wrap_allowed = e.edit_options.has(EditOption::WordWrapOffered);
  // Asked of the class and not of this editbox, so the mark shows a mode that editboxes share.
  f.insert_mode_on = Editbox::insert_mode_get();
  f.word_wrap_on = f.multi_line && !e.edit_options.has(EditOption::WordWrapOff);
  f.unicode_choice = e.edit_options2.has(EditOption2::UnicodeItem);
  f.unicode_on = e.text_width == TextWidth::Wide;
  // Mind the sense of the option bits: some take an item away and others bring it in. With none of
  // these bits set the calculator is offered and the calendar is not.
  f.calculator = !e.edit_options2.has(EditOption2::NoCalculator);
  f.calendar = e.edit_options2.has(EditOption2::Calendar);
  f.character_map = !e.edit_options.has(EditOption::NoCharacterMap);
  // An input kind that limits the characters, or a number, rules out the
  // items that would put other characters in.
  f.restricted_input = e.input_kind != InputKind::Free;
  // Stricter than restricted_input alone: a numeric field whose input kind is Free is not
  // restricted, yet its text is not free, so it loses the integer items but can keep the character
  // map.
  f.free_text = !f.restricted_input && !e.edit_options2.has(EditOption2::NumericField);
  f.case_conversion =
      !e.edit_options.has(EditOption::NoCaseConversion) && !e.edit_options2.has(EditOption2::NumericField);
  f.encoding_conversion = !e.edit_options.has(EditOption::NoEncodingConversion);
  f.tabs_accepted = e.edit_options.has(EditOption::Tabs);
  f.macros = !e.edit_options2.has(EditOption2::MacroManagerOff);
  // The macro facts come from functions that take no editbox, so a macro recorded in one editbox
  // can be offered for playing in another.
  f.macro_recorded = macro_quick_exists();
  f.macro_recording = macro_recording();
  f.speech = !e.edit_options2.has(EditOption2::NoSpeech);
  f.spell_check = !e.edit_options2.has(EditOption2::NoSpellCheck);
  f.statistics = !e.edit_options2.has(EditOption2::NoStatistics);
  f.integer_tools = !e.edit_options2.has(EditOption2::NoIntegerSteps);
  f.duplicate = !e.edit_options3.has(EditOption3::NoLineDuplicate);
  f.duplicate_shortcut = !e.edit_options3.has(EditOption3::NoLineDuplicateKey);
  f.quick_text = !e.edit_options3.has(EditOption3::QuickTextOff);
  f.dictating = e.dictation_target_is();
  // The search state is shared in the same way: a search text left by another editbox also brings
  // up "Continue search" here.
  f.search_before = !edit_search_state().text.is_empty();
  // Bookmarks and hyperlinks come with the editbox's tools: until they
  // exist none is set and their items that need one are not offered.
  return f;
}
