/*
 * Turns the text at the scanner's position into one command with its parameters, then holds these
 * against the signature of the command table. parse_command reads the name, looks it up, and
 * collects literals, constants and variable references until a blank, a line end, a backslash or
 * the end of input. A syntax error leaves the scanner at the place it was found. The signature is
 * checked last, when the scanner already stands after the command.
 */
#include "help/syntax/tw_kpx_parse.h"

#include <climits>
#include <cstdint>

#include "help/commands/tw_kpx_commands.h"

namespace {

// Plain ASCII ranges, so the result does not depend on the locale and bytes above 127 are never
// letters.
bool parse_is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool parse_is_digit(char c) { return c >= '0' && c <= '9'; }
bool parse_is_name_char(char c) { return parse_is_letter(c) || parse_is_digit(c) || c == '_'; }

// An integer stops growing here (any more digits can only be clamped to
// 32 bits later); a rational's integer part is summed as a double.
constexpr int64_t kParseIntegerCap = INT64_C(100000000000000000);

// The document's scanner for the time of one parse, so that warnings carry
// this scanner's position.
struct ParseScannerScope {
  KPXDocument* document;
  Streng* saved;
  // The former scanner is put back by the destructor, so every return of parse_command restores
  // it, the failing ones included.
  ParseScannerScope(KPXDocument* d, Streng* s) : document(d), saved(d->scanner) { d->scanner = s; }
  ~ParseScannerScope() { document->scanner = saved; }
};

// Reads a number at i (an optional sign, digits, optionally a period and
// digits) into value; i ends after it.
void parse_number(const char* p, int n, int& i, Var* value) {
  bool negative = false;
  if (p[i] == '+' || p[i] == '-') negative = p[i++] == '-';
  int64_t whole = 0;
  double whole_rational = 0;
  while (i < n && parse_is_digit(p[i])) {
    // Below the cap one more digit gives less than 10 to the 18th, which still fits 64 bits. The
    // remaining digits are read past but no longer added.
    if (whole < kParseIntegerCap) whole = whole * 10 + (p[i] - '0');
    // Summed alongside the integer because it is not known yet whether a period follows.
    whole_rational = whole_rational * 10 + (p[i] - '0');
    ++i;
  }
  // The period alone makes the number a rational: "5." is stored as the double 5, while "5" is an
  // integer.
  if (i < n && p[i] == '.') {
    ++i;
    double fraction = 0;
    double place = 0.1;
    while (i < n && parse_is_digit(p[i])) {
      fraction += (p[i] - '0') * place;
      place /= 10;
      ++i;
    }
    double v = whole_rational + fraction;
    value->set_double(negative ? -v : v);
    return;
  }
  int64_t v = negative ? -whole : whole;
  // Too large a number is clamped, not refused: 3000000000 becomes 2147483647.
  if (v > INT32_MAX) v = INT32_MAX;
  if (v < INT32_MIN) v = INT32_MIN;
  value->set_int(static_cast<int32_t>(v));
}

// Reads a quoted string at i (on the opening quote); false when the input
// ends before the closing quote. i ends after the closing quote.
bool parse_string(const char* p, int n, int& i, Var* value) {
  String* text = value->string_begin();
  ++i;
  int start = i;
  while (i < n) {
    if (p[i] != '"') {
      ++i;
      continue;
    }
    text->append(p + start, i - start);
    // Two quotes in a row stand for one quote in the text, so "a""b" reads as a"b. A quote at the
    // very end of the input has nothing after it and closes the string.
    if (i + 1 < n && p[i + 1] == '"') {
      text->append_char('"');
      i += 2;
      start = i;
      continue;
    }
    ++i;
    return true;
  }
  return false;
}

}  // namespace

// Walks the signature and the parameters side by side. Each letter stands for one parameter, and
// an r before it makes that parameter required. For "rsn" a string must be given and a number may
// follow; a third parameter is one too many. The walk goes on when the parameters have run out, so
// that missing required ones are found and the allowed number is complete.
bool kpx_signature_check(KPXDocument* document, const KPXCommand& command, const char* signature) {
  const char* name = command.name.c_str();
  int given = command.count();
  int allowed = 0;
  bool unlimited = false;
  int i = 0;
  for (const char* k = signature; *k;) {
    char letter = *k;
    if (letter == 'r') {
      letter = *++k;
      if (!letter) break;
      if (i >= given) {
        document->compile_error(kKPXErrorParameterCount, "The command \"%s\" requires %d parameter%s.", name, i + 1,
                                i + 1 == 1 ? "" : "s");
        return false;
      }
    }
    const KPXParameter* p = command.at(i);
    // A star repeats the letter before it for every further parameter,
    // unchecked, a variable reference included.
    if (letter == '*' && p) {
      unlimited = true;
      ++i;
      // k stays on the star while parameters remain. When none is left the code below moves past
      // it.
      continue;
    }
    // Only literal values are checked. A variable reference passes for any letter, as its value is
    // not looked at here.
    if (p && !p->is_variable()) {
      const Var& v = p->value;
      switch (letter) {
        case 'b':
          if (v.type != kVarBool) {
            document->compile_error(kKPXErrorNotBoolean, "Parameter #%d of command \"%s\" must be Boolean.", i + 1,
                                    name);
            return false;
          }
          break;
        case 'n':
          if (v.storage != kVarStorageInteger && v.storage != kVarStorageFloating) {
            document->compile_error(kKPXErrorNotNumeric, "Parameter #%d of command \"%s\" must be numeric.", i + 1,
                                    name);
            return false;
          }
          break;
        case 's':
          if (v.storage != kVarStorageString) {
            document->compile_error(kKPXErrorNotString, "Parameter #%d of command \"%s\" must be a string.", i + 1,
                                    name);
            return false;
          }
          break;
        case 'd':
          if (v.storage != kVarStorageDateTime) {
            document->compile_error(kKPXErrorNotDate, "Parameter #%d of command \"%s\" must be a date/time.", i + 1,
                                    name);
            return false;
          }
          break;
        // References never reach this switch, so any parameter that does is a literal and is
        // refused. A named constant is refused as well, because parse_command has already replaced
        // it by its value.
        case 'v':
          document->compile_error(kKPXErrorNotVariable, "Parameter #%d of command \"%s\" must be a variable.", i + 1,
                                  name);
          return false;
        case '?':
        case '*': break;
        // An unknown letter is reported but does not fail the command.
        default:
          document->compile_error(kKPXErrorControlCode, "Illegal parameter control code: %c (%d)", letter,
                                  static_cast<unsigned char>(letter));
          break;
      }
    }
    if (!unlimited) ++allowed;
    ++k;
    ++i;
  }
  if (!unlimited && given > allowed) {
    document->compile_error(kKPXErrorParameterCount,
                            "The command \"%s\" received %d parameters, but only %d are allowed.", name, given,
                            allowed);
    return false;
  }
  return true;
}

