// Printing a KPX document: layout on the printer, page division, page
// references of links, page numbers, the table of contents, and the Print
// command with its options and preview.
#include "help/print/tw_help_print.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>

#include "controls/button/tw_checkbox.h"
#include "help/compiler/tw_kpx_compiler.h"
#include "help/render/tw_kpx_render.h"
#include "tools/print/tw_print_options.h"
#include "tools/print/tw_print_preview.h"
#include "window/tw_window.h"

namespace {

std::string lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

std::string bytes_of(const String& s) { return std::string(s.c_str(), static_cast<size_t>(s.length)); }

// The format with its first "?" replaced; empty without one.
std::string format_page(const std::string& format, const std::string& number) {
  size_t q = format.find('?');
  if (q == std::string::npos) return std::string();
  return format.substr(0, q) + number + format.substr(q + 1);
}

bool counted_kind(int kind) { return kind == kDrawText || kind == kDrawBitmap || kind == kDrawJustifiedText; }

// One line of the printed contents: a level's text, indented by its level,
// with the topic's page (-1: a heading line without one).
struct ContentsLine {
  int level = 0;
  std::string text;
  int page = -1;
};

std::vector<ContentsLine> contents_lines(const KPXDocument& d) {
  std::vector<ContentsLine> lines;
  std::vector<std::string> previous;
  for (int t = 0; t < d.topics.count; ++t) {
    const KPXTopic* topic = d.topic(t);
    if (!topic || topic->noprint || topic->ofptoc) continue;
    std::string title = bytes_of(topic->title);
    if (title.find_first_not_of(" \t\r\n") == std::string::npos) continue;
    std::vector<std::string> levels;
    for (size_t start = 0;;) {
      size_t slash = title.find('\\', start);
      levels.push_back(title.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
      if (slash == std::string::npos) break;
      start = slash + 1;
    }
    // Upper levels that differ from the previous title's are heading
    // lines; the last level carries the page.
    size_t k = 0;
    while (k + 1 < levels.size() && k < previous.size() && levels[k] == previous[k]) ++k;
    for (; k + 1 < levels.size(); ++k) lines.push_back({static_cast<int>(k), levels[k], -1});
    lines.push_back({static_cast<int>(levels.size() - 1), levels.back(), topic->first_page + 1});
    previous = levels;
  }
  return lines;
}

struct Fonts {
  FontDescriptor entry, heading;
  int line = 1, heading_height = 1, dot = 1, gap = 1, nine = 1;
};

Fonts contents_fonts(const KPXDocument& d, Canvas& canvas) {
  Fonts f;
  double size = std::clamp(d.default_size * 1.2, 2.0, 200.0);
  f.entry.set(d.default_face.c_str(), size, 0);
  f.heading.set(d.default_face.c_str(), std::clamp(size * 1.4, 2.0, 200.0), 0);
  f.line = static_cast<int>(std::ceil(canvas.font_height_get(f.entry) * 1.2 + 1));
  f.heading_height = std::max(1, canvas.font_height_get(f.heading));
  canvas.font_push(f.entry, true);
  f.dot = std::max(1, canvas.text_width(".", 1));
  f.nine = canvas.text_width("9", 1);
  canvas.font_pop();
  f.gap = std::max(3 * f.dot, canvas.dpi_get().width / 8);
  return f;
}

// The contents lines divided into pages: the first line of each page.
std::vector<int> contents_pages(const std::vector<ContentsLine>& lines, const Fonts& f, const Rect& area) {
  std::vector<int> starts;
  int y = INT_MAX;
  for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
    if (y > area.bottom - f.line) {
      y = area.top + (starts.empty() ? 2 * f.heading_height : 0);
      starts.push_back(i);
    }
    y += f.line;
  }
  return starts;
}

void contents_page_draw(Canvas& c, const std::vector<ContentsLine>& lines, int first, int end, bool heading,
                        const Fonts& f, const Rect& area) {
  int y = area.top;
  if (heading) {
    c.font_push(f.heading, false);
    const char* title = "Table Of Contents";
    int w = c.text_width(title, INT_MAX);
    c.text_out((area.left + area.right + 1 - w) / 2, y, title, static_cast<int>(std::strlen(title)));
    c.font_pop();
    y += 2 * f.heading_height;
  }
  c.font_push(f.entry, false);
  int indent = c.dpi_get().width / 4;
  for (int i = first; i < end; ++i) {
    const ContentsLine& line = lines[static_cast<size_t>(i)];
    int x = area.left + line.level * indent;
    int limit = area.right - 5 * f.nine;
    Rect clip(x, y, std::max(x, limit), y + f.line - 1);
    c.text_out_clipped(x, y, line.text.c_str(), clip, 0, static_cast<int>(line.text.size()), nullptr);
    if (line.page > 0) {
      std::string number = std::to_string(line.page);
      int nw = c.text_width(number.c_str(), static_cast<int>(number.size()));
      int nx = area.right + 1 - nw;
      c.text_out(nx, y, number.c_str(), static_cast<int>(number.size()));
      int text_right = std::min(limit, x + c.text_width(line.text.c_str(), static_cast<int>(line.text.size())));
      for (int dx = (text_right + 1 + f.gap - 1) / f.gap * f.gap; dx < nx - f.gap; dx += f.gap) c.text_out(dx, y, ".", 1);
    }
    y += f.line;
  }
  c.font_pop();
}

}  // namespace

