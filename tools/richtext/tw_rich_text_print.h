// Printing a rich-text control's document: the document laid out again on
// the printer's page (its own fonts, in the page's pixels, at the width
// between the margins), divided into pages of whole lines, and drawn by one
// renderer onto the printer or onto the preview, so that the preview and
// the print break alike. RichTextControl::print runs it.
#pragma once

#include "draw/tw_print.h"

class RichTextControl;

struct RichTextPrintJob : TextPrintJob {
  const RichTextControl* control = nullptr;
};

// Renders the pages from job.first_page to job.last_page onto job.preview
// when it is set, else onto the printer; the page count goes into the job.
// A printer job or page that fails ends the print (the job aborted) with
// the system's error kept; false then.
bool rich_text_pages_render(RichTextPrintJob& job);
