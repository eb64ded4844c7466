// The CSS validator fuzz target, run as a test with the mutation loop of
// fuzz_loop.h.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dulm/tests/fuzz_loop.h"

// Builds the CSS validator fuzz target into this test and drives it through fuzz_loop_run. The
// define gives the target's entry point the name css_validate_fuzz_one, and it has to stand before
// the include because the preprocessor renames only what it reads afterwards; the undef then ends
// the renaming. The test passes that function to the loop with the inputs read from the corpus
// directory and a list of CSS fragments. What the test itself checks is only the run count that
// comes back.
#define LLVMFuzzerTestOneInput css_validate_fuzz_one
#include "dulm/fuzz/css_validate_fuzz.cpp"
#undef LLVMFuzzerTestOneInput

namespace {

TEST(CssValidateFuzz, PropertiesAndValues) {
  // Function names come with their opening bracket but without the closing one, which is a
  // fragment of its own. Pieces put together can therefore be nested or unbalanced, as in "calc("
  // "min(" "1" ")". Lone quotes and the backslash do the same for strings and escapes, and entries
  // such as "grid-area:" carry a property name with its colon.
  std::vector<std::string> fragments = {"calc(",
                                        "min(",
                                        "clamp(",
                                        "env(",
                                        "url(",
                                        "image(",
                                        "image-set(",
                                        "cross-fade(",
                                        "linear-gradient(",
                                        "radial-gradient(",
                                        "-webkit-gradient(",
                                        "rgb(",
                                        "hsla(",
                                        "hwb(",
                                        "repeat(",
                                        "minmax(",
                                        "fit-content(",
                                        "counter(",
                                        "symbols(",
                                        "ray(",
                                        "polygon(",
                                        "steps(",
                                        "cubic-bezier(",
                                        ")",
                                        "(",
                                        ",",
                                        "/",
                                        " ",
                                        "\t",
                                        "'",
                                        "\"",
                                        "\\",
                                        "#",
                                        "%",
                                        "px",
                                        "deg",
                                        "fr",
                                        "1",
                                        "-",
                                        ".5",
                                        "0",
                                        "auto",
                                        "none",
                                        "span",
                                        "[a]",
                                        "at",
                                        "to right",
                                        "red",
                                        "color:",
                                        "grid-area:",
                                        "font-variant:",
                                        "animation:",
                                        "transition:"};
  long runs = fuzz_loop_run(css_validate_fuzz_one, fuzz_corpus_read("dulm/fuzz/corpus/css_validate"), fragments);
  // A loop that ran nothing would otherwise pass without having tested the target.
  EXPECT_GT(runs, 0);
}

}  // namespace
