// Line and text tools: word counting for the line measures, and the
// text-tool callbacks through which the edit boxes' text commands apply the
// whole-text operations of String (tw_string_lines.inc) to a selection.
#pragma once

#include "core/tw_string.h"

// The number of maximal runs of letters (char_is_alpha_latin) in n bytes;
// 0 for null or n <= 0.
int text_count_words(const char* text, int n);
// The same over n UTF-16 units with wchar_is_alpha.
int wtext_count_words(const char16_t* text, int n);

// A text tool transforms the String in place and returns a count (0 where
// the operation has none to give).
using TextTool = int (*)(String& text);

int text_tool_lower_latin(String& text);
int text_tool_lower_wide(String& text);
int text_tool_upper_latin(String& text);
int text_tool_upper_wide(String& text);
int text_tool_sentence_latin(String& text);
int text_tool_sentence_wide(String& text);
int text_tool_title_latin(String& text);
int text_tool_title_wide(String& text);
int text_tool_swap_case_latin(String& text);
int text_tool_swap_case_wide(String& text);
int text_tool_remove_duplicate_lines(String& text);
int text_tool_remove_duplicate_lines_wide(String& text);
// The new length, or -1 (odd number of digits) or -2 (not a hex digit);
// spaces and tabs are dropped first.
int text_tool_hex_decode(String& text);
int text_tool_hex_encode(String& text);
int text_tool_indent_tab(String& text);
int text_tool_indent_tab_wide(String& text);
int text_tool_indent_space(String& text);
int text_tool_indent_space_wide(String& text);
// At most one leading tab or space removed per line.
int text_tool_unindent(String& text);
int text_tool_unindent_wide(String& text);
int text_tool_sentence_spacing(String& text);
int text_tool_sentence_spacing_wide(String& text);
int text_tool_reverse(String& text);
int text_tool_reverse_lines(String& text);
int text_tool_reverse_lines_wide(String& text);
int text_tool_shuffle_lines(String& text);
int text_tool_shuffle_lines_wide(String& text);
int text_tool_sort_lines(String& text);
int text_tool_sort_lines_wide(String& text);
int text_tool_sort_lines_descending(String& text);
int text_tool_sort_lines_descending_wide(String& text);
int text_tool_trim_line_ends(String& text);
int text_tool_trim_line_ends_wide(String& text);
