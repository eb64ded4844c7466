#include "system/tw_cmdline.h"

#include <string>

#include "core/tw_fatal.h"
#include "platform/environment.h"
#include "platform/kernel.h"
#include "platform/module.h"
#include "system/tw_codepage.h"
#include "system/tw_system_folders.h"

namespace {

bool is_white(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

// Takes a token off the front of units[0..n), as command_token_take
// describes; returns how many units of the line it consumed.
template <class Char>
int token_take(const Char* units, int n, std::basic_string<Char>* token) {
  int i = 0;
  while (i < n && is_white(static_cast<char16_t>(static_cast<std::make_unsigned_t<Char>>(units[i])))) ++i;
  while (i < n) {
    Char c = units[i];
    if (c == Char('"')) {
      // The quoted part ends at the next quote not followed by another one.
      token->push_back(Char('"'));
      ++i;
      while (i < n) {
        if (units[i] == Char('\\')) {
          // The command line's writer doubles the backslashes that stand
          // before a quote of a quoted part (before its closing quote above
          // all), as the run-time library reads them: an even run before a
          // quote stands for half as many. An odd run keeps every backslash
          // and the quote keeps its meaning (a switch's value typed as
          // /s"C:\dir\" ends at that quote).
          int run = 0;
          while (i + run < n && units[i + run] == Char('\\')) ++run;
          const bool before_quote = i + run < n && units[i + run] == Char('"');
          token->append(static_cast<size_t>(before_quote && run % 2 == 0 ? run / 2 : run), Char('\\'));
          i += run;
          continue;
        }
        if (units[i] == Char('"')) {
          if (i + 1 < n && units[i + 1] == Char('"')) {
            token->push_back(Char('"'));
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        token->push_back(units[i++]);
      }
      token->push_back(Char('"'));
      continue;
    }
    ++i;
    if (is_white(static_cast<char16_t>(static_cast<std::make_unsigned_t<Char>>(c)))) break;
    token->push_back(c);
  }
  return i;
}

// Ends the program with a UTF-16 message: the 8-bit heading and the text,
// cut at 4095 units as the formatted fatal messages are.
[[noreturn]] void fatal_with_text(const char* heading, const char16_t* text) {
  String message;
  for (const char* h = heading; *h; ++h) message.append_wchar(static_cast<char16_t>(*h));
  message.append_wide(text ? text : u"");
  if (message.length_wide() > 4095) message.set_length(4095 * 2);
  fatal_error_raise_wide(message.w_str());
}

// An 8-bit path: ASCII as it is, anything else "|" and UTF-8.
String path_from_wide_text(const String& wide) {
  bool ascii = true;
  for (int i = 0; i < wide.length_wide(); ++i) ascii = ascii && wide.wdata()[i] < 0x80;
  String out;
  if (ascii) {
    for (int i = 0; i < wide.length_wide(); ++i) out.append_char(static_cast<char>(wide.wdata()[i]));
    return out;
  }
  String utf8;
  wide_string_to_multibyte(wide, &utf8, 65001, nullptr, 0);
  out.append_char('|');
  out.append_string(utf8);
  return out;
}

void trim_leading_white(String& s, bool wide) {
  int unit = wide ? 2 : 1;
  int count = s.length / unit;
  int i = 0;
  while (i < count && is_white(wide ? s.wdata()[i] : static_cast<char16_t>(static_cast<unsigned char>(s.data[i])))) ++i;
  if (i) s.replace_range(0, i * unit, nullptr, 0);
}

}  // namespace

String command_token_take(String& line) {
  std::string token;
  int used = token_take(line.c_str(), line.length, &token);
  if (used) line.replace_range(0, used, nullptr, 0);
  return String(token.data(), static_cast<int>(token.size()));
}

String command_token_take_w(String& line) {
  std::u16string token;
  int used = token_take(line.w_str(), line.length_wide(), &token);
  if (used) line.replace_range(0, used * 2, nullptr, 0);
  String out;
  out.assign_wide(token.data(), static_cast<int>(token.size()));
  return out;
}

String command_line_arguments_get() {
  String line(GetCommandLineA());
  command_token_take(line);
  trim_leading_white(line, false);
  return line;
}

String command_line_arguments_get_w() {
  String line;
  line.assign_wide(GetCommandLineW());
  command_token_take_w(line);
  trim_leading_white(line, true);
  return line;
}

bool command_switch_strip(String& token) {
  if (token.length < 2) return false;
  char16_t first = token.wdata()[0];
  if (first != u'/' && first != u'-') return false;
  token.replace_range(0, 2, nullptr, 0);
  return true;
}

void command_switch_invalid(const char16_t* text) { fatal_with_text("Invalid command line switch:\r\n", text); }

void command_parameter_invalid(const char16_t* text) { fatal_with_text("Invalid command line parameter:\r\n", text); }

bool module_path_get_w(HMODULE module, String* out) {
  WCHAR buffer[1024];
  DWORD n = GetModuleFileNameW(module, buffer, 1024);
  // A result of the whole buffer means the path was cut.
  if (n == 0 || n >= 1024) return false;
  out->assign_wide(buffer, static_cast<int>(n));
  return true;
}

bool program_path_get_w(String* out) { return module_path_get_w(nullptr, out); }

String temp_folder_get() { return path_from_wide_text(temp_folder_get_w()); }

bool program_path_get(String* out) {
  String wide;
  if (!program_path_get_w(&wide)) return false;
  *out = path_from_wide_text(wide);
  return true;
}

bool environment_expand(String& text) {
  static const DWORD kSize = 32000;
  std::string buffer(kSize, '\0');
  DWORD n = ExpandEnvironmentStringsA(text.c_str(), buffer.data(), kSize - 1);
  if (n == 0 || n > kSize - 1) return false;
  text.assign(buffer.data(), static_cast<int>(n - 1));
  return true;
}

bool environment_expand_w(String& text) {
  static const DWORD kSize = 32000;
  std::u16string buffer(kSize, u'\0');
  DWORD n = ExpandEnvironmentStringsW(text.w_str(), buffer.data(), kSize - 1);
  if (n == 0 || n > kSize - 1) return false;
  text.assign_wide(buffer.data(), static_cast<int>(n - 1));
  return true;
}

bool environment_variable_get(const char16_t* name, String* out) {
  DWORD needed = GetEnvironmentVariableW(name, nullptr, 0);
  if (needed == 0 || needed >= 65536) return false;
  std::u16string buffer(needed, u'\0');
  DWORD n = GetEnvironmentVariableW(name, buffer.data(), needed);
  if (n != needed - 1) {
    out->free();
    return false;
  }
  out->assign_wide(buffer.data(), static_cast<int>(n));
  return true;
}
