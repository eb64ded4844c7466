// In-place rename: the editbox laid over a listbox entry while it is
// renamed (the Listbox members rename_begin and rename_finish, declared in
// controls/list/tw_listbox.h, run it), the one laid over a tree branch
// (TreeControl::rename_begin and rename_commit, controls/tree/tw_tree.h),
// and the rule every renamed list text must pass.
#pragma once

#include <cstdint>

#include "controls/editbox/tw_editbox.h"
#include "controls/list/tw_listbox.h"
#include "controls/tree/tw_tree.h"
#include "core/tw_string.h"

// The editbox of a listbox rename: Enter ends the rename committed, Escape
// ends it cancelled; every other key edits the text.
class ListboxRenameEditbox : public Editbox {
 public:
  explicit ListboxRenameEditbox(Listbox* list) : list_(list) {}

 private:
  ControlRef list_;

 protected:
  // Control's hooks this class answers.
  bool key_down(const KeyEvent& event) override;
};

// The editbox of a branch rename: Enter commits the name (the tree checks
// it and may keep the editor open), Escape cancels; every other key edits
// the text.
class TreeRenameEditbox : public Editbox {
 public:
  explicit TreeRenameEditbox(TreeControl* tree) : tree_(tree) {}

 private:
  ControlRef tree_;

 protected:
  // Control's hooks this class answers. Losing the focus ends the rename
  // (and this editor with it).
  bool key_down(const KeyEvent& event) override;
  void focus_changed(bool gained) override;
};

// A name the rename box accepts (UTF-16): not empty and free of control
// characters (a name is one line, and a control character in it is never
// what was meant).
bool rename_text_acceptable(const String& text_wide);