std::vector<int> help_pages_divide(const Rendition& rendition, int page_height, int step) {
  std::vector<int> pages;
  if (page_height <= 0 || rendition.count() == 0) return pages;
  const int total = rendition.extent + 1;
  bool retry = false;
  for (int y = 0; y < total;) {
    const int bottom = y + page_height - 1;
    int cut = bottom;
    bool keep = false, keep_first = false;
    int keep_top = 0;
    for (const auto& r : rendition.records) {
      if (r->kind == kDrawSwitchOn) {
        if (!retry) keep = keep_first = true;
        continue;
      }
      if (r->kind == kDrawSwitchOff) {
        keep = false;
        continue;
      }
      if (r->kind < kDrawText || !(keep || counted_kind(r->kind))) continue;
      if (keep && keep_first) {
        keep_top = r->rect.top;
        keep_first = false;
      }
      // A run this page would cut, starting in its lower half, moves on.
      if (r->rect.bottom > bottom && r->rect.top <= bottom && r->rect.top > (bottom + y) / 2) {
        int at = keep && keep_top > y ? keep_top : r->rect.top;
        cut = std::min(cut, at - step);
      }
    }
    int height = cut - y + 1;
    if (height <= 0) {
      if (retry) break;
      retry = true;
      continue;
    }
    retry = false;
    pages.push_back(height);
    y += height;
  }
  return pages;
}

std::unordered_map<std::string, int> help_anchor_pages(const KPXDocument& document,
                                                        const std::vector<HelpPrintJob::Page>& pages) {
  std::unordered_map<std::string, int> anchors;
  for (int p = 0; p < static_cast<int>(pages.size()); ++p) {
    const HelpPrintJob::Page& page = pages[static_cast<size_t>(p)];
    const KPXTopic* topic = document.topic(page.topic);
    if (!topic) continue;
    if (page.offset == 0) anchors["topic:" + std::to_string(page.topic)] = p;
    for (auto* e = topic->anchors.oldest; e; e = e->next)
      if (e->value >= page.offset && e->value < page.offset + page.height) anchors[lower(bytes_of(e->key))] = p;
  }
  return anchors;
}

