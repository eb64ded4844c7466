// Rendering a topic: running its bytecode and laying the result out into
// the topic's rendition (a drawing list of artifacts, draw/tw_drawing_list.h)
// with its links and anchors. Text is measured with the measuring canvas's
// fonts and kerning, broken into lines at word-break characters (a word
// longer than the line is cut), justified and aligned when its line ends.
//
// Use: set the document's canvas and page width (layout units, the view's
// width times the canvas's x scale), then render_topic; the topic's
// rendition, links (KPXLink, found by KPXDocument::link_at) and anchors are
// filled. A topic counts as rendered while its rendition holds artifacts.
#pragma once

#include <vector>

#include "help/model/tw_kpx_document.h"

// How deep parse commands may run inside one another while a topic renders;
// a deeper one is reported as a render error and stops the topic.
constexpr int kKPXMaxParseDepth = 16;
// How deep tables may stand inside one another's cells.
constexpr int kKPXMaxTableDepth = 32;

// Renders a topic: false when the page width is unset, the topic does not
// exist, or (on the first render of a document) topic 0, rendered first to
// set the document's globals, could not be rendered. A command that fails
// ends the topic's run without failing the render; what was laid out
// stays and constructs left open are reported as render errors.
bool render_topic(KPXDocument* document, int topic, bool printing);

// ---- The layout steps, for the command handlers and tables ----
// Positions, sizes and counters are read within this bound, so that no sum
// of them can overflow whatever a document sets its variables to.
constexpr int kKPXLayoutLimit = 1 << 28;
// The layout state of a built-in variable: its value as an int or a double
// (0 before the built-ins exist; within the bound), and setting it as an
// int.
int kpx_layout_int(const KPXDocument* document, int builtin);
double kpx_layout_double(const KPXDocument* document, int builtin);
void kpx_layout_set(KPXDocument* document, int builtin, int value);

// The font of the current style (face, fs / 20 points within 2..200,
// charset, style bits).
FontDescriptor style_font(const KPXDocument* document);
// The current font's height on the measuring canvas (0 without one).
int style_font_height(KPXDocument* document);
// Gives the rendition the current font and colours where they changed.
void style_give(KPXDocument* document);
// The page width within the layout's bound (an unset one, outside a
// render, is the bound's low end).
int layout_page_width(const KPXDocument* document);
// The last x a character may reach: page width - ir - 1.
int layout_right_limit(const KPXDocument* document);
// list indent + il, plus ih on a paragraph's first line.
int layout_line_indent(const KPXDocument* document);

// Lays out the pending text (installed as the document's text layout).
void text_flow(KPXDocument* document);
// Starts a new line: position to the left, counters of the line cleared.
void line_reset(KPXDocument* document);
// Gives the line its indent (and a pending list bullet) before its first
// item.
void line_begin(KPXDocument* document);
// Ends the line: height, justification, vertical alignment, next line.
void line_end(KPXDocument* document);
// Ends the paragraph (the para command).
void paragraph_end(KPXDocument* document);
// Places an item of w x h at the current position like a character.
Artifact* inline_item_add(KPXDocument* document, int kind, int width, int height);

// The widths of a table's nc columns over a table width: each column's
// nominal share of 100 percent evaluated against its specification, then
// the difference to the total shared among the columns that can shrink or
// grow, up to ten rounds, none past its bounds. The columns keep them too.
void table_widths_distribute(KPXTable* table, int nc, int total, double unit, std::vector<int>* widths);
