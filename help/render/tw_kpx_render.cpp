// render_topic: the run of one topic's bytecode into its rendition, with
// topic 0 rendered first on a document's first render, and the checks of
// what a topic left open.
#include "help/render/tw_kpx_render.h"

#include "help/variables/tw_kpx_execute.h"
#include "help/variables/tw_kpx_variables.h"

namespace {

constexpr int kRenderAnchorChains = 63;

}  // namespace

bool render_topic(KPXDocument* d, int t, bool printing) {
  if (d->page_width == kKPXUnset || d->page_width <= 0) return false;
  KPXTopic* topic = d->topic(t);
  if (!topic) return false;
  bool first_render = d->variables.count == 0;
  builtins_reset(d, t, printing);
  if (first_render) {
    d->constants.clear();
    if (t != 0) {
      if (!render_topic(d, 0, printing)) return false;
      d->default_indent_left = kpx_layout_int(d, kKPXVarIndentLeft);
      d->default_indent_right = kpx_layout_int(d, kKPXVarIndentRight);
      kpx_layout_set(d, kKPXVarX, 0);
      kpx_layout_set(d, kKPXVarY, 0);
    }
  }
  topic->links.clear();
  topic->anchors.reset_buckets(kRenderAnchorChains);
  run_state_reset(d);
  d->rendition = &topic->rendition;
  d->rendition->clear();
  d->text_layout = text_flow;
  d->list_indent = 0;
  d->bullet_pending = false;
  d->parse_depth = 0;
  d->last_font = FontDescriptor();
  d->last_font.face.clear_keep_buffer();
  d->last_text_color = 0;
  d->last_back_color = -1;
  d->current_topic = t;
  line_reset(d);

  stream_run(d, &topic->bytecode);

  if (d->position_stack.count > 0)
    render_error(d, "The \"%s\" command was called more times than the \"%s\" command.", "pushxy", "popxy");
  if (d->conditions.count > 0) {
    render_error(d, "Error: unclosed \\%s command.  There must be one \\%s tag for every \\%s tag.", "if", "endif",
                 "if");
    // The reports after it are shown even when the branch left open is not.
    d->conditions.clear();
  }
  if (d->open_links.count > 0) render_error(d, "Unclosed \\%s command.", "link");
  if (d->lists.count > 0) render_error(d, "Unclosed \\%s command.", "list");
  emit_content(d);
  d->rendition = nullptr;
  d->current_topic = -1;
  return true;
}
