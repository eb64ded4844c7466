#include "system/tw_person_paths.h"

#include <string>
#include <string_view>
#include <vector>

#include "platform/codepage.h"
#include "platform/file_names.h"
#include "platform/process.h"

namespace {

constexpr char16_t kPersonPathEscapeBase = 0xF000;

bool person_path_separator(char16_t c) { return c == u'\\' || c == u'/'; }

// A character Windows refuses in a name that a person may type as it is
// anywhere in a Linux name.
bool person_path_typed_as_is(char16_t c) { return c == u':' || c == u'"' || c == u'<' || c == u'>' || c == u'|'; }

// A blank or a dot that ends a name (is followed by a separator or the
// end): escaped in the program's form, as Windows would drop it.
bool person_path_ends_name(const std::u16string& path, size_t i) { return i + 1 == path.size() || person_path_separator(path[i + 1]); }

// A drive path of C: from its root ("C:" alone, or "C:x", is relative to
// the current folder).
bool person_path_is_drive_c(const std::u16string& path) {
  return path.size() >= 3 && (path[0] == u'C' || path[0] == u'c') && path[1] == u':' &&
         person_path_separator(path[2]);
}

// The program's form of one component of a typed Linux path.
void person_path_component_append(const std::u16string& text, size_t begin, size_t end, std::u16string* out) {
  bool dots = true;
  for (size_t i = begin; i < end; ++i) dots = dots && text[i] == u'.';
  for (size_t i = begin; i < end; ++i) {
    char16_t c = text[i];
    bool last = i + 1 == end;
    if (person_path_typed_as_is(c) || (last && !dots && (c == u' ' || c == u'.'))) c = static_cast<char16_t>(kPersonPathEscapeBase + c);
    out->push_back(c);
  }
}

}  // namespace

std::u16string path_for_person(const std::u16string& path) {
  size_t start = 0;
  if (person_path_is_drive_c(path)) start = 2;
  std::u16string out;
  out.reserve(path.size());
  for (size_t i = start; i < path.size(); ++i) {
    char16_t c = path[i];
    if (c == u'\\') {
      c = u'/';
    } else if (c > kPersonPathEscapeBase && c <= kPersonPathEscapeBase + 0x7F) {
      char16_t plain = static_cast<char16_t>(c - kPersonPathEscapeBase);
      if (person_path_typed_as_is(plain) || ((plain == u' ' || plain == u'.') && person_path_ends_name(path, i))) c = plain;
    }
    out.push_back(c);
  }
  return out;
}

std::u16string path_from_person(const std::u16string& text) {
  std::u16string out;
  if (text.empty() || text[0] != u'/') {
    out = text;
    for (char16_t& c : out) {
      if (c == u'/') c = u'\\';
    }
    return out;
  }
  out = u"C:";
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && person_path_separator(text[i])) ++i;
    size_t end = i;
    while (end < text.size() && !person_path_separator(text[end])) ++end;
    if (end > i || out.size() == 2) out.push_back(u'\\');
    person_path_component_append(text, i, end, &out);
    i = end;
  }
  // A separator at the end stays: it may say "a folder".
  if (out.size() > 3 && person_path_separator(text.back())) out.push_back(u'\\');
  return out;
}

namespace {

std::u16string person_path_std(const String& text) { return text.length ? std::u16string(text.w_str()) : u""; }

String person_path_string(const std::u16string& text) {
  String out;
  out.assign_wide(text.c_str());
  return out;
}

}  // namespace

String path_for_person(const String& path) { return person_path_string(path_for_person(person_path_std(path))); }

String path_from_person(const String& text) { return person_path_string(path_from_person(person_path_std(text))); }

std::u16string file_link_for(const std::u16string& path) {
  std::string bytes;
  if (!windows_path_to_linux(path.c_str(), &bytes, false)) {
    bytes.clear();
    // UTF-8 of the person's form: a pair of surrogates is one character,
    // a lone surrogate is written as its three bytes.
    const std::u16string shown = path_for_person(path);
    for (size_t i = 0; i < shown.size(); ++i) {
      uint32_t c = shown[i];
      if (c >= 0xD800 && c < 0xDC00 && i + 1 < shown.size() && shown[i + 1] >= 0xDC00 && shown[i + 1] < 0xE000) {
        c = 0x10000 + ((c - 0xD800) << 10) + (shown[i + 1] - 0xDC00);
        ++i;
      }
      char unit[4];
      bytes.append(unit, static_cast<size_t>(utf8_encode(c, unit)));
    }
  }
  static const char kHex[] = "0123456789ABCDEF";
  std::u16string link = u"file://";
  if (bytes.empty() || bytes[0] != '/') link.push_back(u'/');
  for (unsigned char c : bytes) {
    bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                 c == '.' || c == '_' || c == '~' || c == '/';
    if (plain) {
      link.push_back(c);
    } else {
      link.push_back(u'%');
      link.push_back(static_cast<char16_t>(kHex[c >> 4]));
      link.push_back(static_cast<char16_t>(kHex[c & 15]));
    }
  }
  return link;
}

namespace {

// A character a shell reads as part of a plain word.
bool person_word_plain(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c >= 0x80 ||
         std::u16string_view(u"-_./:=@%+,").find(c) != std::u16string_view::npos;
}

}  // namespace

std::u16string command_line_for_person(const std::vector<std::u16string>& arguments) {
  std::u16string out;
  for (const std::u16string& argument : arguments) {
    const std::u16string shown = person_path_is_drive_c(argument) ? path_for_person(argument) : argument;
    if (!out.empty()) out.push_back(u' ');
    bool plain = !shown.empty();
    for (char16_t c : shown) plain = plain && person_word_plain(c);
    if (plain) {
      out += shown;
      continue;
    }
    out.push_back(u'\'');
    for (char16_t c : shown) {
      if (c == u'\'') {
        out += u"'\\''";
      } else {
        out.push_back(c);
      }
    }
    out.push_back(u'\'');
  }
  return out;
}

String command_line_for_person(const String& line) {
  const std::u16string text = person_path_std(line);
  size_t rest = 0;
  std::u16string program = command_line_program(text, &rest);
  if (program.size() >= 2 && program.front() == u'"' && program.back() == u'"') program = program.substr(1, program.size() - 2);
  std::vector<std::u16string> arguments = command_line_split(u"p" + text.substr(rest));
  if (arguments.empty()) return person_path_string(command_line_for_person({program}));
  arguments.front() = program;
  return person_path_string(command_line_for_person(arguments));
}
