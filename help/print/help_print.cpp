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
#include "draw/tw_picture_globals.h"
#include "help/compiler/tw_kpx_compiler.h"
#include "help/print/tw_help_print_book.h"
#include "help/print/tw_help_print_window.h"
#include "help/render/tw_kpx_render.h"
#include "tools/print/tw_print_preview.h"
#include "tools/waiting/tw_progress_window.h"
#include "window/tw_window.h"

namespace {

// The format with its first "?" replaced; empty without one.
std::string format_page(const std::string& format, const std::string& number) {
  // Only the first "?" is replaced: "(page ?)" with "12" gives "(page 12)".
  size_t q = format.find('?');
  if (q == std::string::npos) return std::string();
  return format.substr(0, q) + number + format.substr(q + 1);
}

// Kinds that can move a page cut on their own. The other kinds from kDrawText up count only
// between a switch-on and a switch-off record.
bool counted_kind(int kind) { return kind == kDrawText || kind == kDrawBitmap || kind == kDrawJustifiedText; }

// The progress of a print: its texts and fraction shown at most every
// 200 ms, so that a long job does not spend its time redrawing the window;
// every step asks whether the user cancelled. A preview's layout reports
// nothing.
class PrintProgress {
 public:
  explicit PrintProgress(bool on) : on_(on) {}
  // True when the job is to stop.
  bool step(double fraction, const std::string& text) {
    if (!on_) return false;
    const uint32_t now = progress_clock_now();
    // The unsigned difference stays right when the clock wraps past zero.
    if (first_ || now - last_ >= kProgressRedrawMs) {
      first_ = false;
      last_ = now;
      progress_text_set(text.c_str());
      if (progress_fraction_set(fraction)) return true;
    }
    return progress_is_cancelled();
  }
  // A step whose text is always shown.
  bool stage(double fraction, const char* text) {
    first_ = true;
    return step(fraction, text);
  }

 private:
  bool on_;
  bool first_ = true;
  uint32_t last_ = 0;
};

std::string numbered(const char* text, int n) { return text + std::to_string(n); }

}  // namespace

// Returns page heights from the top of the rendition down. Each page starts at full height and is
// shortened when a run would be cut. With page_height 100, extent 249 and no run in the way the
// result is 100, 100, 100: the last page is not shortened to the content. An empty rendition or a
// height of zero or less gives no pages.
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
        // Starts a group to be kept together; its top is taken from the first record that follows.
        // During a retry groups are ignored.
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
        // Example with y 0 and page height 100, so bottom is 99 and the middle 49: a run from 90
        // to 110 gives cut 89 with step 1, and the next page starts at 90. If its group began at
        // 60, the cut is 59. A group that began at or above this page's top cannot move as a
        // whole, so the run's own top is used. A run starting at 49 or higher is cut through.
        int at = keep && keep_top > y ? keep_top : r->rect.top;
        cut = std::min(cut, at - step);
      }
    }
    int height = cut - y + 1;
    // With step 1 this is not reached, since at lies below y; a larger step can bring the cut
    // above the page's top. The page is then tried once more without groups, and if that fails too
    // the division ends, so the loop cannot run forever.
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

// Maps each lower-cased anchor key, and "topic:" with the topic number, to a 0-based index into
// pages. When a key occurs in several places the later page wins. If topic_started returns true
// the map is left partial, so the caller has to remember that it stopped.
std::unordered_map<std::string, int> help_anchor_pages(const KPXDocument& document,
                                                        const std::vector<HelpPrintJob::Page>& pages,
                                                        const std::function<bool(int)>& topic_started) {
  std::unordered_map<std::string, int> anchors;
  int last_topic = -1;
  for (int p = 0; p < static_cast<int>(pages.size()); ++p) {
    const HelpPrintJob::Page& page = pages[static_cast<size_t>(p)];
    const KPXTopic* topic = document.topic(page.topic);
    if (!topic) continue;
    // Pages of one topic follow each other, so the callback runs once per topic and not once per
    // page.
    if (page.topic != last_topic) {
      last_topic = page.topic;
      if (topic_started && topic_started(page.topic)) break;
    }
    if (page.offset == 0) anchors["topic:" + std::to_string(page.topic)] = p;
    for (auto* e = topic->anchors.oldest; e; e = e->next)
      if (e->value >= page.offset && e->value < page.offset + page.height)
        anchors[help_print_lower(help_print_bytes(e->key))] = p;
  }
  return anchors;
}

