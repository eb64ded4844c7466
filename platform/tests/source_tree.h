// The source tree, where tests find their fixtures, seed corpora and
// scripted servers: the one the test run names in PRAVIX_SOURCE_DIR (CTest
// sets it), else the one the test program was built from, so that a test
// program started by hand finds them too.
#pragma once

#include <cstdlib>
#include <string>

inline std::string test_source_tree() {
  const char* named = std::getenv("PRAVIX_SOURCE_DIR");
  return named && *named ? named : PRAVIX_SOURCE_TREE;
}
