// The registry's store file: the key tree of every root written as text and
// read back, checked by a sum so that a damaged file is refused:
//
//   Pravix registry 1
//   k "HKEY_CURRENT_USER" "Software" "Pravix"
//   v 1 "Name" 4100620063000000
//   end 0123456789abcdef
//
// One "k" line per key (root name first, then each part), followed by a "v"
// line per value: type in decimal, name, data as hex pairs. Names are
// quoted; a name's characters are written as UTF-8, except '"', '%', control
// characters and unpaired surrogates, which are written as %uXXXX. The last
// line holds the FNV-1a 64-bit sum of all bytes before it, so a file cut
// short or changed by accident is recognised.
//
// Internal to platform/.
#pragma once

#include <string>

#include "platform/registry_tree.h"

namespace registry_tree {

// The store text of the tree.
std::string tree_to_text(const Tree& tree);
// Parses the store text into tree; on failure problem says where and why.
bool tree_from_text(const std::string& text, Tree* tree, std::string* problem);

}  // namespace registry_tree