bool help_pages_render(HelpPrintJob& job) {
  HelpNavigator* navigator = job.navigator;
  if (!navigator || !job.canvas.hdc_get()) return false;
  KPXDocument& d = navigator->document;
  Canvas& printer = job.canvas;
  job.margin_bottom = std::max(job.margin_bottom, 0.5);
  Rect area = print_rect_compute(job);
  print_header_layout(job, &area, job.header_font, printer.dpi_get().height);
  if (area.right < area.left || area.bottom < area.top) {
    if (job.owner_window) job.owner_window->message_box("Error: invalid print area", "Print");
    return false;
  }
  std::u16string name = u"KPX Document";
  if (!job.preview && !printer.print_job_start(name.c_str(), true)) return false;

  // The layout for the printer, with room for "99" after every internal
  // link.
  std::string format = bytes_of(job.hardlink_format);
  std::replace(format.begin(), format.end(), ' ', '\xA0');
  d.canvas = &printer;
  d.page_width = area.width();
  std::string room = format_page(format, "99");
  d.hardlink_format = String(room.c_str());
  d.renditions_clear();
  for (int t = 0; t < d.topics.count; ++t) render_topic(&d, t, true);

  // The pages of every printed topic.
  job.pages.clear();
  for (int t = 0; t < d.topics.count; ++t) {
    KPXTopic* topic = d.topic(t);
    if (!topic || topic->noprint) continue;
    topic->page_list = help_pages_divide(topic->rendition, area.height(), 1);
    topic->first_page = static_cast<int>(job.pages.size());
    int offset = 0;
    for (int h : topic->page_list) {
      job.pages.push_back({t, offset, h});
      offset += h;
    }
    topic->total_printed_height = offset;
  }
  // Second pass: each internal link's reference gets its target's page.
  std::unordered_map<std::string, int> anchors = help_anchor_pages(d, job.pages);
  for (int t = 0; t < d.topics.count; ++t) {
    KPXTopic* topic = d.topic(t);
    if (!topic || topic->noprint) continue;
    for (int i = 0; i < topic->links.count; ++i) {
      const KPXLink* link = topic->links.at_or_null(i);
      if (link->suffix_artifact < 0 || link->suffix_artifact >= topic->rendition.count()) continue;
      auto found = anchors.find(lower(bytes_of(link_key(*link))));
      std::string text = found == anchors.end() ? std::string() : format_page(format, std::to_string(found->second + 1));
      DrawingRecord& r = *topic->rendition.records[static_cast<size_t>(link->suffix_artifact)];
      r.text = String(text.c_str());
      r.widths.clear();
      r.flags &= ~DrawingRecord::kRunHasWidths;
    }
  }
  // The contents after the topics.
  std::vector<ContentsLine> lines;
  std::vector<int> contents_starts;
  Fonts fonts;
  if (job.print_contents) {
    lines = contents_lines(d);
    fonts = contents_fonts(d, printer);
    contents_starts = contents_pages(lines, fonts, area);
  }
  const int topic_pages = static_cast<int>(job.pages.size());
  job.page_count = topic_pages + static_cast<int>(contents_starts.size());

  Canvas& target = job.preview ? *job.preview : printer;
  bool ok = true;
  auto page_begin = [&](std::unique_ptr<PrintPreviewPage>& preview) {
    if (job.preview) {
      preview = std::make_unique<PrintPreviewPage>(job, print_rect_compute(job));
      return true;
    }
    return printer.print_page_start(true, true);
  };
  auto page_end = [&]() { return job.preview || printer.print_page_end(true, true); };
  for (int k = 0; ok && k < topic_pages; ++k) {
    int index = job.reverse ? topic_pages - 1 - k : k;
    int n = index + 1;
    if (n < job.first_page || n > job.last_page) continue;
    const HelpPrintJob::Page& page = job.pages[static_cast<size_t>(index)];
    const KPXTopic* topic = d.topic(page.topic);
    std::unique_ptr<PrintPreviewPage> preview;
    if (!page_begin(preview)) {
      ok = false;
      break;
    }
    // A topic shorter than the page keeps its vertical alignment.
    int total = topic->total_printed_height;
    int lower_by = topic->jy == 1 ? (area.height() - total) / 2 : topic->jy == 2 ? area.height() - total : 0;
    target.clip_push_rect(Rect(area.left, area.top, area.right, area.top + page.height - 1));
    DrawingPlayer player;
    player.canvas = &target;
    player.origin = Point(area.left, area.top - page.offset + std::max(0, lower_by));
    drawing_list_play(topic->rendition, player);
    target.clip_pop();
    job.current_page = n;
    if (!topic->suppress) print_page_number_draw(job, target);
    if (!page_end()) ok = false;
  }
  for (int c = 0; ok && c < static_cast<int>(contents_starts.size()); ++c) {
    int n = topic_pages + c + 1;
    if (n < job.first_page || n > job.last_page) continue;
    std::unique_ptr<PrintPreviewPage> preview;
    if (!page_begin(preview)) {
      ok = false;
      break;
    }
    int end = c + 1 < static_cast<int>(contents_starts.size()) ? contents_starts[static_cast<size_t>(c + 1)]
                                                                 : static_cast<int>(lines.size());
    contents_page_draw(target, lines, contents_starts[static_cast<size_t>(c)], end, c == 0, fonts, area);
    job.current_page = n;
    print_page_number_draw(job, target);
    if (!page_end()) ok = false;
  }
  if (!job.preview) ok = printer.print_job_end(true) && ok;
  return ok;
}

