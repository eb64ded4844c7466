// The registry's store file: the key tree as text and back.
#include "platform/registry_store_file.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/text_units.h"

namespace registry_tree {

namespace {

// tree_from_text compares this text byte for byte and wants a newline right after it, so changing
// it makes every store already written unreadable.
const char kHeader[] = "Pravix registry 1";

// The cast to unsigned char keeps bytes from 0x80 up from being sign-extended into the high bits
// of h; the multiplication wraps modulo 2^64 as the hash expects.
uint64_t fnv1a(const char* p, size_t n) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (size_t i = 0; i < n; ++i) {
    h ^= static_cast<unsigned char>(p[i]);
    h *= 0x100000001b3ull;
  }
  return h;
}

// unquote reverses this. Since a newline becomes %u000A and a quote %u0022, no name can break its
// line or end its quotes early.
void quote_append(std::string* out, const std::u16string& name) {
  out->push_back('"');
  char escape[8];
  for (size_t i = 0; i < name.size(); ++i) {
    char16_t c = name[i];
    if (c >= 0x20 && c < 0x7F && c != u'"' && c != u'%') {
      out->push_back(static_cast<char>(c));
    } else if (c >= 0xD800 && c <= 0xDBFF && i + 1 < name.size() && name[i + 1] >= 0xDC00 && name[i + 1] <= 0xDFFF) {
      // Both halves of a surrogate pair are converted together, as neither half has a UTF-8 form
      // of its own; the extra step of i skips the second half.
      out->append(platform_text::to_utf8(name.substr(i, 2)));
      ++i;
    } else if (c >= 0x80 && (c < 0xD800 || c > 0xDFFF)) {
      out->append(platform_text::to_utf8(std::u16string(1, c)));
    } else {
      // Takes what the branches above leave, 0x7F included: '%' becomes %u0025. Six characters and
      // the terminating zero fit the buffer.
      std::snprintf(escape, sizeof escape, "%%u%04X", static_cast<unsigned>(c));
      out->append(escape);
    }
  }
  out->push_back('"');
}

// Writes the node, then its children depth first. path holds pointers to the names from the root
// down to this node; each call pushes a child's name and pops it again, so the caller gets path
// back unchanged.
void node_write(std::string* out, const Node& node, std::vector<const std::u16string*>* path, bool is_root) {
  // A root without values needs no line, because its children's lines name it anyway. Any other
  // key gets one even when empty, or it would be lost on reading.
  if (!is_root || !node.values.empty()) {
    out->append("k");
    for (const auto* part : *path) {
      out->push_back(' ');
      quote_append(out, *part);
    }
    out->push_back('\n');
    static const char kHex[] = "0123456789abcdef";
    for (const Value& v : node.values) {
      out->append("v ").append(std::to_string(v.type)).push_back(' ');
      quote_append(out, v.name);
      out->push_back(' ');
      for (unsigned char b : v.data) {
        out->push_back(kHex[b >> 4]);
        out->push_back(kHex[b & 15]);
      }
      out->push_back('\n');
    }
  }
  for (const auto& [folded, child] : node.children) {
    path->push_back(&child->name);
    node_write(out, *child, path, false);
    path->pop_back();
  }
}

}  // namespace

std::string tree_to_text(const Tree& tree) {
  std::string out = kHeader;
  out.push_back('\n');
  for (int r = 0; r < kRootCount; ++r) {
    // Index 4 lies between kUsers and kCurrentConfig and has no name, so it is skipped.
    if (!kRootNames[r]) continue;
    std::u16string root_name = platform_text::from_utf8(kRootNames[r]);
    std::vector<const std::u16string*> path{&root_name};
    node_write(&out, tree.roots[r], &path, true);
  }
  char sum[40];
  // The sum is taken before the closing line is appended, so it covers everything from the header
  // up to and including the last newline.
  std::snprintf(sum, sizeof sum, "end %016llx\n", static_cast<unsigned long long>(fnv1a(out.data(), out.size())));
  out.append(sum);
  return out;
}

// Both cases are accepted because name escapes are written with capital digits and value data with
// small ones.
int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads one quoted name at *p (within end); false when malformed.
bool unquote(const char** p, const char* end, std::u16string* out) {
  // Works on a copy, so *p moves past the closing quote only on success; out may hold part of the
  // name after a failure.
  const char* s = *p;
  if (s >= end || *s != '"') return false;
  ++s;
  std::string run;  // UTF-8 bytes not yet converted
  // Bytes are gathered and converted as a run, since one character may take several UTF-8 bytes.
  auto flush = [&]() {
    if (run.empty()) return true;
    std::u16string w = platform_text::from_utf8(run);
    // The conversion turns invalid bytes into U+FFFD; a name written by this
    // store never holds them, so their presence means damage.
    if (platform_text::to_utf8(w) != run) return false;
    out->append(w);
    run.clear();
    return true;
  };
  while (s < end && *s != '"') {
    if (*s == '%') {
      if (end - s < 6 || s[1] != 'u') return false;
      unsigned v = 0;
      for (int i = 2; i < 6; ++i) {
        int d = hex_digit(s[i]);
        if (d < 0) return false;
        v = v * 16 + static_cast<unsigned>(d);
      }
      // The pending run stands before the escape in the name, so it must reach out first.
      if (!flush()) return false;
      out->push_back(static_cast<char16_t>(v));
      s += 6;
    } else if (static_cast<unsigned char>(*s) < 0x20) {
      return false;
    } else {
      run.push_back(*s++);
    }
  }
  if (s >= end || !flush()) return false;
  *p = s + 1;
  return true;
}

