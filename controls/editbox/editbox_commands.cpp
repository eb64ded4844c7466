// Editbox: the commands of the text model (the control command table's
// editbox ids that this concern carries out). A password field refuses
// every command that would take its text out of it (copy, cut, save,
// statistics, speech), whichever way the command came.
#include "controls/editbox/tw_editbox.h"
#include "controls/services/tw_control_services.h"
#include "system/tw_sound.h"

namespace {

// A refused action beeps and still counts as handled.
bool commands_refused() {
  system_sound_hand_play();
  return true;
}

}  // namespace

// True means the command was dealt with, which includes a refusal with a beep; false means it was
// not carried out here, because it is not live or not in the switch.
bool Editbox::command_text_model(int32_t id) {
  CommandId command = static_cast<CommandId>(id);
  // Tested before command_is_live(), so a protected field answers these commands with a beep even
  // when they are not live.
  if (copy_forbidden) {
    switch (command) {
      case CommandId::CopyText:
      case CommandId::Cut:
      case CommandId::SaveToFile:
      case CommandId::Statistics:
      case CommandId::Speak:
        return commands_refused();
      default:
        break;
    }
  }
  if (!command_is_live(id, CommandFamily::Editbox)) return false;
  bool writable = edit_rules().writable;
  switch (command) {
    case CommandId::Deselect:
      selection_cancel();
      return true;
    case CommandId::WordSelectOption:
      edit_options2.set(EditOption2::WordsByBlanks, !edit_options2.has(EditOption2::WordsByBlanks));
      return true;
    case CommandId::IntegerDecrement:
    case CommandId::IntegerIncrement:
      if (!writable || integer_step_disabled()) return commands_refused();
      // One function serves both directions, told apart by the sign: 1 for the increment, -1 for
      // the decrement.
      integer_step(command == CommandId::IntegerIncrement ? 1 : -1);
      return true;
    case CommandId::ClearText:
      // Unlike most edits refused here, clearing a read-only editbox does nothing and makes no
      // sound, yet counts as handled.
      if (writable) text_clear();
      return true;
    case CommandId::Undo:
      // The order matters: the short circuit keeps undo() from running on a read-only editbox. An
      // undo() that reports failure beeps as well, and the command is handled either way. Redo and
      // DeleteLine follow the same pattern.
      if (!writable || !undo()) commands_refused();
      return true;
    case CommandId::Redo:
      if (!writable || !redo()) commands_refused();
      return true;
    case CommandId::SelectAll:
      select_all(false);
      return true;
    case CommandId::Statistics:
      statistics();
      return true;
    case CommandId::Paste:
      // PastingBlocked refuses the paste even when the text may otherwise be edited.
      if (!writable || edit_options.has(EditOption::PastingBlocked)) return commands_refused();
      paste();
      return true;
    case CommandId::CopyText:
      if (!copy_to_clipboard()) commands_refused();
      return true;
    case CommandId::Cut:
      if (!cut_to_clipboard()) commands_refused();
      return true;
    case CommandId::WordWrap:
      word_wrap_toggle();
      return true;
    case CommandId::InsertMode:
      if (overwrite_never()) return commands_refused();
      insert_mode_flip();
      // The caret's shape depends on the insert mode: caret_place() widens it over a whole
      // character when overtyping. Without this call the old shape would stay until the next
      // refresh.
      caret_refresh();
      return true;
    case CommandId::FixedPitchSwitch:
      fixed_pitch_toggle();
      return true;
    case CommandId::StepDown:
    case CommandId::StepUp:
      if (!writable) return commands_refused();
      // The step is added with its sign: a value_step of 5 passes 5 for StepUp and -5 for
      // StepDown.
      value_step_apply(command == CommandId::StepUp ? value_step : -value_step);
      return true;
    case CommandId::SaveToFile:
      save_command();
      return true;
    case CommandId::Print:
    case CommandId::PrintFeature:
      // The print service prints a password field's mask, never its text.
      if (control_services().control_print(this, 1) != ServiceResult::Done) commands_refused();
      return true;
    case CommandId::UnicodeSwitch:
      // The veto is asked about the width the text would change to, not the one it has, and it
      // comes before width_toggle(), which does the work. A veto therefore leaves the text as it
      // was and only beeps.
      if (!writable || edit_width_veto(is_wide() ? TextWidth::Narrow : TextWidth::Wide) || !width_toggle()) {
        return commands_refused();
      }
      return true;
    case CommandId::Calculator:
      if (!calculator_command()) commands_refused();
      return true;
    case CommandId::Calendar:
      if (!calendar_command()) commands_refused();
      return true;
    case CommandId::CharacterMap:
      if (!character_map_command()) commands_refused();
      return true;
    case CommandId::InsertDateTime:
      date_time_insert();
      return true;
    case CommandId::DuplicateLine:
      line_duplicate();
      return true;
    case CommandId::BookmarkSet:
      bookmark_save();
      return true;
    case CommandId::BookmarkReturn:
      if (!bookmark_return()) commands_refused();
      return true;
    case CommandId::DeleteLine:
      if (!writable || !line_delete()) commands_refused();
      return true;
    case CommandId::OpenFromFile:
      if (!writable) return commands_refused();
      open_from_file();
      return true;
    case CommandId::VisitHyperlink:
      hyperlink_open_at_caret(false);
      return true;
    case CommandId::VisitAddress:
      if (!url_visit()) commands_refused();
      return true;
    case CommandId::JumpToLine:
      if (!jump_to_line_prompt()) commands_refused();
      return true;
    case CommandId::JumpToOffset:
      if (!jump_to_offset_prompt()) commands_refused();
      return true;
    case CommandId::NormalizeSpaces:
      normalize_spaces();
      return true;
    case CommandId::QuickText:
      quick_text_insert();
      return true;
    case CommandId::Dictate:
      dictation_run();
      return true;
    default:
      return false;
  }
}
