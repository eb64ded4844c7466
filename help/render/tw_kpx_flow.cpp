// Text flow: laying out runs of text into lines, ending lines (height,
// justification, vertical alignment) and paragraphs, list bullets at a line's
// start, and inline items.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/tw_geometry.h"
#include "draw/tw_canvas.h"
#include "help/render/tw_kpx_render.h"
#include "help/variables/tw_kpx_execute.h"

namespace {

// Characters after which a line may break.
bool flow_break_char(char c) {
  return c == ' ' || c == '-' || c == ';' || c == '>' || c == '\t' || c == '/' || c == '\\';
}

// The width an artifact takes on its line: a text run's rectangle ends at
// the x after its last character, other items' rectangles include it.
int flow_item_width(const Artifact& r) { return r.is_run() ? r.rect.right - r.rect.left : r.rect.width(); }

// One character advances all four counters together. Inline items are counted here too, as one
// character each.
void flow_count_char(KPXDocument* d) {
  for (int k : {kKPXVarDocChar, kKPXVarTopicChar, kKPXVarParaChar, kKPXVarLineChar})
    kpx_layout_set(d, k, kpx_layout_int(d, k) + 1);
}

// The extent only grows: moving an artifact up does not lower it.
void flow_move(Rendition* r, Artifact* a, int dx, int dy) {
  a->rect.offset(dx, dy);
  r->extent = std::max(r->extent, a->rect.bottom);
}

// The advances of a run in a measured font: B, plus A unless it is the
// first character and A is not positive, plus C unless it is the last
// character and C is not positive, plus the kerning to the next character.
void flow_advances(const FontData& f, const char* s, int n, std::vector<int32_t>* out) {
  // Two characters with A -1, B 8 and C 1 and no kerning give 9 and 8: the first leaves out its
  // negative A, the second takes its own and keeps its positive C.
  out->resize(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    // Taken as unsigned because a plain char may be negative above 127 and would index in front of
    // the table.
    unsigned char c = static_cast<unsigned char>(s[i]);
    const FontData::Abc& abc = f.abc[c];
    int w = abc.b;
    if (i > 0 || abc.a > 0) w += abc.a;
    if (i < n - 1 || abc.c > 0) w += abc.c;
    if (i < n - 1) w += f.kerning_get(c, static_cast<unsigned char>(s[i + 1]));
    (*out)[static_cast<size_t>(i)] = w;
  }
}

// Measures a run in the current style; false when the font cannot be made.
bool flow_measure(KPXDocument* d, const char* s, int n, std::vector<int32_t>* advances, int* height) {
  if (!d->canvas) return false;
  // A font that was pushed has to be popped before returning; the null return below has nothing to
  // pop.
  FontData* f = d->canvas->font_push(style_font(d), true);
  if (!f) return false;
  flow_advances(*f, s, n, advances);
  *height = f->height;
  d->canvas->font_pop();
  return true;
}

// Adds at least one pixel below the font, more when the canvas is scaled up, and one when there is
// no canvas.
int flow_line_height(KPXDocument* d, int font_height) {
  int scale = d->canvas ? d->canvas->rounded_scale_y_get() : 1;
  return font_height + std::max(1, scale);
}

// The bullet or number of the innermost list at the line's start.
void flow_bullet(KPXDocument* d) {
  KPXList* list = d->lists.last();
  if (!list) return;
  // Brings the font and colours up to date first, so that their records stand in front of the
  // bullet and the index in at is that of the bullet itself.
  style_give(d);
  int cy = kpx_layout_int(d, kKPXVarY);
  int width = list->bullet_width == kKPXUnset ? 0 : list->bullet_width;
  Rect box(list->bullet_x, cy, list->bullet_x + width - 1, cy + list->font_height - 1);
  int at = d->rendition->count();
  if (list->type == 1) {
    // Takes 34 percent off each edge and centres a square in what is left: a box of 20 by 20 loses
    // 6 on each side, which leaves a square of 8.
    int dx = static_cast<int>(static_cast<int64_t>(box.width()) * 34 / 100);
    int dy = static_cast<int>(static_cast<int64_t>(box.height()) * 34 / 100);
    box.left += dx;
    box.right -= dx;
    box.top += dy;
    box.bottom -= dy;
    int side = std::min(box.width(), box.height());
    int cx = (box.left + box.right) / 2, cyc = (box.top + box.bottom) / 2;
    box = Rect(cx - side / 2, cyc - side / 2, cx - side / 2 + side - 1, cyc - side / 2 + side - 1);
    d->rendition->bullet_add(box, 0);
  } else {
    String number;
    number.format("%d.  ", list->item_number);
    std::vector<int32_t> advances;
    int height = 0;
    if (flow_measure(d, number.c_str(), number.length, &advances, &height))
      d->rendition->text_add(box, number.c_str(), number.length, advances.data(), 16);
  }
  // Counts items for both kinds of list, whether or not a number was drawn.
  ++list->item_number;
  // A link opened before the bullet was added starts behind it, so the bullet does not belong to
  // the link.
  if (KPXOpenLink* link = d->open_links.last())
    if (link->first_artifact <= at) link->first_artifact = d->rendition->count();
}

}  // namespace

