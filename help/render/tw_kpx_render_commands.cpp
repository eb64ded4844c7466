// The render-time handlers of the style, position, indent, structure
// (links, anchors, lists) and parse commands.
#include <strings.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "draw/tw_canvas.h"
#include "help/commands/tw_kpx_commands.h"
#include "help/compiler/tw_kpx_compiler.h"
#include "help/properties/tw_kpx_properties.h"
#include "help/render/tw_kpx_render.h"
#include "help/render/tw_kpx_render_handlers.h"
#include "help/variables/tw_kpx_execute.h"
#include "help/variables/tw_kpx_variables.h"

namespace {

// Runs the style, position, link, list and parse commands met while a topic's bytecode executes.
// Their state lives in the document: built-in variables hold the style and position, and stacks
// hold pushed positions, open links and open lists until a closing command pops them. Text waits
// as pending until emit_content lays it out, so a handler that changes what such text depends on
// calls that first. A handler returning false ends the topic's run, while a stray closing link,
// list or popxy is only reported.
constexpr int kLinkColorDefault = 0x8000;

// Sets a built-in of the style; the pending text is laid out first when the
// value changes, so text before the command keeps the old style.
void commands_style_set(KPXDocument* d, int k, const Var& value) {
  Var* v = d->builtin[k];
  if (!v) return;
  Var next = value;
  // The type is settled before the comparison, so what is compared is what would be stored. An
  // equal value returns early, which keeps a repeated command from splitting the pending text.
  builtin_type_keep(String(kpx_builtin_name(k)), &next);
  if (next.type == v->type && next.equals(*v)) return;
  emit_content(d);
  *v = next;
}

void commands_style_int(KPXDocument* d, int k, int value) {
  Var v;
  v.set_int(value);
  commands_style_set(d, k, v);
}

void commands_font_size(KPXDocument* d, double twentieths) {
  // Sizes are in twentieths of a point: 240 is 12 points, and the bounds 40 and 4000 are 2 and 200
  // points. Zero selects the default size.
  double fs = twentieths == 0 ? d->default_size * 20 : std::clamp(twentieths, 40.0, 4000.0);
  Var v;
  v.set_double(fs);
  commands_style_set(d, kKPXVarFontSize, v);
}

void commands_move(KPXDocument* d, int k, int64_t value) {
  emit_content(d);
  // The value arrives in 64 bits and is cut to the bound before the cast, so a large step stops
  // there instead of wrapping round.
  kpx_layout_set(d, k, static_cast<int>(std::clamp<int64_t>(value, -kKPXLayoutLimit, kKPXLayoutLimit)));
}

// A position or size parameter (missing: 0), within the layout's bound.
int64_t commands_param(const KPXCommand& c, int i) {
  return std::clamp(kpx_param_int(c, i), -kKPXLayoutLimit, kKPXLayoutLimit);
}

bool commands_starts_nocase(const String& s, const char* prefix) {
  size_t n = strlen(prefix);
  return static_cast<size_t>(s.length) >= n && strncasecmp(s.c_str(), prefix, n) == 0;
}

// A list command's paragraph end: only when text is pending or the
// paragraph holds characters.
void commands_list_paragraph(KPXDocument* d) {
  if (!d->pending_text.is_empty() || kpx_layout_int(d, kKPXVarParaChar) != 0) paragraph_end(d);
  emit_content(d);
}

void commands_anchor(KPXDocument* d, const char* prefix, const String& name) {
  Var* hide = d->builtin[kKPXVarHide];
  if (hide && hide->to_bool()) return;
  emit_content(d);
  // Read after emit_content, because laying out the pending text can wrap it and move y.
  int y = kpx_layout_int(d, kKPXVarY);
  // Callers pass only "i:" or "toc:", so the first letter tells them apart. When no keyword comes
  // back only its y is skipped; the anchor is still added.
  if (prefix[0] == 'i') {
    if (KPXIndexKeyword* k = d->index_add(name, d->current_topic)) k->y = y;
  } else if (KPXTOCKeyword* k = d->contents_add(name, d->current_topic)) {
    k->y = y;
  }
  d->anchor_add(d->current_topic, prefix, name, y);
}

void commands_tab(KPXDocument* d) {
  if (!output_active(d)) return;
  emit_content(d);
  int cx = kpx_layout_int(d, kKPXVarX);
  int k = std::max(kpx_layout_int(d, kKPXVarTabIndex), 0);
  int tabd = kpx_layout_int(d, kKPXVarTabDistance);
  int tab9 = kpx_layout_int(d, kKPXVarTab0 + 9);
  // The first ten stops are consecutive built-ins and later ones are computed: with a tenth stop
  // of 1000 and a distance of 200, stop(11) is 1400.
  auto stop = [&](int i) { return i <= 9 ? kpx_layout_int(d, kKPXVarTab0 + i) : tab9 + (i - 9) * tabd; };
  while (k <= 9 && stop(k) <= cx) ++k;
  if (k > 9) {
    // Stops beyond the tenth lie tabd apart: the first one past x directly.
    if (tabd <= 0) return;
    // With those stops and x at 1450, (1450 - 1000) / 200 + 1 is 3, so k becomes 12 and x moves to
    // 1600. The max below keeps the index from going back when x was moved left.
    int beyond = cx >= tab9 ? (cx - tab9) / tabd + 1 : 1;
    k = std::max(k, 9 + beyond);
  }
  kpx_layout_set(d, kKPXVarX, stop(k));
  kpx_layout_set(d, kKPXVarTabIndex, k + 1);
}

bool commands_link(KPXDocument* d, KPXCommand* c) {
  bool printing = kpx_layout_int(d, kKPXVarPrinting) != 0;
  if (c->count() > 0) {
    emit_content(d);
    // The line's indent and pending bullet are placed first, so the artifact count taken below
    // leaves them outside the link.
    line_begin(d);
    d->reflow_start = -1;
    KPXOpenLink* open = d->open_links.add_new();
    open->first_artifact = d->rendition ? d->rendition->count() : 0;
    open->target = kpx_param_text(*c, 0);
    // A printed link keeps the style of the text around it. On screen, underline and colour are
    // saved for the closing command to restore.
    if (!printing) {
      open->saved_underline = kpx_layout_int(d, kKPXVarUnderline) != 0;
      if (!open->saved_underline && d->builtin[kKPXVarUnderline]) d->builtin[kKPXVarUnderline]->set_bool(true);
      open->saved_text_color = kpx_layout_int(d, kKPXVarColorFore);
      kpx_layout_set(d, kKPXVarColorFore, kpx_layout_int(d, kKPXVarLinkColor));
    }
    return true;
  }
  KPXOpenLink* open = d->open_links.last();
  if (!open) {
    render_error(d, "Unexpected closing \\link command encountered.");
    return true;
  }
  // The link's text must be laid out while the link style holds and before the last artifact is
  // counted.
  emit_content(d);
  KPXTopic* topic = d->topic(d->current_topic);
  // Inactive output records no link, but the style is still restored and the open link removed
  // below.
  if (output_active(d) && d->rendition && topic) {
    KPXLink* link = topic->links.add_new();
    link->target = open->target;
    link->text = open->text;
    link->first_artifact = open->first_artifact;
    // The range includes both ends: a link opened at artifact 12 that adds none gets first 12 and
    // last 11.
    link->last_artifact = d->rendition->count() - 1;
    const String& t = open->target;
    bool internal = (t.length == 1 && t.c_str()[0] == 'i') || commands_starts_nocase(t, "i:") ||
                    commands_starts_nocase(t, "s:") || commands_starts_nocase(t, "toc:") ||
                    commands_starts_nocase(t, "topic:");
    if (!d->hardlink_format.is_empty() && internal) {
      // The space is laid out by itself, so suffix_artifact is the index that follows it.
      // last_artifact is already set, which keeps the suffix outside the link's range.
      text_append(d, " ", 1);
      emit_content(d);
      link->suffix_artifact = d->rendition->count();
      text_append_string(d, d->hardlink_format);
      emit_content(d);
    }
  }
  if (!printing) {
    if (!open->saved_underline && d->builtin[kKPXVarUnderline]) {
      d->builtin[kKPXVarUnderline]->set_bool(false);
    }
    kpx_layout_set(d, kKPXVarColorFore, open->saved_text_color);
  }
  d->open_links.remove_last();
  return true;
}

bool commands_list(KPXDocument* d, KPXCommand* c) {
  int type = kpx_param_int(*c, 0);
  commands_list_paragraph(d);
  if (type == 0) {
    KPXList* list = d->lists.last();
    if (!list) {
      render_error(d, "Unexpected end of list");
      return true;
    }
    d->list_indent = list->saved_list_indent;
    d->lists.remove_last();
    return true;
  }
  if (type != 1 && type != 2) return true;
  KPXList* list = d->lists.add_new();
  list->type = type;
  // The old indent and the bullet's x are taken before list_indent grows, so the bullet stands
  // left of the item text and closing the list brings the old indent back.
  list->saved_list_indent = d->list_indent;
  list->bullet_x = layout_line_indent(d);
  list->font_height = style_font_height(d);
  String error;
  if (!list_properties_parse(list, kpx_param_text(*c, 1), &error)) return false;
  if (list->bullet_width == kKPXUnset) {
    if (type == 1) {
      list->bullet_width = list->font_height;
    } else if (d->canvas) {
      list->bullet_width = 0;
      if (FontData* f = d->canvas->font_push(style_font(d), true)) {
        list->bullet_width = f->text_width_get("123.  ", INT_MAX);
        d->canvas->font_pop();
      }
    }
  }
  list->bullet_width = std::clamp(list->bullet_width, -kKPXLayoutLimit, kKPXLayoutLimit);
  list->spacing = std::clamp(list->spacing, -kKPXLayoutLimit, kKPXLayoutLimit);
  d->list_indent = std::clamp(d->list_indent + list->bullet_width, -kKPXLayoutLimit, kKPXLayoutLimit);
  commands_move(d, kKPXVarY, static_cast<int64_t>(kpx_layout_int(d, kKPXVarY)) + list->spacing);
  // No bullet is drawn yet: line_begin adds it before the line's first item.
  d->bullet_pending = true;
  return true;
}

}  // namespace

