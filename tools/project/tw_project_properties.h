// The Project Properties dialog: the project's path and file facts, and the
// information texts the user keeps with a project (title, description,
// author, manager, notes), which the program itself never reads. Its
// position is kept in "globals.ini" under "ProjectProps".
#pragma once

#include "tools/frame/tw_tool_window.h"

class CheckboxControl;
class Editbox;
class ProjectWindow;

class ProjectPropertiesDialog : public ToolDialog {
 public:
  explicit ProjectPropertiesDialog(ProjectWindow* project);

  ProjectWindow* project;
  Editbox* path_field = nullptr;
  Editbox* details = nullptr;
  Editbox* title = nullptr;
  Editbox* description = nullptr;
  Editbox* author = nullptr;
  Editbox* manager = nullptr;
  Editbox* notes = nullptr;
  CheckboxControl* no_upgrade = nullptr;  // with the developer flag only
  bool stored = false;                    // OK (or Yes) stored the texts

  // The project's values into the controls.
  void fill();
  // The controls' values into the project.
  void store();
  // Whether the five texts still equal the project's.
  bool texts_unchanged() const;

 protected:
  void command(int id) override;
  void before_loop() override;
};

// The file facts shown in the dialog, one "name:\tvalue\r\n" line each for
// what is known (a size above 0 with "," thousands separators).
String project_properties_details(ProjectWindow& project);
// The size as "1,234,567".
String project_properties_thousands(int64_t value);

// A test hook run just before the dialog waits for the user (null: none).
// Returns the previous hook.
using ProjectPropertiesHook = void (*)(ProjectPropertiesDialog& dialog);
ProjectPropertiesHook project_properties_hook_set(ProjectPropertiesHook hook);