// A variable that is not there reads as 0. The clamp keeps sums of a few layout values within the
// int range, so layout code should read through here and not from builtin directly.
int kpx_layout_int(const KPXDocument* d, int k) {
  return d->builtin[k] ? std::clamp(d->builtin[k]->to_int(), -kKPXLayoutLimit, kKPXLayoutLimit) : 0;
}

double kpx_layout_double(const KPXDocument* d, int k) {
  double v = d->builtin[k] ? d->builtin[k]->to_double() : 0;
  // The comparison of v with itself is false only for not-a-number, which becomes 0.
  return v == v ? std::clamp(v, -1.0 * kKPXLayoutLimit, 1.0 * kKPXLayoutLimit) : 0;
}

void kpx_layout_set(KPXDocument* d, int k, int value) {
  if (d->builtin[k]) d->builtin[k]->set_int(value);
}

FontDescriptor style_font(const KPXDocument* d) {
  FontDescriptor f;
  f.face = d->builtin[kKPXVarFace] ? d->builtin[kKPXVarFace]->to_string() : String(kKPXDefaultFace);
  // A font size variable of 240 gives 12; results outside 2 to 200 are brought to the nearer end.
  f.size = std::clamp(kpx_layout_double(d, kKPXVarFontSize) * 0.05, 2.0, 200.0);
  f.charset = kpx_layout_int(d, kKPXVarCharset);
  uint32_t style = 0;
  if (kpx_layout_int(d, kKPXVarBold)) style |= kFontBold;
  if (kpx_layout_int(d, kKPXVarItalic)) style |= kFontItalic;
  if (kpx_layout_int(d, kKPXVarUnderline)) style |= kFontUnderline;
  if (kpx_layout_int(d, kKPXVarStrike)) style |= kFontStrikeOut;
  f.style = style;
  return f;
}

int style_font_height(KPXDocument* d) {
  if (!d->canvas) return 0;
  int h = d->canvas->font_height_get(style_font(d));
  return h < 0 ? 0 : h;
}

// Adds a record only for what differs from the last one given, so drawing items rely on the style
// records in front of them. The last_ fields have to match what the rendition already holds, or a
// needed change is left out.
void style_give(KPXDocument* d) {
  if (!d->rendition) return;
  FontDescriptor f = style_font(d);
  if (!FontDescriptor::equals(f, d->last_font)) {
    d->rendition->font_add(f);
    d->last_font = f;
  }
  int fore = kpx_layout_int(d, kKPXVarColorFore);
  if (fore != d->last_text_color) {
    d->rendition->text_color_add(static_cast<uint32_t>(fore));
    d->last_text_color = fore;
  }
  int back = kpx_layout_int(d, kKPXVarColorBack);
  if (back != d->last_back_color) {
    d->rendition->background_color_add(static_cast<uint32_t>(back));
    d->last_back_color = back;
  }
}

int layout_page_width(const KPXDocument* d) {
  return std::clamp(d->page_width, -kKPXLayoutLimit, kKPXLayoutLimit);
}

