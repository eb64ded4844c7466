// The FTP reply and listing fuzz targets, run as tests with the mutation
// loop of dulm/tests/fuzz_loop.h.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dulm/tests/fuzz_loop.h"

// Both fuzz sources define the same entry point. Renaming it around each include lets the two live
// in one program; without that the second would be a redefinition.
#define LLVMFuzzerTestOneInput ftp_reply_fuzz_one
#include "net/fuzz/ftp_reply_fuzz.cpp"
#undef LLVMFuzzerTestOneInput
#define LLVMFuzzerTestOneInput ftp_listing_fuzz_one
#include "net/fuzz/ftp_listing_fuzz.cpp"
#undef LLVMFuzzerTestOneInput

namespace {

TEST(FtpReplyFuzz, Replies) {
  // The zero byte needs its explicit length, as a plain literal would end there and give an empty
  // fragment.
  std::vector<std::string> fragments = {"\r\n", "\n\r", std::string("\0", 1), "220 ", "220-", "227 ", "(", ")",
                                        ",255", ",256", "999 ", "1234", " no code",
                                        "257 \"", "\"\"", "211-", " MLST", " UTF8"};
  long runs = fuzz_loop_run(ftp_reply_fuzz_one, fuzz_corpus_read("net/fuzz/corpus/ftp_reply"), fragments);
  // A crash is what the loop looks for; this only makes sure that some input was run.
  EXPECT_GT(runs, 0);
}

TEST(FtpListingFuzz, Listings) {
  // Unix, DOS and MLSD pieces are mixed so that mutations cross the formats. The twenty nines
  // overflow a 64-bit size.
  std::vector<std::string> fragments = {"\n", " ", "-rw-r--r-- 1 a a ", "drwx ", "l", " -> ", "Jan ", "Feb 29 ",
                                        "12:34 ", " 2024 ", "<DIR>", "01-15-23  10:30AM ", "99999999999999999999",
                                        "/", ".", "..", "type=file;", "type=dir;", "type=cdir;",
                                        "type=OS.unix=slink:/x;", "size=12;", "modify=20240229123456;", "; "};
  long runs = fuzz_loop_run(ftp_listing_fuzz_one, fuzz_corpus_read("net/fuzz/corpus/ftp_listing"), fragments);
  EXPECT_GT(runs, 0);
}

}  // namespace