// False means an error was reported. The command may then be partly filled, with its name and the
// parameters read so far.
bool parse_command(KPXDocument* document, Streng* scanner, KPXCommand* command) {
  ParseScannerScope scope(document, scanner);
  command->clear();
  const char* p = scanner->buffer.c_str();
  const int n = scanner->buffer.length;
  // A position outside the buffer is brought to its nearest end, so the reads below stay within
  // the text.
  int i = scanner->pos < 0 ? 0 : scanner->pos > n ? n : scanner->pos;
  auto fail = [&](int at, int code, const char* format, auto... args) {
    // The position is set before the error is reported, so that the message refers to the place of
    // the error.
    scanner->pos = at;
    document->compile_error(code, format, args...);
    return false;
  };

  // The '@' is not consumed here. The parameter loop reads it again as the start of a symbol, so
  // "@name" becomes the command parse with name as its parameter.
  if (i < n && p[i] == '@') {
    command->name = "parse";
  } else {
    int start = i;
    while (i < n && parse_is_letter(p[i])) ++i;
    // A name consists of letters only, so the first parameter can follow without a separator:
    // "fs12" is fs with the parameter 12.
    command->name.assign(p + start, i - start);
    if (command->name.is_empty()) return fail(i, kKPXErrorCommandExpected, "Command expected after backslash.");
  }
  const KPXCommandInfo* info = kpx_command_find(command->name);
  if (!info) return fail(i, kKPXErrorUnknownCommand, "Unknown command: %s", command->name.c_str());
  command->id = static_cast<uint8_t>(info->id);

  bool line_ended = false;
  while (i < n && p[i] != ' ' && p[i] != '\t') {
    char c = p[i];
    // The backslash is left in place, as it starts the next command.
    if (c == '\\') break;
    if (c == '\r' || c == '\n') {
      // A carriage return and a line feed, in either order, count as one line end, while two equal
      // characters count as two.
      char pair = c == '\r' ? '\n' : '\r';
      ++i;
      if (i < n && p[i] == pair) ++i;
      line_ended = true;
      break;
    }
    // The first parameter follows the name directly; each later one needs a comma. The character
    // after the comma must start a parameter, so a blank there is an error, but the end of the
    // input is accepted.
    if (command->count() > 0) {
      if (c != ',') return fail(i, kKPXErrorCommaExpected, "Comma or whitespace expected after parameter.");
      if (++i >= n) break;
      c = p[i];
    }
    KPXParameter* param = command->parameters.add_new();
    if (c == '+' || c == '-') {
      // A sign is part of a number only if a digit or a period follows. Alone it is a Boolean: "+"
      // is true and "-" is false.
      if (i + 1 < n && (parse_is_digit(p[i + 1]) || p[i + 1] == '.')) {
        parse_number(p, n, i, &param->value);
      } else {
        param->value.set_bool(c == '+');
        ++i;
      }
    } else if (c == '@') {
      ++i;
      if (i >= n || !(parse_is_letter(p[i]) || p[i] == '_'))
        return fail(i, kKPXErrorSymbolExpected, "Symbol name expected after '@' symbol.");
      int start = i;
      while (i < n && parse_is_name_char(p[i])) ++i;
      param->variable.assign(p + start, i - start);
      // A constant is replaced by its value while parsing, and the name is cleared so that the
      // parameter counts as a literal in the signature check.
      if (const Var* constant = document->constant_find(param->variable)) {
        param->value = *constant;
        param->variable.clear_keep_buffer();
      }
    } else if (parse_is_digit(c)) {
      parse_number(p, n, i, &param->value);
    } else if (c == '"') {
      if (!parse_string(p, n, i, &param->value))
        return fail(n, kKPXErrorUnterminatedString, "Unterminated string literal.");
    } else {
      return fail(i, kKPXErrorIllegalCharacter,
                  "Illegal character '%c' (ASCII code %d), expecting a whitespace or command parameter.", c,
                  static_cast<int>(static_cast<unsigned char>(c)));
    }
  }
  // Exactly one blank is taken as the separator; further ones remain as text. After a line end
  // none is taken, so a blank that begins the next line is kept.
  if (!line_ended && i < n && (p[i] == ' ' || p[i] == '\t')) ++i;
  scanner->pos = i;
  return kpx_signature_check(document, *command, info->signature);
}
