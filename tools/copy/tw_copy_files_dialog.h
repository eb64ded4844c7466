// The "Copy Files" operation of a file specification: the problems found
// while expanding it (Continue anyway?), the "Copy Files" dialog
// (destination folder, replacement mode, keep folder structure), the copy
// with the progress window, and the report of every file. Settings:
// section "FileCopy" of "globals.ini" ("CopyFilesTo", "History",
// "ReplacementMode", "KeepStructure").
#pragma once

#include <cstdint>
#include <vector>

#include "core/tw_string.h"
#include "tools/copy/tw_files_copy.h"
#include "tools/frame/tw_tool_window.h"

class ButtonControl;
class CheckboxControl;
class Combobox;
class Picture;

class CopyFilesDialog : public ToolDialog {
 public:
  // With a help document the dialog has that help and a "Help" button.
  explicit CopyFilesDialog(const char* help_document = nullptr, const char* help_topic_name = nullptr);
  ~CopyFilesDialog() override;

  Combobox* destination = nullptr;
  Combobox* mode = nullptr;
  CheckboxControl* keep_structure = nullptr;
  ButtonControl* edit_list = nullptr;  // "Edit File List": ends the dialog with its own exit code

  // The destination as typed, trimmed (UTF-16 program path).
  String destination_get() const;
  CopyReplaceMode mode_get() const;

  // The exit code of "Edit File List".
  int32_t edit_list_exit() const;

 protected:
  // The destination and its remembered folders ("History").
  void own_settings_exchange(VarStore& store) override;
  bool ok_veto() override;
  void before_loop() override;
};

// Copies the files (UTF-16 program paths) after the problems prompt and
// the dialog: the number of files copied, or -1 when the user stopped
// before copying, there were no files, or the problems were not answered
// with Continue. `destination` (may be null) is the folder proposed.
// "Edit File List" lets the user leave files out of `files`. With a help
// document the dialog offers Help on the topic.
int files_copy(WindowBase* owner, std::vector<String>& files, const String* problems, Picture* icon,
               const String* destination, const char* help_document = nullptr, const char* help_topic = nullptr);

// Test hook: runs with the dialog open, before it waits (a dialog it leaves
// open is cancelled when headless). Returns the previous hook.
using CopyFilesDialogHook = void (*)(CopyFilesDialog& dialog);
CopyFilesDialogHook copy_files_dialog_hook_set(CopyFilesDialogHook hook);
