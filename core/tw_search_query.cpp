// SearchQuery: parsing a query into nodes and matching texts against it.
#include "core/tw_search_query.h"

#include "core/tw_chars.h"
#include "core/tw_find_flags.h"
#include "core/tw_stream.h"
#include "core/tw_stream_text.h"

int tristate_and(int a, int b) {
  if (a == kTristateNo || b == kTristateNo) return kTristateNo;
  if (a == kTristateYes && b == kTristateYes) return kTristateYes;
  return kTristateNeutral;
}

int tristate_or(int a, int b) {
  if (a == kTristateYes || b == kTristateYes) return kTristateYes;
  if (a != kTristateNo || b != kTristateNo) return kTristateNeutral;
  return kTristateNo;
}

int tristate_not(int a) {
  if (a == kTristateYes) return kTristateNo;
  if (a == kTristateNo) return kTristateYes;
  return kTristateNeutral;
}

int tristate_normalize(int a) { return (a == kTristateNo || a == kTristateYes) ? a : kTristateNeutral; }

SearchQuery::SearchQuery(const SearchQuery& other) { *this = other; }

SearchQuery& SearchQuery::operator=(const SearchQuery& other) {
  if (this == &other) return *this;
  std::vector<std::unique_ptr<SearchQuery>> copies;
  copies.reserve(other.nodes_.size());
  for (const auto& n : other.nodes_) copies.push_back(std::make_unique<SearchQuery>(*n));
  nodes_ = std::move(copies);
  text = other.text;
  mode = other.mode;
  or_flag = other.or_flag;
  return *this;
}

namespace {

// Brackets nest at most this deep; a deeper one opens no group of its own
// (its content joins the enclosing group), so that no query can exhaust
// the stack of the parser, the matcher or the copy.
constexpr int kSearchQueryMaxDepth = 64;

}  // namespace

bool SearchQuery::parse(Streng& s) { return parse_group(s, 0); }

bool SearchQuery::parse_group(Streng& s, int depth) {
  clear();
  s.skip_whitespace();
  while (!s.at_end()) {
    if (s.expect_char(')')) break;
    // "and" is the default join wherever it stands, before a first term too.
    if (s.expect_text("and ")) {
      s.skip_whitespace();
      continue;
    }
    nodes_.push_back(std::make_unique<SearchQuery>());
    SearchQuery* node = nodes_.back().get();
    if (s.expect_char('+')) node->mode = kTristateYes;
    if (s.expect_char('-')) node->mode = kTristateNo;
    if (depth + 1 >= kSearchQueryMaxDepth && s.expect_char('(')) {
      nodes_.pop_back();
      s.skip_whitespace();
      continue;
    }
    if (s.expect_char('(')) {
      if (!node->parse_group(s, depth + 1)) {
        nodes_.pop_back();
        node = nullptr;
      }
    } else {
      String term;
      if (!s.read_quoted('"', term, Streng::kScanDoubledCloseIsText | Streng::kScanDropDelimiters)) {
        uint8_t b;
        while (s.read(&b, 1)) {
          if (char_is_space(b) || b == ',') break;
          if (b == ')') {
            s.skip(-1);
            break;
          }
          term.append_char(static_cast<char>(b));
        }
      }
      if (term.is_empty()) {
        nodes_.pop_back();
        s.skip_whitespace();
        continue;
      }
      node->text.take(term);
    }
    s.skip_whitespace();
    // The node may have been removed above (an empty group): the joining
    // word then belongs to nothing and is read over.
    if (s.expect_text("or ")) {
      if (node) node->or_flag = 1;
    } else {
      s.expect_text("and ");
    }
    s.skip_whitespace();
  }
  return !nodes_.empty();
}

int SearchQuery::match_node(const char* subject, int length) const {
  int value;
  if (!nodes_.empty()) {
    value = match(subject, length);
  } else {
    if (length == INT_MAX) length = text_length(subject);
    value = stream_text::find_text(subject, length, text.c_str(), text.length, 0, kFindNoCase) >= 0 ? kTristateYes
                                                                                                    : kTristateNo;
  }
  return mode == kTristateNo ? tristate_not(value) : value;
}

int SearchQuery::match(const char* subject, int length) const {
  int running = kTristateNeutral;
  for (size_t i = 0; i < nodes_.size(); ++i) {
    const int value = nodes_[i]->match_node(subject, length);
    if (i == 0)
      running = value;
    else if (nodes_[i - 1]->or_flag)
      running = tristate_or(running, value);
    else
      running = tristate_and(running, value);
  }
  return running;
}
