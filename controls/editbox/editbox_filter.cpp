// Editbox: giving an editbox an input filter. The filter's layout becomes
// the text, and the options that would break the layout (pasting, case and
// encoding conversion, the character map, the calculator, spelling,
// integer steps) are switched off.
#include "controls/editbox/tw_editbox.h"
#include "window/tw_edit_mask.h"

void Editbox::filter_set(const EditboxFilter& source) {
  filter = source;
  edit_options.add(EditOption::NoEncodingConversion | EditOption::PastingBlocked | EditOption::LabelStatic |
                   EditOption::NoCharacterMap | EditOption::NoCaseConversion);
  edit_options2.add(EditOption2::NoIntegerSteps | EditOption2::MacroManagerOff | EditOption2::NoSpellCheck |
                    EditOption2::NoCalculator | EditOption2::NumericField);
  selection_cancel();
  filter_reapply();
  caret_set(filter_first_position(), true);
  invalidate();
}

void Editbox::filter_set(const EditMask& mask) { filter_set(EditboxFilter::from_mask(mask)); }
