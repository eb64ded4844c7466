// Control printing: an editbox prints its text and a tree its branches,
// through the print options window and, when asked for, the preview; both
// page in the page's own units (printer pixels of the PDF), and the preview
// and the print share one pagination (the renderers below).
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "draw/tw_print.h"

class Editbox;
class TreeControl;
class WindowBase;

// The editbox's text: mode 1 previews when the options ask for it, mode 2
// always previews first. The flags go to the job; title null: the
// program's name. A password field prints its mask. "There is nothing to
// print." for an empty text.
bool editbox_print(Editbox& editbox, int mode, FlagWord<PrintDialogFlag> flags, const char16_t* title);

// The pages of a tree's rows (tops and bottoms in page pixels, display
// order) for a printable height: a page takes rows while they fit; a row
// taller than a page is cut at the page's bottom and continues on the next
// page, so nothing of an expanded branch is lost. Each page is the content
// band (top, bottom) it shows.
std::vector<std::pair<int, int>> tree_pages_divide(const std::vector<std::pair<int, int>>& rows, int page_height);

// A tree's print job: the text job's pages, bands and fonts.
struct TreePrintJob : TextPrintJob {
  TreeControl* tree = nullptr;
};
// Renders the tree's pages from job.first_page to job.last_page onto the
// printer, or onto job.preview; the page count goes into the job. The
// tree's own look comes back afterwards, also when a page fails.
bool tree_pages_render(TreePrintJob& job);
// The tree's print: the options, the preview when asked for, the pages.
// Nothing (false) for a tree without a window or without branches.
bool tree_print(TreeControl& tree, const char* source);
