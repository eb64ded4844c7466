// The registry's keys and values in memory: the predefined roots, the tree of
// keys under them and the rules of key and value names (compared without
// regard to case, as Windows compares them). Internal to platform/.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/file_names.h"
#include "platform/registry.h"

namespace registry_tree {

// ---- Roots ----

enum Root : int {
  kClassesRoot = 0,
  kCurrentUser = 1,
  kLocalMachine = 2,
  kUsers = 3,
  kCurrentConfig = 5,
  kDynData = 6,
  kRootCount = 7,
};

inline const char* const kRootNames[kRootCount] = {
    "HKEY_CLASSES_ROOT",   "HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE", "HKEY_USERS", nullptr,
    "HKEY_CURRENT_CONFIG", "HKEY_DYN_DATA"};

// ---- Names ----

inline constexpr size_t kMaxKeyName = 255;
inline constexpr size_t kMaxValueName = 16383;

inline std::u16string fold(const std::u16string& name) {
  std::u16string out(name);
  for (char16_t& c : out) c = file_name_char_upper(c);
  return out;
}

inline bool same_name(const std::u16string& a, const std::u16string& b) {
  return file_names_equal_nocase(a.data(), a.size(), b.data(), b.size());
}

// ---- The tree ----

inline bool is_text_type(DWORD type) { return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ; }

struct Value {
  std::u16string name;
  DWORD type = REG_NONE;
  std::string data;
};

struct Node {
  std::u16string name;
  std::vector<Value> values;
  std::map<std::u16string, std::unique_ptr<Node>> children;  // by folded name

  Node* child(const std::u16string& part) const {
    auto it = children.find(fold(part));
    return it == children.end() ? nullptr : it->second.get();
  }
  Node* child_add(const std::u16string& part) {
    auto& slot = children[fold(part)];
    if (!slot) {
      slot = std::make_unique<Node>();
      slot->name = part;
    }
    return slot.get();
  }
  Value* value(const std::u16string& name) {
    for (Value& v : values) {
      if (same_name(v.name, name)) return &v;
    }
    return nullptr;
  }
};

struct Tree {
  Node roots[kRootCount];

  Node* find(int root, const std::vector<std::u16string>& parts) {
    Node* n = &roots[root];
    for (const auto& part : parts) {
      n = n->child(part);
      if (!n) return nullptr;
    }
    return n;
  }
  void clear() {
    for (Node& r : roots) {
      r.values.clear();
      r.children.clear();
    }
  }
};

}  // namespace registry_tree