bool kpx_style_run(KPXDocument* d, KPXCommand* c) {
  Var v;
  switch (c->id) {
    case kKPXBold: commands_style_int(d, kKPXVarBold, kpx_param_bool(*c, 0)); break;
    case kKPXItalic: commands_style_int(d, kKPXVarItalic, kpx_param_bool(*c, 0)); break;
    case kKPXUnderline: commands_style_int(d, kKPXVarUnderline, kpx_param_bool(*c, 0)); break;
    case kKPXStrike: commands_style_int(d, kKPXVarStrike, kpx_param_bool(*c, 0)); break;
    case kKPXCharset: commands_style_int(d, kKPXVarCharset, std::max(kpx_param_int(*c, 0), 0)); break;
    case kKPXColorB: commands_style_int(d, kKPXVarColorBack, kpx_param_color(*c, 0, -1)); break;
    case kKPXColorF: commands_style_int(d, kKPXVarColorFore, kpx_param_color(*c, 0, 0)); break;
    case kKPXFace: {
      String face = kpx_param_text(*c, 0);
      bool blank = true;
      for (int i = 0; i < face.length && blank; ++i) blank = face.c_str()[i] == ' ' || face.c_str()[i] == '\t';
      v.set_string(blank ? String(kKPXDefaultFace) : face);
      commands_style_set(d, kKPXVarFace, v);
      break;
    }
    // The three commands give twentieths, points and a percentage of the default size. With a
    // default of 10 points, 150 percent is 10 * 20 * 150 / 100 = 300 twentieths, or 15 points.
    case kKPXFs: commands_font_size(d, kpx_param_double(*c, 0)); break;
    case kKPXFsp: commands_font_size(d, kpx_param_double(*c, 0) * 20); break;
    case kKPXFsr:
      commands_font_size(d, d->default_size * 20 * std::clamp(kpx_param_double(*c, 0), 0.0, 2000.0) / 100);
      break;
    // Justification and vertical alignment apply when the line ends, and the link colour is read
    // when a link opens, so these need no layout of the pending text first.
    case kKPXJ: kpx_layout_set(d, kKPXVarJustify, kpx_param_int(*c, 0)); break;
    case kKPXAlignY: kpx_layout_set(d, kKPXVarAligny, kpx_param_int(*c, 0)); break;
    case kKPXLinkColor: kpx_layout_set(d, kKPXVarLinkColor, kpx_param_color(*c, 0, kLinkColorDefault)); break;
    case kKPXCellB: kpx_layout_set(d, kKPXVarCellBack, kpx_param_color(*c, 0, -1)); break;
    default: break;
  }
  return true;
}

