// What the interface editor's setting pages are built in: the branches the
// settings tree always shows first (in this order, whatever order the
// settings come in), the settings whose controls come first on their pages,
// and the help topic of each branch.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

// The fixed branches, "\\" between the names.
std::span<const char* const> editor_fixed_branches();
// The keys of the settings placed first on their pages, in this order;
// every other setting follows in index order.
std::span<const char* const> editor_page_order_keys();
// The setting indices in page order: those of the list first (the keys
// that name a declared setting), then every other declared setting.
std::vector<int> editor_page_order();
// The help topic of a branch path; null for a branch without one.
const char* editor_branch_help_topic(const char* path);
