// The usage report of a stock texture: the skin elements that show it.
#include "controls/messages/tw_message_window.h"
#include "draw/tw_picture_globals.h"
#include "draw/tw_skin_surface.h"
#include "draw/tw_skin_table.h"
#include "skin_editor/textures/tw_stock_textures.h"
#include "skin_editor/textures/tw_texture_browser.h"

String texture_usage_list(int32_t index) {
  String list;
  for (int element = 0; element < kSkinElementCount; ++element) {
    const SkinColorRole* role = skin_color_role_get(element);
    // Slots without a role or marked blank are passed over before their surface is asked for.
    if (!role || (role->flags & kSkinRoleBlank)) continue;
    const Surface* s = skin_element_get(element);
    // The stock number counts only on a surface that has an image, so a number left on a plain
    // surface is not reported as a use.
    if (!s || s->itype == kSurfaceImageNone || s->stock != index) continue;
    list.append(skin_role_name_get(element));
    list.append("\r\n");
  }
  return list;
}

void texture_usage_report(WindowBase* owner, int32_t index) {
  const char* name = stock_texture_library().name(index);
  // A null name also covers an index outside the library, so nothing is shown for it.
  if (!name) return;
  // Built once: the same list decides the wording, the kind of window and the report's content, so
  // these cannot disagree.
  const String list = texture_usage_list(index);
  String text(list.is_empty() ? "No skin elements are using the texture \"" :
                                "The following skin elements use the texture \"");
  text.append(name);
  text.append("\".");
  if (list.is_empty()) {
    message_box_show("Texture Usage", text.c_str(), MessageFlag::None, owner, &g_picture_image);
    return;
  }
  ReportWindow report;
  report.report_show(owner, "Texture Usage", text.c_str(), list.c_str(), MessageFlag::None);
}