bool kpx_position_run(KPXDocument* d, KPXCommand* c) {
  int cx = kpx_layout_int(d, kKPXVarX), cy = kpx_layout_int(d, kKPXVarY);
  switch (c->id) {
    case kKPXAdjX: commands_move(d, kKPXVarX, cx + commands_param(*c, 0)); break;
    case kKPXAdjY: commands_move(d, kKPXVarY, cy + commands_param(*c, 0)); break;
    case kKPXAdjXY:
      commands_move(d, kKPXVarX, cx + commands_param(*c, 0));
      commands_move(d, kKPXVarY, cy + commands_param(*c, 1));
      break;
    case kKPXSetX: commands_move(d, kKPXVarX, kpx_param_int(*c, 0)); break;
    case kKPXSetY: commands_move(d, kKPXVarY, kpx_param_int(*c, 0)); break;
    case kKPXSetXY:
      commands_move(d, kKPXVarX, kpx_param_int(*c, 0));
      kpx_layout_set(d, kKPXVarY, kpx_param_int(*c, 1));
      break;
    case kKPXPushXY:
      emit_content(d);
      d->position_stack.add(Point(cx, cy));
      if (c->count() > 0) kpx_layout_set(d, kKPXVarX, kpx_param_int(*c, 0));
      if (c->count() > 1) kpx_layout_set(d, kKPXVarY, kpx_param_int(*c, 1));
      break;
    case kKPXPopXY:
      emit_content(d);
      if (Point* p = d->position_stack.last()) {
        kpx_layout_set(d, kKPXVarX, p->x);
        kpx_layout_set(d, kKPXVarY, p->y);
        d->position_stack.remove_last();
      } else {
        render_error(d, "The \"%s\" command was called more times than the \"%s\" command.", "popxy", "pushxy");
      }
      break;
    case kKPXCr: commands_move(d, kKPXVarX, layout_line_indent(d)); break;
    case kKPXFf: {
      emit_content(d);
      // The step is the font height plus the canvas's y scale (at least 1), times the line
      // spacing: height 200, scale 8 and spacing 1.5 give 312. The bound is applied to the double,
      // since casting one outside int's range is undefined.
      int h = style_font_height(d) + (d->canvas ? std::max(1, d->canvas->rounded_scale_y_get()) : 1);
      double step = std::clamp(h * kpx_layout_double(d, kKPXVarLineSpacing), -1.0 * kKPXLayoutLimit,
                               1.0 * kKPXLayoutLimit);
      kpx_layout_set(d, kKPXVarY, cy + static_cast<int>(step));
      break;
    }
    case kKPXLb:
      emit_content(d);
      line_end(d);
      break;
    case kKPXTab: commands_tab(d); break;
    case kKPXIh: commands_move(d, kKPXVarIndentFirst, kpx_param_int(*c, 0)); break;
    case kKPXIl:
      // Without a parameter the indent returns to the document's default, which render_topic reads
      // after rendering topic 0 ahead of another topic.
      commands_move(d, kKPXVarIndentLeft, c->count() ? kpx_param_int(*c, 0) : d->default_indent_left);
      break;
    case kKPXIr:
      commands_move(d, kKPXVarIndentRight, c->count() ? kpx_param_int(*c, 0) : d->default_indent_right);
      break;
    case kKPXLs: {
      emit_content(d);
      double ls = kpx_param_double(*c, 0);
      if (d->builtin[kKPXVarLineSpacing]) d->builtin[kKPXVarLineSpacing]->set_double(ls <= 0 ? 1.0 : ls);
      break;
    }
    case kKPXPara: paragraph_end(d); break;
    case kKPXFlush: emit_content(d); break;
    default: break;
  }
  return true;
}