// The last usable x, inclusive: a page width of 600 with a right indent of 20 gives 579.
int layout_right_limit(const KPXDocument* d) {
  return layout_page_width(d) - kpx_layout_int(d, kKPXVarIndentRight) - 1;
}

int layout_line_indent(const KPXDocument* d) {
  int indent = d->list_indent + kpx_layout_int(d, kKPXVarIndentLeft);
  if (kpx_layout_int(d, kKPXVarParaLine) == 0) indent += kpx_layout_int(d, kKPXVarIndentFirst);
  return indent;
}

void line_reset(KPXDocument* d) {
  kpx_layout_set(d, kKPXVarX, 0);
  kpx_layout_set(d, kKPXVarLineChar, 0);
  kpx_layout_set(d, kKPXVarTabIndex, 0);
  d->line_begun = false;
  // Artifacts from this index on belong to the new line, which is how line_end finds what to
  // align.
  d->line_first = d->rendition ? d->rendition->count() : 0;
  d->reflow_start = -1;
  d->reflow_limit = -1;
  d->wrapped = false;
}

void line_begin(KPXDocument* d) {
  // The character count alone is not enough, since a line can be begun before anything is counted
  // on it; line_begun keeps the indent from being added twice.
  if (kpx_layout_int(d, kKPXVarLineChar) != 0 || d->line_begun) return;
  d->line_begun = true;
  int indent = layout_line_indent(d);
  if (kpx_layout_int(d, kKPXVarParaLine) == 0 && d->lists.count > 0 && d->bullet_pending && d->rendition) {
    // Cleared before drawing so that later paragraphs do not repeat the bullet until it is set
    // pending again.
    d->bullet_pending = false;
    flow_bullet(d);
  }
  kpx_layout_set(d, kKPXVarX, kpx_layout_int(d, kKPXVarX) + indent);
}

void line_end(KPXDocument* d) {
  Rendition* r = d->rendition;
  int first = d->line_first;
  // With a reflow limit, the artifacts from that index on are left out because text_flow moves
  // them to the next line.
  int end = r ? (d->reflow_limit >= 0 ? std::min(d->reflow_limit, r->count()) : r->count()) : 0;
  int a = 0;
  int first_item = -1, last_item = -1;
  for (int i = first; i < end; ++i) {
    const Artifact& x = *r->records[static_cast<size_t>(i)];
    if (!x.is_drawing()) continue;
    a = std::max(a, x.rect.height());
    if (first_item < 0) first_item = i;
    last_item = i;
  }
  // A line without drawing items is as high as the current font, so empty lines still move y down.
  if (first_item < 0) a = style_font_height(d);
  if (last_item >= 0) {
    int space = layout_right_limit(d) - r->records[static_cast<size_t>(last_item)]->rect.right;
    int j = kpx_layout_int(d, kKPXVarJustify);
    if (space >= 1 && (j == 1 || j == 2)) {
      // Value 1 centres and 2 aligns right: with 41 pixels free, the items move by 20 or by 41.
      int dx = j == 1 ? space / 2 : space;
      for (int i = first_item; i <= last_item; ++i)
        if (r->records[static_cast<size_t>(i)]->is_drawing()) flow_move(r, r->records[static_cast<size_t>(i)].get(), dx, 0);
    } else if (space >= 1 && (j == 3 || j == 4) && d->wrapped) {
      int units = 0;
      for (int i = first_item; i <= last_item; ++i) {
        const Artifact& x = *r->records[static_cast<size_t>(i)];
        if (x.kind != kDrawText) continue;
        // Value 3 spreads the space over all characters and 4 over blanks only. This count has to
        // match the characters for which the loop below calls stepper.next().
        units += j == 3 ? x.run_length() : static_cast<int>(std::count(x.text.c_str(), x.text.c_str() + x.run_length(), ' '));
      }
      if (units > 0) {
        DivisionStepper stepper;
        stepper.start(space, units);
        int shift = 0;
        for (int i = first_item; i <= last_item; ++i) {
          Artifact& x = *r->records[static_cast<size_t>(i)];
          if (x.kind != kDrawText) continue;
          int own = 0;
          for (int k = 0; k < x.run_length(); ++k) {
            if (j == 4 && x.text.c_str()[k] != ' ') continue;
            int share = stepper.next();
            if (k < static_cast<int>(x.widths.size())) x.widths[static_cast<size_t>(k)] += share;
            own += share;
          }
          // Each run moves by what the runs before it gained and widens by its own gain: with
          // gains of 4 and 6, the second run moves its left edge by 4 and its right edge by 10.
          x.rect.left += shift;
          x.rect.right += shift + own;
          shift += own;
        }
      }
    }
    int aligny = kpx_layout_int(d, kKPXVarAligny);
    if (aligny == 1 || aligny == 2) {
      for (int i = first_item; i <= last_item; ++i) {
        Artifact* x = r->records[static_cast<size_t>(i)].get();
        if (!x->is_drawing()) continue;
        // The room above the item when it sits at the bottom: an item of 20 on a line of 30 moves
        // down 10 for value 1 and 5 for value 2. Other values leave items at the top.
        int down = a - x->rect.height();
        if (aligny == 2) down /= 2;
        if (down > 0) flow_move(r, x, 0, down);
      }
    }
  }
  // Has to follow the alignment, which still needs line_first, reflow_limit and wrapped.
  line_reset(d);
  // Rounded up, so a height of 17 with spacing 1.5 moves y by 26; clamped before the cast so that
  // the value fits an int.
  double step = std::clamp(std::ceil(a * kpx_layout_double(d, kKPXVarLineSpacing)), -1.0 * kKPXLayoutLimit,
                           1.0 * kKPXLayoutLimit);
  kpx_layout_set(d, kKPXVarY, kpx_layout_int(d, kKPXVarY) + static_cast<int>(step));
  for (int k : {kKPXVarDocLine, kKPXVarTopicLine, kKPXVarParaLine}) kpx_layout_set(d, k, kpx_layout_int(d, k) + 1);
}

