// What the interface editor gives the layers below at start-up.
#include "skin_editor/tw_skin_editor.h"

#include "controls/forms/tw_form_builder.h"
#include "draw/tw_skin_table.h"
#include "storage/tw_skin_elements.h"
#include "skin_editor/textures/tw_stock_textures.h"
#include "skin_editor/textures/tw_texture_control.h"

namespace {

// The form builder's makers: those installed below (the tools'), with the
// texture control added.
class SkinEditorFormMakers : public FormTools {
 public:
  FormTools* below = nullptr;

  Combobox* folder_field_create(bool wide) override { return below->folder_field_create(wide); }
  Editbox* file_field_create(bool wide) override { return below->file_field_create(wide); }
  Editbox* file_list_create() override { return below->file_list_create(); }
  Combobox* font_field_create() override { return below->font_field_create(); }
  Combobox* charset_combobox_create() override { return below->charset_combobox_create(); }
  Control* fancy_text_create(const String& wide_text, int32_t alignment) override {
    return below->fancy_text_create(wide_text, alignment);
  }
  Control* color_create() override { return below->color_create(); }
  Control* texture_create() override { return new TextureControl(); }
  Control* image_create() override { return below->image_create(); }
  Control* drawer_create() override { return below->drawer_create(); }
  int32_t drawer_folder_add(Control* drawer, const String& wide_caption) override {
    return below->drawer_folder_add(drawer, wide_caption);
  }
  void drawer_control_add(Control* drawer, int32_t folder, Control* control, FlagWord<LayoutFlag> flags) override {
    below->drawer_control_add(drawer, folder, control, flags);
  }
};

SkinEditorFormMakers g_skin_editor_form_makers;

}  // namespace

void skin_editor_install() {
  // The stock textures: the library, the live skin's source of their
  // pictures, and the texture control of the form builder.
  stock_texture_library().load();
  skin_stock_texture_source_set(stock_texture_bytes_get);
  // The skin was read at start-up before the textures were there: the
  // elements naming one read again (the others are left as they are).
  skin_colors_reload();
  if (&form_tools() != &g_skin_editor_form_makers) {
    g_skin_editor_form_makers.below = &form_tools();
    form_tools_set(&g_skin_editor_form_makers);
  }
}

void skin_editor_uninstall() {
  if (&form_tools() == &g_skin_editor_form_makers) form_tools_set(g_skin_editor_form_makers.below);
  skin_stock_texture_source_set(nullptr);
  stock_texture_library().unload();
}
