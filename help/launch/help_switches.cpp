// Reading the help viewer's switches.
#include <string>

#include "core/tw_codepage_convert.h"
#include "help/launch/tw_help_switches.h"
#include "storage/tw_command_line_path.h"
#include "system/tw_cmdline.h"

namespace {

char16_t switch_lower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

std::u16string switch_units(const String& text) {
  return std::u16string(text.w_str(), static_cast<size_t>(text.length_wide()));
}

String switch_wide(const std::u16string& text) {
  String out;
  out.assign_wide(text.data(), static_cast<int>(text.size()));
  return out;
}

bool switch_is_blank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

std::u16string switch_trimmed(std::u16string text) {
  while (!text.empty() && switch_is_blank(text.back())) text.pop_back();
  size_t i = 0;
  while (i < text.size() && switch_is_blank(text[i])) ++i;
  return text.substr(i);
}

// A switch value: the opening quote, then a closing one removed; two
// quotes in a row inside stand for one.
std::u16string switch_value(std::u16string value) {
  if (!value.empty() && value.front() == u'"') value.erase(0, 1);
  if (!value.empty() && value.back() == u'"') value.pop_back();
  std::u16string out;
  for (size_t i = 0; i < value.size(); ++i) {
    out.push_back(value[i]);
    if (value[i] == u'"' && i + 1 < value.size() && value[i + 1] == u'"') ++i;
  }
  return out;
}

String switch_ansi(const std::u16string& value) {
  String out;
  wide_string_to_multibyte(switch_wide(value), &out, 1252, "?", 0);
  return out;
}

// A Linux path the command line left as typed (it names nothing yet):
// "/home/ann/new.kpxc" holds a second "/" and is no quoted switch value.
bool switch_linux_path_is(const std::u16string& token) {
  if (token.size() < 3 || token[0] != u'/' || token[2] == u'"') return false;
  return token.find(u'/', 1) != std::u16string::npos;
}

}  // namespace

bool help_requested(const String& line) {
  String rest = line;
  for (;;) {
    String token = command_token_take_w(rest);
    if (token.length == 0) return false;
    if (!command_switch_strip(token)) continue;
    std::u16string name = switch_units(token);
    if (name.size() != 4) continue;
    for (char16_t& c : name) c = switch_lower(c);
    if (name == u"help") return true;
  }
}

HelpSwitchesFault help_switches_read(const String& line, HelpSwitches* out, String* token_out) {
  String rest = line;
  bool have_document = false;
  for (;;) {
    String token = command_token_take_w(rest);
    if (token.length == 0) return HelpSwitchesFault::None;
    std::u16string original = switch_units(token);
    std::u16string document;
    if (switch_linux_path_is(original)) {
      document = original;
    } else if (command_switch_strip(token)) {
      std::u16string name = switch_units(token);
      std::u16string lowered = name;
      for (char16_t& c : lowered) c = switch_lower(c);
      char16_t letter = lowered.empty() ? 0 : lowered[0];
      if (lowered == u"help") continue;
      if (letter == u'c') {
        out->caption = switch_ansi(switch_value(name.substr(1)));
      } else if (letter == u'k') {
        out->keyword = switch_ansi(switch_value(name.substr(1)));
      } else if (letter == u't' && !out->keyword_test) {
        out->keyword_test = true;
        // A path as the person typed it (Linux, relative or the drive form).
        out->keyword_file = switch_wide(switch_value(name.substr(1)));
        if (out->keyword_file.length_wide() > 0) out->keyword_file = command_line_path_resolve(out->keyword_file);
      } else {
        *token_out = token;
        return HelpSwitchesFault::Switch;
      }
      continue;
    } else {
      document = switch_trimmed(original);
      if (document.size() >= 2 && document.front() == u'"' && document.back() == u'"')
        document = switch_trimmed(document.substr(1, document.size() - 2));
    }
    if (have_document) {
      *token_out = switch_wide(original);
      return HelpSwitchesFault::Parameter;
    }
    have_document = true;
    // In its drive form whichever form it was typed in, made absolute
    // against the current folder.
    out->document = switch_wide(document);
    if (!document.empty()) out->document = command_line_path_resolve(out->document);
  }
}
