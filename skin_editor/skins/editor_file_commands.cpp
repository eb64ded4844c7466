// The interface editor's "&File" commands of skin and settings files: each
// runs its file command, then the editor shows what changed (the title
// names the current skin; an imported settings file's values are loaded
// into the setting controls).
#include "skin_editor/editor/tw_interface_editor.h"
#include "skin_editor/skins/tw_settings_files.h"

bool InterfaceEditorWindow::file_command(int id) {
  switch (id) {
    case kEditorCommandSkinSave:
      // With no current skin it saves as.
      skin_save(this);
      break;
    case kEditorCommandSkinSaveAs:
      skin_export(this, true);
      break;
    case kEditorCommandExportSkin:
      skin_export(this, false);
      break;
    case kEditorCommandSkinImport:
      skin_import(this);
      break;
    case kEditorCommandSettingsExport:
      settings_export(this);
      break;
    case kEditorCommandSettingsImport:
      if (settings_import(this) && WindowBase::is_alive(this)) setting_controls_load();
      break;
    default:
      return false;
  }
  if (WindowBase::is_alive(this)) refresh();
  return true;
}
