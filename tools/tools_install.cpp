// What the tool controls give the layers below at start-up: the makers the
// form builder builds its tool controls with.
#include "tools/tw_tools.h"

#include "controls/forms/tw_form_builder.h"
#include "tools/paths/tw_folder_browse_editbox.h"
#include "tools/prompts/tw_path_prompt.h"
#include "tools/small/tw_small_controls.h"

namespace {

class ToolsFormMakers : public FormTools {
 public:
  Combobox* folder_field_create(bool wide) override {
    auto* box = new FolderBrowseEditbox();
    if (wide) box->text_width_set(TextWidth::Wide);
    return box;
  }
  Combobox* charset_combobox_create() override {
    auto* box = new CharsetCombobox();
    box->fill();
    return box;
  }
  Control* fancy_text_create(const String& wide_text, int32_t alignment) override {
    auto* label = new FancyTextLabel();
    label->text_set_wide(wide_text.length ? wide_text.w_str() : u"");
    label->alignment = alignment;
    return label;
  }
};

ToolsFormMakers g_tools_form_makers;

}  // namespace

void tools_install() {
  form_tools_set(&g_tools_form_makers);
  // The system's file dialogs ask through the typed-path prompt where the
  // desktop has no chooser, and ask about replacing a file in the
  // framework's message window.
  FileDialogDoor door;
  door.path_prompt = path_prompt_ask;
  door.replace_question = path_replace_question;
  file_dialog_door_set(door);
}

void tools_uninstall() {
  form_tools_set(nullptr);
  file_dialog_door_set(FileDialogDoor());
}