// Lays out the whole document on the job's printer canvas, divides it into pages, fills in the
// page references and then draws the pages on the printer or the preview. It leaves the document
// set up for the printer, whatever it returns, so the caller must run help_print_restore
// afterwards.
bool help_pages_render(HelpPrintJob& job) {
  HelpNavigator* navigator = job.navigator;
  if (!navigator || !job.canvas.hdc_get()) return false;
  KPXDocument& d = navigator->document;
  if (d.topics.count == 0) return false;
  Canvas& printer = job.canvas;
  PrintProgress progress(!job.preview);
  if (progress.stage(0, "Initializing printer")) return false;
  job.margin_bottom = std::max(job.margin_bottom, 0.5);
  const Rect full = print_rect_compute(job);
  // full is kept apart because the header layout may change area: topics are laid out and clipped
  // in area, while the preview pages and the contents and index need full as well.
  Rect area = full;
  print_header_layout(job, &area, job.header_font, printer.dpi_get().height);
  if (area.right < area.left || area.bottom < area.top) {
    if (job.owner_window) job.owner_window->message_box("Error: invalid print area", "Print");
    return false;
  }
  if (!job.preview) {
    if (progress.stage(0, "Starting print job...")) return false;
    std::u16string name = u"KPX Document";
    if (!printer.print_job_start(name.c_str(), true)) return false;
  }
  // From here a cancelled print leaves nothing behind.
  auto cancelled = [&]() {
    // A preview has started no print job, so there is none to abort.
    if (!job.preview) printer.print_job_abort();
    return false;
  };
  if (progress.stage(0.01, "Calculating layout...")) return cancelled();

  // The layout for the printer, with room for "99" after every internal
  // link.
  std::string format = help_print_bytes(job.hardlink_format);
  // A0 is the no-break space of code page 1252, so a reference holds no ordinary space to wrap at.
  std::replace(format.begin(), format.end(), ' ', '\xA0');
  // Rendering takes the canvas, width and link format from the document, so these are set and the
  // old renditions dropped before the first topic is laid out.
  d.canvas = &printer;
  d.page_width = area.width();
  std::string room = format_page(format, "99");
  d.hardlink_format = String(room.c_str());
  d.renditions_clear();
  const int n = d.topics.count;
  for (int t = 0; t < n; ++t) {
    // Layout takes the fractions 0.02 to 0.52: topic 2 of 4 shows 0.02 + 2 * 0.5 / 4 = 0.27.
    // Topics marked noprint are laid out too and are left out from the page division on.
    if (progress.step(0.02 + t * 0.5 / n, numbered("Confecting topic ", t))) return cancelled();
    render_topic(&d, t, true);
  }

  // The pages of every printed topic.
  job.pages.clear();
  for (int t = 0; t < n; ++t) {
    KPXTopic* topic = d.topic(t);
    if (!topic || topic->noprint) continue;
    if (progress.step(0.52 + t * 0.02 / n, numbered("Dividing pages for topic ", t))) return cancelled();
    topic->page_list = help_pages_divide(topic->rendition, area.height(), 1);
    topic->first_page = static_cast<int>(job.pages.size());
    int offset = 0;
    // Heights 90 and 100 give pages at offsets 0 and 90, so each page knows which rows of the
    // rendition it shows.
    for (int h : topic->page_list) {
      job.pages.push_back({t, offset, h});
      offset += h;
    }
    topic->total_printed_height = offset;
  }
  // Second pass: each internal link's reference gets its target's page.
  bool stop = false;
  // A link may point to a later topic, so the map is built after all pages are known. The flag is
  // needed because the returned map does not show that it was cut short.
  std::unordered_map<std::string, int> anchors = help_anchor_pages(d, job.pages, [&](int t) {
    stop = progress.step(0.54 + t * 0.02 / n, numbered("Building anchor hash table for topic ", t));
    return stop;
  });
  if (stop) return cancelled();
  for (int t = 0; t < n; ++t) {
    KPXTopic* topic = d.topic(t);
    if (!topic || topic->noprint) continue;
    if (progress.step(0.56 + t * 0.02 / n, numbered("Connecting hyperlinks for topic ", t))) return cancelled();
    for (int i = 0; i < topic->links.count; ++i) {
      const KPXLink* link = topic->links.at_or_null(i);
      if (link->suffix_artifact < 0 || link->suffix_artifact >= topic->rendition.count()) continue;
      auto found = anchors.find(help_print_lower(help_print_bytes(link_key(*link))));
      // Page indexes are 0-based and printed numbers 1-based: index 11 prints as 12. A target
      // without a page gets an empty text and its room stays blank.
      std::string text = found == anchors.end() ? std::string() : format_page(format, std::to_string(found->second + 1));
      DrawingRecord& r = *topic->rendition.records[static_cast<size_t>(link->suffix_artifact)];
      r.text = String(text.c_str());
      // The widths belong to the "99" placeholder, so they go together with their flag. The
      // record's rectangle is left alone, which keeps the page division valid.
      r.widths.clear();
      r.flags &= ~DrawingRecord::kRunHasWidths;
    }
  }
  // The contents and the index after the topics.
  std::vector<HelpBookSection> book;
  // Laid out only now because the index needs the anchor pages. Both add to page_count and are
  // numbered after the topics.
  if (job.print_contents)
    book.push_back(help_book_layout(HelpBookSection::Kind::Contents, help_contents_lines(d), d, printer, area, full));
  if (job.print_index)
    book.push_back(help_book_layout(HelpBookSection::Kind::Index, help_index_lines(d, anchors), d, printer, area, full));
  const int topic_pages = static_cast<int>(job.pages.size());
  job.page_count = topic_pages;
  for (const HelpBookSection& section : book) job.page_count += section.page_count;

  Canvas& target = job.preview ? *job.preview : printer;
  bool ok = true;
  auto page_begin = [&](std::unique_ptr<PrintPreviewPage>& preview) {
    if (job.preview) {
      preview = std::make_unique<PrintPreviewPage>(job, full);
      return true;
    }
    return printer.print_page_start(true, true);
  };
  auto page_end = [&]() { return job.preview || printer.print_page_end(true, true); };
  for (int k = 0; ok && k < topic_pages; ++k) {
    // Reverse order changes when a page is printed, not its number: of 5 topic pages the first one
    // out is index 4, number 5. The page range is tested against that number.
    int index = job.reverse ? topic_pages - 1 - k : k;
    int number = index + 1;
    if (number < job.first_page || number > job.last_page) continue;
    const HelpPrintJob::Page& page = job.pages[static_cast<size_t>(index)];
    // A topic left out still counts its pages.
    if (!job.topic_is_chosen(page.topic)) continue;
    const KPXTopic* topic = d.topic(page.topic);
    std::string text = "Printing page #" + std::to_string(number) + " of " + std::to_string(topic_pages) +
                       " (topic #" + std::to_string(page.topic) + " page #" + std::to_string(index - topic->first_page + 1) +
                       " of " + std::to_string(topic->page_list.size()) + ")";
    if (progress.step(0.58 + k * 0.39 / topic_pages, text)) return cancelled();
    std::unique_ptr<PrintPreviewPage> preview;
    if (!page_begin(preview)) {
      ok = false;
      break;
    }
    // A topic shorter than the page keeps its vertical alignment.
    int total = topic->total_printed_height;
    int lower_by = topic->jy == 1 ? (area.height() - total) / 2 : topic->jy == 2 ? area.height() - total : 0;
    // The clip is as tall as this page's share of the topic, so a run moved to the next page does
    // not also show at the bottom of this one.
    target.clip_push_rect(Rect(area.left, area.top, area.right, area.top + page.height - 1));
    DrawingPlayer player;
    player.canvas = &target;
    // With area.top 50, offset 90 and lower_by 0 the origin is -40, so row 90 of the rendition
    // lands at 50. The max keeps a topic taller than the area from being shifted up.
    player.origin = Point(area.left, area.top - page.offset + std::max(0, lower_by));
    drawing_list_play(topic->rendition, player);
    target.clip_pop();
    // Set before the page number is drawn, which gets it through the job. A topic with suppress
    // shows no number but its pages are still counted.
    job.current_page = number;
    if (!topic->suppress) print_page_number_draw(job, target);
    if (!page_end()) ok = false;
  }
  // Contents and index go on from the last topic page, in forward order even when reverse is set.
  // The page range applies to them, the choice of topics does not.
  int number = topic_pages;
  for (const HelpBookSection& section : book) {
    const bool contents = section.kind == HelpBookSection::Kind::Contents;
    if (ok && progress.stage(contents ? 0.98 : 0.99, contents ? "Printing Table of Contents" : "Printing Index"))
      return cancelled();
    for (int c = 0; ok && c < section.page_count; ++c) {
      ++number;
      if (number < job.first_page || number > job.last_page) continue;
      std::unique_ptr<PrintPreviewPage> preview;
      if (!page_begin(preview)) {
        ok = false;
        break;
      }
      help_book_page_draw(target, section, c, area, full);
      job.current_page = number;
      print_page_number_draw(job, target);
      if (!page_end()) ok = false;
    }
  }
  // The end call stands first so that a started job is closed even after a page failed; the result
  // is then still false.
  if (!job.preview) ok = printer.print_job_end(true) && ok;
  return ok;
}

