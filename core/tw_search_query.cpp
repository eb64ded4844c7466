// SearchQuery: parsing a query into nodes and matching texts against it.
#include "core/tw_search_query.h"

#include "core/tw_chars.h"
#include "core/tw_stream.h"
#include "core/tw_stream_text.h"

int tristate_and(int a, int b) {
  if (a == 0 || b == 0) return 0;
  if (a == 2 && b == 2) return 2;
  return 1;
}

int tristate_or(int a, int b) {
  if (a == 2 || b == 2) return 2;
  if (a != 0 || b != 0) return 1;
  return 0;
}

int tristate_not(int a) {
  if (a == 2) return 0;
  if (a == 0) return 2;
  return 1;
}

int tristate_normalize(int a) { return (a == 0 || a == 2) ? a : 1; }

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

bool SearchQuery::parse(Streng& s) {
  clear();
  s.skip_whitespace();
  while (!s.at_end()) {
    if (s.expect_char(')')) break;
    nodes_.push_back(std::make_unique<SearchQuery>());
    SearchQuery* node = nodes_.back().get();
    if (s.expect_char('+')) node->mode = 2;
    if (s.expect_char('-')) node->mode = 0;
    if (s.expect_char('(')) {
      if (!node->parse(s)) {
        nodes_.pop_back();
        node = nullptr;
      }
    } else {
      String term;
      if (!s.read_quoted('"', term, 0x60000)) {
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
    value = stream_text::find_text(subject, length, text.c_str(), text.length, 0, 1) >= 0 ? 2 : 0;
  }
  return mode == 0 ? tristate_not(value) : value;
}

int SearchQuery::match(const char* subject, int length) const {
  int running = 1;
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
