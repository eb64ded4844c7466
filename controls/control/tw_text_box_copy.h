// Copying a TextBox: the drawing layer's text box cannot be copied as a
// whole (its layout caches belong to one canvas), so controls that embed
// one copy what it holds (its text, settings and colours) and let the copy
// lay itself out anew on first use.
#pragma once

class TextBox;

// The text, the layout settings and the display settings of the source;
// the target's layout is dropped.
void text_box_copy(TextBox& target, const TextBox& source);
// The same, taking the text over: the source's text is left empty.
void text_box_move(TextBox& target, TextBox& source);
