#include "app/replicate/remote_path.h"

namespace {

bool remote_path_separator(char16_t c) { return c == u'\\' || c == u'/'; }

bool remote_path_blank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

// The characters the platform shows as U+F000 + their code in a Linux
// name: control characters, the ones Windows forbids, and a blank or dot
// that ends a name. "/" and the zero byte never occur in a name.
char16_t remote_path_unescaped(char16_t c) {
  if (c < 0xF001 || c > 0xF07F) return c;
  char16_t plain = static_cast<char16_t>(c - 0xF000);
  if (plain < 0x20) return plain;
  switch (plain) {
    case u'\\':
    case u':':
    case u'*':
    case u'?':
    case u'"':
    case u'<':
    case u'>':
    case u'|':
    case u' ':
    case u'.': return plain;
    default: return c;
  }
}

}  // namespace

bool remote_path_join(String* path, const String& local_root, const String& remote_root) {
  if (local_root.is_empty() || remote_root.is_empty()) return false;
  const char16_t* root = local_root.w_str();
  int start = 0, end = local_root.length_wide();
  while (start < end && remote_path_blank(root[start])) ++start;
  while (end > start && remote_path_blank(root[end - 1])) --end;
  // The root with one separator at its end must be a prefix of the path.
  while (end > start && remote_path_separator(root[end - 1])) --end;
  if (end == start) return false;
  const char16_t* p = path->w_str();
  int n = path->length_wide();
  int prefix = end - start;
  if (n <= prefix + 1 || !remote_path_separator(p[prefix])) return false;
  for (int i = 0; i < prefix; ++i) {
    char16_t a = p[i], b = root[start + i];
    if (a != b && !(remote_path_separator(a) && remote_path_separator(b))) return false;
  }
  const char16_t* rest = p + prefix + 1;
  int rest_length = n - prefix - 1;

  String out;
  const char16_t* remote = remote_root.w_str();
  int remote_length = remote_root.length_wide();
  out.reserve_wide(remote_length + rest_length + 2);
  if (remote[0] != u'/' && remote[0] != u'\\') out.append_wchar(u'/');
  out.append_wide(remote, remote_length);
  if (remote[remote_length - 1] != u'/') out.append_wchar(u'/');
  int rest_at = out.length_wide();
  out.append_wide(rest, rest_length);
  char16_t* w = out.wdata();
  for (int i = 0; i < out.length_wide(); ++i)
    if (w[i] == u'\\') w[i] = u'/';
  // After the separators are settled: an escaped backslash is part of a
  // name, not a separator.
  for (int i = rest_at; i < out.length_wide(); ++i) w[i] = remote_path_unescaped(w[i]);
  String::swap(*path, out);
  return true;
}

String remote_root_normalize(const String& remote_root) {
  String out = remote_root;
  out.replace_wchar(u'\\', u'/');
  if (out.is_empty() || out.w_str()[0] != u'/') out.insert_wide(u"/", 0);
  return out;
}