void paragraph_end(KPXDocument* d) {
  // Runs before line_end so that whatever it adds is aligned with this line. The line closed here
  // normally has wrapped unset, so values 3 and 4 do not stretch the last line of a paragraph.
  emit_content(d);
  line_end(d);
  for (int k : {kKPXVarDocPara, kKPXVarTopicPara}) kpx_layout_set(d, k, kpx_layout_int(d, k) + 1);
  // Follows line_end, which has just raised the line count; 0 makes the next line a first line
  // again.
  kpx_layout_set(d, kKPXVarParaLine, 0);
  kpx_layout_set(d, kKPXVarParaChar, 0);
  if (output_active(d) && d->rendition) d->rendition->line_break_add();
}

Artifact* inline_item_add(KPXDocument* d, int kind, int width, int height) {
  if (!output_active(d) || !d->rendition) return nullptr;
  width = std::min(width, kKPXLayoutLimit);
  height = std::min(height, kKPXLayoutLimit);
  // Adds content still waiting in front of the item, and only then reads x; line_begin may still
  // add the indent.
  emit_content(d);
  line_begin(d);
  int cx = kpx_layout_int(d, kKPXVarX), cy = kpx_layout_int(d, kKPXVarY);
  Artifact* a = d->rendition->shape_add(kind, Rect(cx, cy, cx + width - 1, cy + height - 1));
  kpx_layout_set(d, kKPXVarX, cx + width);
  flow_count_char(d);
  return a;
}

