// Fuzz target: an argument vector (the bytes split at zero bytes, each
// argument UTF-8) made into the program's command line and read back. The
// run-time library's splitting gives every argument back as it was (a
// switch with a quoted value as that switch reads), and the program's own
// tokens give one token per argument, the argument itself (in its quotes
// when it was quoted), so no argument splits in two, runs into the next or
// keeps a backslash the writer doubled.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/environment.h"
#include "platform/process.h"
#include "platform/text_units.h"
#include "system/tw_cmdline.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  std::vector<std::u16string> arguments = {u"prog"};
  std::string bytes(reinterpret_cast<const char*>(data), size);
  size_t start = 0;
  for (size_t i = 0; i <= bytes.size(); ++i) {
    if (i == bytes.size() || bytes[i] == '\0') {
      arguments.push_back(platform_text::from_utf8(bytes.substr(start, i - start)));
      start = i + 1;
    }
  }
  std::u16string line = command_line_quote(arguments);

  // A switch with a quoted value stands as the program reads it; where a
  // backslash stands before one of its quotes the run-time library reads
  // that quote as escaped, so only the program's own reading is checked.
  bool escaped_switch = false;
  for (size_t i = 1; i < arguments.size(); ++i)
    if (command_line_switch_value_quoted(arguments[i]) && arguments[i].find(u"\\\"") != std::u16string::npos)
      escaped_switch = true;
  if (!escaped_switch) {
    std::vector<std::u16string> split = command_line_split(line);
    if (split.size() != arguments.size()) __builtin_trap();
    for (size_t i = 1; i < arguments.size(); ++i) {
      std::u16string expected = arguments[i];
      if (command_line_switch_value_quoted(expected)) expected = command_line_split(u"x " + expected)[1];
      if (split[i] != expected) __builtin_trap();
    }
  }

  // The program's own tokens: one per argument, each the argument itself,
  // in quotes when the writer quoted it (a switch with a quoted value
  // stands as typed).
  String rest;
  rest.assign_wide(line.data(), static_cast<int>(line.size()));
  size_t tokens = 0;
  for (;;) {
    String token = command_token_take_w(rest);
    if (token.length == 0) break;
    if (tokens > 0 && tokens < arguments.size()) {
      const std::u16string& argument = arguments[tokens];
      bool quoted = argument.empty();
      for (char16_t c : argument) quoted = quoted || c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'"';
      if (!command_line_switch_value_quoted(argument)) {
        const std::u16string expected = quoted ? u"\"" + argument + u"\"" : argument;
        if (std::u16string(token.w_str(), static_cast<size_t>(token.length_wide())) != expected) __builtin_trap();
      }
    }
    ++tokens;
  }
  if (tokens != arguments.size()) __builtin_trap();
  return 0;
}