void help_print_restore(HelpNavigator& navigator, Canvas* screen, int page_width) {
  KPXDocument& d = navigator.document;
  d.canvas = screen;
  d.page_width = page_width;
  d.hardlink_format = String();
  d.renditions_clear();
  // The topic shown is laid out for the screen again (showing it anew
  // would do nothing: it is the current one).
  if (d.topic(navigator.current_topic()) && page_width > 0 && page_width != kKPXUnset)
    render_topic(&d, navigator.current_topic(), false);
}

bool help_document_print(HelpNavigator& navigator, WindowBase* owner) {
  KPXDocument& d = navigator.document;
  if (d.topics.count == 0 && (!d.canvas || !compile_document(&d))) return false;
  HelpPrintSettings& s = navigator.settings.printer;
  HelpPrintJob job;
  job.navigator = &navigator;
  job.owner = owner ? owner->hwnd() : nullptr;
  job.owner_window = owner;
  job.document_name.assign_wide(u"KPX Document");
  job.margin_left = s.margin_left;
  job.margin_right = s.margin_right;
  job.margin_top = s.margin_top;
  job.margin_bottom = s.margin_bottom;
  job.text_font_size = s.font_size;
  job.page_number_position = s.numbering_position;
  job.page_number_format = s.numbering_format;
  job.hardlink_format = s.hardlink_format;
  job.print_contents = s.print_toc;
  job.reverse = s.reverse;
  PrintOptionsWindow window(job, PrintOptionRow::Preview | PrintOptionRow::FontSize | PrintOptionRow::NumberFormat |
                                     PrintOptionRow::NumberPosition | PrintOptionRow::Contents |
                                     PrintOptionRow::Reverse);
  bool chosen = window.run(owner, "Print");
  window.job_fill();
  if (window.print_contents) job.print_contents = window.print_contents->checked_get();
  if (window.reverse) job.reverse = window.reverse->checked_get();
  s.margin_left = job.margin_left;
  s.margin_right = job.margin_right;
  s.margin_top = job.margin_top;
  s.margin_bottom = job.margin_bottom;
  s.font_size = job.text_font_size;
  s.numbering_position = job.page_number_position;
  s.numbering_format = job.page_number_format;
  s.print_toc = job.print_contents;
  s.reverse = job.reverse;
  if (!chosen) return false;

  Canvas* screen = d.canvas;
  const int width = d.page_width;
  const double base_size = d.default_size;
  d.default_size_set(std::clamp(job.text_font_size, 2.0, 200.0));
  const int first = job.first_page, last = job.last_page;
  bool ok = true;
  if (window.preview_checked()) {
    PrintPreview preview(job, PreviewVariant::Control,
                         [](PrintJob& j) { return help_pages_render(static_cast<HelpPrintJob&>(j)); });
    ok = preview.run(owner);
    job.preview = nullptr;
  }
  if (ok) {
    job.first_page = first;
    job.last_page = last;
    ok = help_pages_render(job);
  }
  d.default_size_set(base_size);
  help_print_restore(navigator, screen, width);
  return ok;
}