// Undoes what help_pages_render set on the document. The caller has to put the default font size
// back first, because the current topic is rendered here with it.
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
  // One print at a time: the progress window lets the viewer's commands
  // run while it prints.
  static bool running = false;
  if (running) return false;
  KPXDocument& d = navigator.document;
  // A document without topics is compiled first, which needs a measuring canvas.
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
  job.print_contents = s.print_toc;
  job.print_index = s.print_index;
  job.reverse = s.reverse;
  HelpPrintWindow window(job, d, navigator.current_topic(), s.hardlink_format);
  bool chosen = window.run(owner, "Print");
  window.job_fill();
  job.hardlink_format = window.hardlink_format_get();
  if (window.reverse) job.reverse = window.reverse->checked_get();
  if (window.topic_selection()) {
    job.chosen.assign(static_cast<size_t>(d.topics.count), false);
    for (int t = 0; t < d.topics.count; ++t) job.chosen[static_cast<size_t>(t)] = window.topic_is_selected(t);
  }
  // Stored before chosen is tested, so the settings are kept even when the window is closed
  // without printing.
  s.margin_left = job.margin_left;
  s.margin_right = job.margin_right;
  s.margin_top = job.margin_top;
  s.margin_bottom = job.margin_bottom;
  s.font_size = job.text_font_size;
  s.numbering_position = job.page_number_position;
  s.numbering_format = job.page_number_format;
  s.hardlink_format = job.hardlink_format;
  s.print_toc = job.print_contents;
  s.print_index = job.print_index;
  s.reverse = job.reverse;
  if (!chosen) return false;

  running = true;
  // Canvas, width and font size are saved here, before the layout for the printer replaces them.
  // No return stands between this point and their restoring.
  Canvas* screen = d.canvas;
  const int width = d.page_width;
  const double base_size = d.default_size;
  d.default_size_set(std::clamp(job.text_font_size, 2.0, 200.0));
  // The preview works on the same job, so the page range is saved here and put back before the
  // real print.
  const int first = job.first_page, last = job.last_page;
  bool ok = true;
  if (window.preview_checked()) {
    PrintPreview preview(job, PreviewVariant::Control,
                         [](PrintJob& j) { return help_pages_render(static_cast<HelpPrintJob&>(j)); });
    ok = preview.run(owner);
    // With preview null help_pages_render starts a real print job and draws on the printer. It
    // repeats the layout from the start, so nothing from the preview is reused.
    job.preview = nullptr;
  }
  if (ok) {
    job.first_page = first;
    job.last_page = last;
    progress_open(owner, "Print", "Printing...", &g_picture_print, ProgressFlag::NoEstimate);
    ok = help_pages_render(job);
  }
  // Has to come before help_print_restore, which lays out the shown topic again.
  d.default_size_set(base_size);
  help_print_restore(navigator, screen, width);
  progress_close();
  running = false;
  return ok;
}