bool kpx_structure_run(KPXDocument* d, KPXCommand* c) {
  switch (c->id) {
    case kKPXLink: return commands_link(d, c);
    case kKPXIndex: commands_anchor(d, "i:", kpx_param_text(*c, 0)); break;
    case kKPXToc: commands_anchor(d, "toc:", kpx_param_text(*c, 0)); break;
    case kKPXSection: {
      int y = kpx_layout_int(d, kKPXVarY);
      if (c->count() > 0) {
        emit_content(d);
        String name = kpx_param_text(*c, 0);
        KPXSection* s = d->section_get_or_add(name);
        s->start_y = y;
        s->start_topic = d->current_topic;
        d->anchor_add(d->current_topic, "s:", name, y);
      } else if (KPXSection* s = d->sections.last()) {
        // Only a section without an end takes one, so a repeated closing command keeps the first.
        if (s->end_topic == kKPXNoTopic) {
          s->end_y = y;
          s->end_topic = d->current_topic;
        }
      }
      break;
    }
    case kKPXList: return commands_list(d, c);
    case kKPXLi:
      // The previous item's paragraph ends before the flag is set; otherwise its text could take
      // the new item's bullet.
      commands_list_paragraph(d);
      d->bullet_pending = true;
      if (KPXList* list = d->lists.last())
        commands_move(d, kKPXVarY, static_cast<int64_t>(kpx_layout_int(d, kKPXVarY)) + list->spacing);
      break;
    default: break;
  }
  return true;
}

bool kpx_parse_run(KPXDocument* d, KPXCommand* c) {
  // Parsed text can itself hold a parse command. Depth counts from 0, so sixteen levels run and
  // the seventeenth is refused; its false return passes up through the outer levels.
  if (d->parse_depth >= kKPXMaxParseDepth) {
    render_error(d, "The \\parse command is nested more than %d levels deep.", kKPXMaxParseDepth);
    return false;
  }
  Streng code, source;
  source.buffer = kpx_param_text(*c, 0);
  Streng* saved_output = d->output;
  int topics = d->topics.count;
  // The compiled code goes to a local stream while output points at it. The pointer is put back
  // before the result is tested, so a failed compile restores it too.
  d->output = &code;
  bool compiled = compile_stream(d, &source, true);
  d->output = saved_output;
  // A topic command in the text would start a topic of the document: the
  // text runs here, so the topics stay as they were.
  while (d->topics.count > topics) d->topics.remove_last();
  if (!compiled) return false;
  ++d->parse_depth;
  bool ran = stream_run(d, &code);
  --d->parse_depth;
  return ran;
}