// The header, closing line and sum are checked before any line is parsed. The tree is emptied at
// the start, and a failure at a later line leaves in it what was read until then.
bool tree_from_text(const std::string& text, Tree* tree, std::string* problem) {
  tree->clear();
  // Finds the newline before the closing line. The sum below runs over end_line + 1 bytes, that
  // newline included, which are the same bytes tree_to_text summed.
  size_t end_line = text.rfind("\nend ");
  size_t header = std::strlen(kHeader);
  if (text.compare(0, header, kHeader) != 0 || text.size() <= header || text[header] != '\n') {
    *problem = "line 1: not a registry store of this program (or of another version)";
    return false;
  }
  if (end_line == std::string::npos) {
    *problem = "the closing line is missing (the file was cut short)";
    return false;
  }
  {
    std::string last = text.substr(end_line + 5);
    if (!last.empty() && last.back() == '\n') last.pop_back();
    char expected[20];
    std::snprintf(expected, sizeof expected, "%016llx",
                  static_cast<unsigned long long>(fnv1a(text.data(), end_line + 1)));
    if (last != expected) {
      *problem = "the check sum does not match the content (the file was changed or damaged)";
      return false;
    }
  }
  const char* p = text.data() + header + 1;
  // Just past the last content line. In a store without keys this equals p, so the loop never runs
  // and the empty tree is a success.
  const char* stop = text.data() + end_line + 1;
  int line_number = 2;
  Node* key = nullptr;
  auto fail = [&](const char* what) {
    *problem = "line " + std::to_string(line_number) + ": " + what;
    return false;
  };
  while (p < stop) {
    const char* eol = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(stop - p)));
    if (!eol) eol = stop;
    if (eol - p >= 2 && p[0] == 'k' && p[1] == ' ') {
      // Starts on the space after 'k', so that each part, the first included, is read as a space
      // and a quoted name.
      const char* s = p + 1;
      std::u16string part;
      int root = -1;
      Node* n = nullptr;
      while (s < eol) {
        if (*s != ' ') return fail("bad key line");
        ++s;
        part.clear();
        if (!unquote(&s, eol, &part)) return fail("bad key name");
        // The first part chooses the root and must match its name exactly, case included; later
        // parts descend from there.
        if (!n) {
          for (int r = 0; r < kRootCount; ++r) {
            if (kRootNames[r] && part == platform_text::from_utf8(kRootNames[r])) root = r;
          }
          if (root < 0) return fail("unknown root key");
          n = &tree->roots[root];
        } else {
          if (part.empty() || part.size() > kMaxKeyName || part.find(u'\\') != std::u16string::npos) {
            return fail("bad key name");
          }
          // An existing key is reused and a missing one created, so a line works even if its
          // parent had none, and a repeated key merges.
          n = n->child_add(part);
        }
      }
      if (!n) return fail("bad key line");
      key = n;
    } else if (eol - p >= 2 && p[0] == 'v' && p[1] == ' ') {
      if (!key) return fail("a value before any key");
      const char* s = p + 2;
      unsigned long long type = 0;
      // At most ten digits are taken, enough for 4294967295 and too few to overflow type; an
      // eleventh digit fails the test for a space below.
      const char* digits = s;
      while (s < eol && *s >= '0' && *s <= '9' && s - digits < 10) type = type * 10 + static_cast<unsigned>(*s++ - '0');
      if (s == digits || type > 0xFFFFFFFFull || s >= eol || *s != ' ') return fail("bad value type");
      ++s;
      Value v;
      v.type = static_cast<DWORD>(type);
      if (!unquote(&s, eol, &v.name) || v.name.size() > kMaxValueName) return fail("bad value name");
      if (s >= eol || *s != ' ') return fail("bad value line");
      ++s;
      // An even count also keeps s[1] in the loop within the line.
      if ((eol - s) % 2 != 0) return fail("bad value data");
      v.data.reserve(static_cast<size_t>(eol - s) / 2);
      for (; s < eol; s += 2) {
        int hi = hex_digit(s[0]), lo = hex_digit(s[1]);
        if (hi < 0 || lo < 0) return fail("bad value data");
        v.data.push_back(static_cast<char>(hi * 16 + lo));
      }
      // Names equal but for case are one value, so the later line replaces the earlier.
      if (Value* old = key->value(v.name)) {
        *old = std::move(v);
      } else {
        key->values.push_back(std::move(v));
      }
    } else {
      return fail("unknown line");
    }
    p = eol + 1;
    ++line_number;
  }
  return true;
}

}  // namespace registry_tree
