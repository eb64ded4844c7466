// Reading one command of a KPX source: its name, its parameters and the
// check of the parameters against the command's signature.
//
// A backslash introduces a command. Its name is the run of ASCII letters
// after it (an at sign instead runs the text of a variable or constant
// through parse); parameters follow the name directly, separated by commas:
// numbers (integer, or rational with a period), + and - alone for true and
// false, strings in double quotes (a doubled quote stands for one) and
// variable references (an at sign and a name; the name of a constant is
// replaced by the constant's value). A space or tab after the command is
// consumed with it, and so is a line break.
#pragma once

#include "core/tw_stream.h"
#include "help/model/tw_kpx_document.h"

// The error codes of parsing a command.
constexpr int kKPXErrorCommandExpected = 1;
constexpr int kKPXErrorUnknownCommand = 2;
constexpr int kKPXErrorCommaExpected = 3;
constexpr int kKPXErrorSymbolExpected = 4;
constexpr int kKPXErrorUnterminatedString = 5;
constexpr int kKPXErrorIllegalCharacter = 6;
constexpr int kKPXErrorParameterCount = 7;
constexpr int kKPXErrorNotNumeric = 8;
constexpr int kKPXErrorNotString = 9;
constexpr int kKPXErrorNotBoolean = 10;
constexpr int kKPXErrorNotDate = 11;
constexpr int kKPXErrorNotVariable = 12;
constexpr int kKPXErrorControlCode = 13;

// Reads the command that follows a backslash (the scanner stands just after
// it) into command, with its id from the command table, and checks its
// parameters. A failure adds a warning to the document (its code, message,
// the topic being compiled and the scanner's position at the error) and
// returns false; code 13 is recorded and parsing goes on.
bool parse_command(KPXDocument* document, Streng* scanner, KPXCommand* command);

// Checks the parameters of a command against a signature; failures as
// above (codes 7 to 13), reported at the position of the document's scanner.
bool kpx_signature_check(KPXDocument* document, const KPXCommand& command, const char* signature);
