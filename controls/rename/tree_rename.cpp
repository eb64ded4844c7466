// Renaming a tree branch where it stands: an editbox over the branch's
// line, as wide as the tree, holds its name until Enter commits it or
// Escape cancels. A committed name is trimmed and checked (no forbidden
// character, no control character, no sibling of that name), the window
// may refuse it, and the branch is filed under its new key; a cancelled
// new branch, or one left without a name, goes.
#include "controls/control/tw_control_notices.h"
#include "controls/host/tw_control_host.h"
#include "controls/rename/tw_rename.h"
#include "controls/tree/tree_texts.h"
#include "draw/tw_canvas.h"
#include "window/tw_keys.h"
#include "window/tw_message_box_hook.h"

bool TreeRenameEditbox::key_down(const KeyEvent& event) {
  auto* tree = static_cast<TreeControl*>(tree_.get());
  if (tree && event.modifiers == KeyModifier::None && (event.key == kKeyEnter || event.key == kKeyEsc)) {
    // The commit may end this editor: nothing of it is touched afterwards.
    if (event.key == kKeyEsc) {
      tree->rename_commit(true);
    } else {
      tree->command_run(command_value(CommandId::RenameFinish), CommandRunFlag::None, 0);
    }
    return true;
  }
  return Editbox::key_down(event);
}

void TreeRenameEditbox::focus_changed(bool gained) {
  ControlRef self(this);
  Editbox::focus_changed(gained);
  auto* tree = static_cast<TreeControl*>(tree_.get());
  if (!gained && self.alive() && tree) tree->rename_focus_lost();
}

bool TreeControl::rename_begin(TreeControlBranch* branch, FlagWord<TreeRenameOption> options) {
  ControlRef self(this);
  if (!is_enabled() || !branch) return false;
  if (is_renaming() && (!rename_commit(false) || !self.alive() || is_renaming())) return false;
  ControlHost* host = window();
  if (!host) return false;
  const uint64_t removals = removals_;
  if (branch != focus_ && !focus_branch_set(branch, TreeFocusFlag::None, kTreeReasonKey)) return false;
  if (!self.alive() || (removals != removals_ && !branch_is_in_tree(branch)) || branch != focus_) return false;
  branch_reveal(branch, 0, RevealFlag::None);
  if (!self.alive()) return false;
  rename_editor_close();

  rename_options_ = options;
  rename_saved_h_scroll_ = h_scroll_;
  rename_original_ = branch->name;
  hot_ = nullptr;
  horizontal_bar.enable(false);
  vertical_bar.enable(false);

  auto* editor = new TreeRenameEditbox(this);
  rename_editor_.reset(editor);
  Rect line = branch_line_rect_get(branch);
  const Rect& inner = inner_rect_get();
  line.left = inner.left;
  line.right = inner.right;
  editor->skin_elements_copy(*this);
  Canvas* canvas = host->host_canvas();
  FontDescriptor spec;
  if (canvas && branch_font_spec_get(*canvas, branch, spec)) {
    editor->font_spec_apply(spec);
  } else {
    editor->font_copy_from(this);
  }
  editor->window_set(host);
  editor->text_set_wide(branch->name.w_str());
  editor->rect_set(line);
  editor->display_set(true);
  // The editbox selects its whole text as it takes the focus.
  editor->focus_request();
  if (!self.alive()) return false;
  if (!is_renaming()) return false;
  host->host_notices().tree_rename_started(this, branch);
  if (!self.alive()) return false;
  invalidate();
  return true;
}

void TreeControl::rename_editor_close() {
  if (!rename_editor_) return;
  std::unique_ptr<Control> gone = std::move(rename_editor_);
  gone->focus_release(false);
  gone->display_set(false);
  gone->window_detach();
}

void TreeControl::rename_after_close() {
  ControlRef self(this);
  horizontal_bar.enable(true);
  vertical_bar.enable(true);
  rename_closed();
  if (self.alive() && !rename_focus_gone_ && window() && window()->focused_control() == nullptr) focus_request();
}

void TreeControl::rename_focus_lost() {
  // A commit running (its question or message took the focus) finishes
  // on its own.
  if (!rename_editor_ || renaming_guard_) return;
  ControlRef self(this);
  rename_focus_gone_ = true;
  const bool ended = rename_commit(false);
  // A refused name (already told while the window is active) is dropped.
  if (self.alive() && (!ended || is_renaming())) rename_commit(true);
  if (!self.alive()) return;
  rename_focus_gone_ = false;
  // Whatever takes the focus next is remembered over the tree; coming back
  // to a window left while renaming brings the focus to the tree.
  ControlHost* host = window();
  if (host && !host->focused_control()) host->focus_remember(this);
}

