// The flags of a print job's printer choice: the word the print dialog, a
// canvas's print setup and a print job's dialog_flags carry.
#pragma once

#include <cstdint>

#include "core/tw_flag_word.h"

enum class PrintDialogFlag : uint32_t {
  None = 0,
  DefaultPrinter = 0x1,  // the default printer, without asking
  ChooseOnly = 0x2,      // only the printer is chosen, without the options window
  Landscape = 0x4,       // the page turned to landscape
};
template <>
struct FlagEnumTraits<PrintDialogFlag> {
  static constexpr bool enabled = true;
};