void text_flow(KPXDocument* d) {
  Rendition* r = d->rendition;
  if (d->pending_text.is_empty() || !r) return;
  String text;
  // Leaves pending_text empty, so the same text is not laid out twice.
  text.take(d->pending_text);
  // An open link whose target is the single letter i collects the text that flows through it.
  if (KPXOpenLink* link = d->open_links.last())
    if (link->target.length == 1 && link->target.c_str()[0] == 'i') link->text.append(text.c_str(), text.length);
  style_give(d);
  line_begin(d);
  const char* s = text.c_str();
  int n = text.length;
  std::vector<int32_t> w;
  int font_height = 0;
  if (!flow_measure(d, s, n, &w, &font_height)) return;
  int lh = flow_line_height(d, font_height);
  int limit = layout_right_limit(d);
  int cx = kpx_layout_int(d, kKPXVarX);
  int x = cx;
  // seg is the start of the part not yet added, b the index after the last break character (-1 for
  // none) and xb the x at b.
  int seg = 0;
  int b = -1, xb = 0;
  auto sum = [&](int from, int to) {
    int t = 0;
    for (int k = from; k < to; ++k) t += w[static_cast<size_t>(k)];
    return t;
  };
  // Reads cx and y at the time of the call, so it has to run before line_end moves to the next
  // line.
  auto segment_add = [&](int from, int to, int right) {
    int cy = kpx_layout_int(d, kKPXVarY);
    r->text_add(Rect(cx, cy, right, cy + lh - 1), s + from, to - from, w.data() + from, 0);
  };
  for (int i = 0; i < n; ++i) {
    char c = s[i];
    int width = w[static_cast<size_t>(i)];
    // A blank never starts a new line but may hang over the limit, and the first character of a
    // run stays where it is.
    if (i > 0 && c != ' ' && x + width > limit) {
      bool line_has_items = false;
      for (int k = d->line_first; k < r->count() && !line_has_items; ++k)
        line_has_items = r->records[static_cast<size_t>(k)]->is_drawing();
      if (b < 0 && line_has_items && seg == 0) {
        // The word began in an earlier run: the line ends at the last break
        // opportunity and what followed it moves to the next line.
        int moved = d->reflow_start;
        d->wrapped = true;
        // line_end resets the reflow fields, which is why moved holds a copy. When moved is -1,
        // the whole line ends as it stands and only the current run goes to the next one.
        d->reflow_limit = moved;
        line_end(d);
        if (moved >= 0) d->line_first = moved;
        line_begin(d);
        int run_x = kpx_layout_int(d, kKPXVarX);
        int cy = kpx_layout_int(d, kKPXVarY);
        for (int k = moved >= 0 ? moved : r->count(); k < r->count(); ++k) {
          Artifact* a = r->records[static_cast<size_t>(k)].get();
          // Style records keep their places in the list; only drawing items are put one after
          // another on the new line.
          if (!a->is_drawing()) continue;
          int item_width = flow_item_width(*a);
          flow_move(r, a, run_x - a->rect.left, cy - a->rect.top);
          run_x += item_width;
        }
        cx = run_x;
        kpx_layout_set(d, kKPXVarX, cx);
        x = cx + sum(seg, i);
        kpx_layout_set(d, kKPXVarLineChar, i - seg);
      } else {
        if (b < 0) {
          // Without a break opportunity the word is cut in front of this character.
          b = i;
          xb = x;
        }
        segment_add(seg, b, xb);
        d->wrapped = true;
        line_end(d);
        seg = b;
        // Characters b to i-1 were counted on the old line and now belong to the new one. With
        // advances of 10, no indent and a limit of 100, "hello world" overflows at the d: "hello "
        // is added up to x 60, four characters carry over and x restarts at 40.
        kpx_layout_set(d, kKPXVarLineChar, i - b);
        // The indent is added by hand below, and the count can be 0 when b equals i, so this keeps
        // line_begin from adding it again.
        d->line_begun = true;
        cx = kpx_layout_int(d, kKPXVarX) + layout_line_indent(d);
        kpx_layout_set(d, kKPXVarX, cx);
        x = cx + sum(b, i);
        b = -1;
        d->reflow_start = -1;
      }
    }
    x += width;
    flow_count_char(d);
    if (flow_break_char(c)) {
      // The part starting with this blank is not added yet, so the current count is the index it
      // will get.
      if (c == ' ' && i == seg) d->reflow_start = r->count();
      b = i + 1;
      xb = x;
    }
  }
  segment_add(seg, n, x);
  kpx_layout_set(d, kKPXVarX, x);
  // The next run then starts at a break opportunity, and a later overflow can move the artifacts
  // from that index on to a new line.
  if (n > 0 && flow_break_char(s[n - 1])) d->reflow_start = r->count();
}
