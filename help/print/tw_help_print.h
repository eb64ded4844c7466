// Printing a KPX document as a book: every topic laid out again on the
// printer (in the printer page's own units), divided into pages that do not
// cut text or pictures in the lower half of a page and respect keep
// ranges, internal links followed by the page number of their target
// (filled in a second pass, once every topic's pages are known), page
// numbers, and the table of contents and the index as extra pages. The
// preview and the print draw through the one renderer, so their pages
// agree.
#pragma once

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "draw/tw_drawing_list.h"
#include "draw/tw_print.h"
#include "help/viewer/tw_help_navigator.h"

class WindowBase;

// A document's print job.
struct HelpPrintJob : TextPrintJob {
  HelpNavigator* navigator = nullptr;
  WindowBase* owner_window = nullptr;  // reports go over it
  String hardlink_format = "(page ?)";  // "?" the page; without one no page references
  bool reverse = false;
  // The topics chosen in the print window, by index; empty: all. A topic
  // not chosen prints nothing but keeps its page numbers.
  std::vector<bool> chosen;
  bool topic_is_chosen(int topic) const {
    return chosen.empty() || (topic >= 0 && topic < static_cast<int>(chosen.size()) && chosen[static_cast<size_t>(topic)]);
  }
  // Filled by the renderer: the topics' pages of the printout, in order.
  struct Page {
    int topic = -1;
    int offset = 0;  // the topic's rows above the page
    int height = 0;
  };
  std::vector<Page> pages;
};

// The heights of the pages of a laid-out topic, for a page height (both in
// the rendition's units): a page ends before a text, picture or hardlink
// run that it would cut when the run starts in its lower half, or before
// the keep range holding it; a keep range that fits nowhere is tried once
// without keep ranges, and a page that still has no height ends the topic.
// step is the gap left above the run a break moves before.
std::vector<int> help_pages_divide(const Rendition& rendition, int page_height, int step);

// The page of each anchor of the printed topics ("topic:<n>" for each
// topic's first page), keys lower-cased; a later key wins. topic_started
// hears each topic as its pages begin; true from it stops the table.
std::unordered_map<std::string, int> help_anchor_pages(const KPXDocument& document,
                                                        const std::vector<HelpPrintJob::Page>& pages,
                                                        const std::function<bool(int)>& topic_started = nullptr);

// Renders the job's pages from first_page to last_page onto job.preview
// when set, else onto the printer (reporting to the global progress
// window, whose Abort stops it); the page count goes into the job. The
// topics are laid out for the printer first; the caller shows the screen's
// layout again afterwards (help_print_restore).
bool help_pages_render(HelpPrintJob& job);
// The document back to the screen: its canvas, page width and renditions,
// the current topic laid out again (the view then shows it anew).
void help_print_restore(HelpNavigator& navigator, Canvas* screen, int page_width);

// The Print command: the print window (section "Print"), the preview when
// asked for, then the print under the progress window, whose Abort ends it
// (the unfinished file removed); the viewer's print settings are read
// back. False when cancelled, when there is no document, when a print is
// already running, or when a page failed.
bool help_document_print(HelpNavigator& navigator, WindowBase* owner);
