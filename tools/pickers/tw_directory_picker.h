// The "Choose Directory" window: the framework's own folder chooser. A
// prompt line, the folder tree (the file systems' roots and their
// folders), a button that looks for network computers and OK and Cancel;
// the answer is the focused folder. The system's folder dialogs reach it
// where the desktop has no chooser, and the folder path box opens it
// directly in its browse mode 3. Settings: section "DirectoryPicker" of
// "globals.ini" (position, window options, the controls' states).
#pragma once

#include "tools/frame/tw_tool_window.h"
#include "tools/pickers/tw_folder_tree.h"

class ButtonControl;
class TextControl;

class DirectoryPicker : public ToolDialog {
 public:
  DirectoryPicker();
  ~DirectoryPicker() override;

  // The prompt line ("Please select a folder." unless set).
  void prompt_set(const char16_t* text);
  // OK only while a folder is focused.
  void states_refresh();
  bool network_searched() const { return network_searched_; }

  TextControl* prompt = nullptr;
  FolderTree* tree = nullptr;
  ButtonControl* network = nullptr;
  ButtonControl* ok = nullptr;
  ButtonControl* cancel = nullptr;

 protected:
  void command(int id) override;
  void tree_focus_changed(TreeControl* changed, TreeControlBranch* old_branch, int32_t reason) override;
  void control_menu_extend(Control* control, Menu& menu) override;
  void before_loop() override;
  void activate(bool active) override;

 private:
  bool network_searched_ = false;
};

// Asks for a folder over the owner, starting at *wide_path (the program's
// form; the home folder when it is empty): true, and the folder written back (a root with its trailing
// separator, "C:\"), when one was chosen. Headless without a hook nobody
// can answer: false at once.
bool directory_pick(WindowBase* owner, String* wide_path, const char16_t* prompt);

// Test hooks. The answer hook answers in place of the window (true with
// the path set, false for cancelled); the window hook runs with the picker
// open, before it waits, and may drive it through its routes (a picker it
// leaves open is cancelled when headless). Each returns the previous hook.
using DirectoryPickAnswerHook = bool (*)(WindowBase* owner, String& wide_path);
using DirectoryPickerWindowHook = void (*)(DirectoryPicker& picker);
DirectoryPickAnswerHook directory_pick_answer_hook_set(DirectoryPickAnswerHook hook);
DirectoryPickerWindowHook directory_picker_window_hook_set(DirectoryPickerWindowHook hook);
