// SearchQuery: the small boolean query language with which a user filters
// texts. Terms match when they occur in the text, ignoring case; '+' and '-'
// before a term or a bracketed group require or exclude it; "or " joins a
// node to the next one, "and " (or nothing) requires both.
//
// Matching is three-valued: kTristateNo, kTristateNeutral, kTristateYes.
// Callers treat only kTristateYes as a match.
#pragma once

#include <climits>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/tw_string.h"

class Streng;

constexpr int kTristateNo = 0;
constexpr int kTristateNeutral = 1;
constexpr int kTristateYes = 2;

// Any value other than kTristateNo and kTristateYes counts as neutral.
int tristate_and(int a, int b);
int tristate_or(int a, int b);
int tristate_not(int a);
int tristate_normalize(int a);

class SearchQuery {
 public:
  // This node's term; empty for a group.
  String text;
  // kTristateYes after '+' (required), kTristateNo after '-' (excluded),
  // otherwise kTristateNeutral.
  int32_t mode = kTristateNeutral;
  // 1 when "or " followed the node.
  int32_t or_flag = 0;

  SearchQuery() = default;
  SearchQuery(const SearchQuery& other);
  SearchQuery& operator=(const SearchQuery& other);

  // Parses the query at the scanner's position (the query is cleared
  // first); true when it holds at least one node afterwards. Brackets nest
  // at most 64 deep: a deeper one is passed over and its content joins the
  // enclosing group.
  bool parse(Streng& s);
  int match(const char* text, int length = INT_MAX) const;
  int match_node(const char* text, int length = INT_MAX) const;

  int count() const { return static_cast<int>(nodes_.size()); }
  const SearchQuery& node(int i) const { return *nodes_[static_cast<size_t>(i)]; }
  void clear() { nodes_.clear(); }

 private:
  bool parse_group(Streng& s, int depth);

  // The nodes in the order they were read; for a node, its children.
  std::vector<std::unique_ptr<SearchQuery>> nodes_;
};
