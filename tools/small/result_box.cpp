// The result box: an outcome shown in success, failure or neutral colours.
#include <cstdio>

#include "controls/host/tw_control_host.h"
#include "draw/tw_canvas.h"
#include "tools/small/tw_small_controls.h"

namespace {

// Shows an outcome as centred, read-only text on a gradient in success, failure or neutral
// colours. The two result setters turn a pair of counts into a state and a line of text and pass
// both on to the state-and-text setters. Those call state_set, which loads the gradient and text
// colour that the painting and colour hooks read later.
struct ResultColors {
  int c[4][3];
  int text[3];
};

constexpr ResultColors kResultFailure = {{{200, 40, 40}, {218, 82, 82}, {200, 40, 40}, {150, 30, 30}}, {255, 255, 0}};
constexpr ResultColors kResultSuccess = {{{34, 134, 34}, {43, 169, 43}, {34, 134, 34}, {17, 67, 17}}, {255, 255, 255}};
constexpr ResultColors kResultNeutral = {{{214, 211, 0}, {254, 246, 32}, {214, 211, 0}, {154, 152, 0}}, {0, 0, 0}};

Color result_color(const int (&rgb)[3]) { return Color::from_rgb(rgb[0], rgb[1], rgb[2]); }

String result_wide_of(const char* ascii) {
  String out;
  for (const char* p = ascii; *p; ++p) {
    // Going through unsigned char keeps a byte above 0x7F from being sign-extended into a wrong
    // code unit.
    char16_t c = static_cast<unsigned char>(*p);
    // The length is in bytes: one UTF-16 unit is two.
    out.append(&c, 2);
  }
  return out;
}

}  // namespace

ResultBox::ResultBox() {
  edit_options.add(EditOption::ReadOnly);
  word_wrap_set(true);
  state_set(ControlState::NotFocusable, true);
  text_box.alignment_set(TextBox::kAlignCentre);
  font_style_bits_add(1);
  font_choice_edit().scale = 1.4;
  inner_margins = Margins{0.55, 0.55, 0.55, 0.55};
  // This is the one-argument overload that loads the colours, not the inherited two-argument one
  // used above for focus.
  state_set(kNeutral);
}

void ResultBox::state_set(int32_t result_state) {
  // A value other than kFailure or kSuccess gets the neutral colours.
  const ResultColors& colors = result_state == kFailure   ? kResultFailure
                               : result_state == kSuccess ? kResultSuccess
                                                          : kResultNeutral;
  background.set_triple_gradient(result_color(colors.c[0]), result_color(colors.c[1]), result_color(colors.c[2]),
                                 result_color(colors.c[3]));
  background.ctype = kSurfaceTripleHorizontal;
  result_text_color = result_color(colors.text);
  invalidate();
}

void ResultBox::state_text_set(int32_t result_state, const char* text) {
  state_set(result_state);
  text_set(text ? text : "");
}

void ResultBox::state_text_set_wide(int32_t result_state, const char16_t* text) {
  state_set(result_state);
  text_set_wide(text ? text : u"");
}

void ResultBox::result_set(int32_t succeeded, int32_t failed) {
  // Only a one-sided outcome gets a state colour: 3 and 0 show "Success", 0 and 2 show "Failed".
  // Both 3 and 2 and 0 and 0 fall through to the neutral line with the counts.
  if (succeeded != 0 && failed == 0) {
    state_text_set(kSuccess, "Success");
  } else if (succeeded == 0 && failed != 0) {
    state_text_set(kFailure, "Failed");
  } else {
    // Two ints of at most 11 characters, 19 fixed characters and the terminator need 42 bytes, so
    // the line fits.
    char text[64];
    std::snprintf(text, sizeof text, "%d Succeeded, %d Failed", succeeded, failed);
    state_text_set(kNeutral, text);
  }
}

void ResultBox::result_set_wide(int32_t succeeded, int32_t failed, const char16_t* text) {
  char line[64];
  // Here a single failure is enough for the failure colours, where result_set shows a mixed
  // outcome as neutral. Counts 3 and 2 give "3 Succeeded, 2 Failed", 0 and 1 give "Failed", 0 and
  // 4 give "All 4 Failed".
  if (failed > 0) {
    if (succeeded > 0) {
      std::snprintf(line, sizeof line, "%d Succeeded, %d Failed", succeeded, failed);
    } else if (failed == 1) {
      std::snprintf(line, sizeof line, "Failed");
    } else {
      std::snprintf(line, sizeof line, "All %d Failed", failed);
    }
    state_text_set_wide(kFailure, result_wide_of(line).w_str());
    return;
  }
  // Neither count is positive, the one case in which the caller's text is shown.
  if (succeeded <= 0) {
    state_text_set_wide(kNeutral, text ? text : u"");
    return;
  }
  if (succeeded == 1) {
    std::snprintf(line, sizeof line, "Success");
  } else {
    std::snprintf(line, sizeof line, "All %d Succeeded", succeeded);
  }
  state_text_set_wide(kSuccess, result_wide_of(line).w_str());
}

Color ResultBox::do_background_color_get() const { return background.average_color(); }

Color ResultBox::do_text_color_get() const { return result_text_color; }

bool ResultBox::background_paint(Canvas& canvas, const LookState& look) {
  return canvas.surface_paint(rect_get(), background, border_px(), 0, 1.0);
}

bool ResultBox::left_click(const MouseEvent& event) {
  // Ids below 1 and the placeholder 11000 run nothing, but the click is still reported as handled.
  if (command >= 1 && command != 11000) command_run(command, FlagWord<CommandRunFlag>(), 0);
  return true;
}
