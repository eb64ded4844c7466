// The question asked when files are dropped on (or pasted into) an editbox
// that has no drop mode of its own: what goes in (the files' contents,
// their names, their paths or links to them) and where (at the caret or
// over the selection, at the end, in place of everything).
//
// Nobody can answer it without a display: the tool dialogs' test hook
// (tool_dialog_test_hook_set) runs just before it waits; headless, a
// question still open after the hook ends as cancelled.
#pragma once

#include <string>

#include "controls/editbox/tw_editbox.h"
#include "controls/forms/tw_dialog.h"

class Picture;
class RadioControl;
class TextControl;

// What the question starts from and answers.
struct DropFilesQuestion {
  std::u16string title;
  std::u16string intro;  // above the choices; empty for none
  Picture* picture = nullptr;
  bool selection = false;      // the first place reads "Overwrite selection"
  bool editbox_empty = false;  // the places mean nothing: they are disabled
  // In: the choice shown first (the remembered one); out: the chosen one.
  DropMode mode = DropMode::ContentsAtCaret;
};

class DropFilesDialog : public Dialog {
 public:
  explicit DropFilesDialog(const DropFilesQuestion& question);

  // The radio groups of the two choices.
  static constexpr int32_t kGroupWhat = 1;
  static constexpr int32_t kGroupWhere = 2;

  TextControl* intro = nullptr;
  RadioControl* contents = nullptr;  // "File contents"
  RadioControl* names = nullptr;     // "Filenames"
  RadioControl* paths = nullptr;     // "Filepaths"
  RadioControl* links = nullptr;     // "Hyperlinks"
  RadioControl* at_caret = nullptr;  // "Insert at caret" or "Overwrite selection"
  RadioControl* at_end = nullptr;    // "Insert at end"
  RadioControl* replace = nullptr;   // "Replace all contents"

  // The mode the checked radios make.
  DropMode mode_get() const;

 protected:
  void before_loop() override;
};

// Shows the question over the owner; false when it was cancelled (or could
// not be asked), else the chosen mode is in question.mode.
bool drop_files_ask(WindowBase* owner, DropFilesQuestion& question);