void TreeControl::rename_closed() {
  layout_invalidate();
  layout_ensure();
  invalidate();
  if (state_has(ControlState::BalloonShown) && window()) window()->host_balloon_hide();
}

bool TreeControl::rename_commit(bool cancel) {
  if (!rename_editor_) return true;
  if (renaming_guard_) return false;
  ControlRef self(this);
  renaming_guard_ = true;
  auto done = [&](bool result) {
    if (self.alive()) renaming_guard_ = false;
    return result;
  };
  TreeControlBranch* branch = focus_;
  if (!branch) {
    rename_editor_close();
    rename_after_close();
    return done(true);
  }
  String text;
  rename_editor_->value_text_get(text);
  text.trim_left_whitespace_wide();
  text.trim_right_whitespace_wide();
  const bool unchanged = text.equals_string_wide(rename_original_) || text.equals_string_wide(branch->name);
  if (cancel || unchanged || text.is_empty()) {
    rename_editor_close();
    if (branch->name.is_empty() || text.is_empty() || (cancel && rename_options_.has(TreeRenameOption::RemoveOnCancel))) {
      branch_remove(branch);
      if (!self.alive()) return false;
      feature_buttons_enable();
    } else {
      branch_reveal(branch, 0, RevealFlag::None);
    }
    if (!self.alive()) return false;
    rename_after_close();
    return done(true);
  }

  // Forbidden characters (and control characters, which a name never
  // holds) keep the editor open.
  ControlHost* host = window();
  const char16_t* t = text.w_str();
  int bad = -1;
  for (int k = 0; k < forbidden_chars.length && bad < 0; ++k) {
    const auto c = static_cast<unsigned char>(forbidden_chars.data[k]);
    for (int i = 0; i < text.length_wide(); ++i) {
      if (t[i] == c) bad = c;
    }
  }
  for (int i = 0; i < text.length_wide() && bad < 0; ++i) {
    if (t[i] < 32) bad = t[i];
  }
  // A window left behind says nothing.
  const bool tell = host && !(rename_focus_gone_ && host->focus_leaving_window());
  if (bad >= 0) {
    if (tell) {
      String message = tree_text(u"A branch name cannot contain the character '");
      message.append_wchar(static_cast<char16_t>(bad));
      message.append_wide(u"' (");
      message.append_int_wide(bad);
      message.append_wide(u").");
      host->host_message_show(tree_text(u"Illegal Character"), message, MessageFlag::IconError);
    }
    return done(false);
  }
  // A sibling with that name refuses it; the branch itself (only the case
  // changes) does not.
  TreeBranchTable* table = sibling_table_get(branch);
  TreeBranchTable::Entry* holder = table->find_entry(name_key(text));
  if (holder && &holder->value != branch) {
    if (tell) {
      String message = tree_text(u"There is already a branch named '");
      message.append_string(text);
      message.append_wide(u"'.");
      host->host_message_show(tree_text(u"Already Exists"), message, MessageFlag::IconError);
    }
    return done(false);
  }
  if (host && (host->host_notices().tree_rename_veto(this, branch, text) || !self.alive())) return done(false);
  if (!self.alive() || !branch_is_in_tree(branch)) return done(false);

  TreeBranchTable::Entry* entry = entry_of(branch);
  if (!entry || !table->rekey(entry, name_key(text))) return done(false);
  const String old_name = branch->name;
  focus_ = nullptr;
  rename_editor_close();
  branch->name = text;
  layout_invalidate();
  focus_branch_set(branch, TreeFocusFlag::Unfurl | TreeFocusFlag::Click | TreeFocusFlag::NotParent, kTreeReasonKey);
  if (!self.alive()) return false;
  if (host) {
    host->host_notices().tree_branch_renamed(this, branch, old_name);
    if (!self.alive()) return false;
  }
  if (rename_options_.has(TreeRenameOption::NotifyInserted) && branch_is_in_tree(branch)) {
    branch_added_notice(branch);
    if (!self.alive()) return false;
  }
  if (horizontal_bar.is_displayed()) h_scroll_ = rename_saved_h_scroll_;
  rename_after_close();
  return done(true);
}
