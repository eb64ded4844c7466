// String building and the replace-all engines on page-sized texts: byte by
// byte appends, growing and shrinking replace-all, and the finder's search
// paths.
#include <benchmark/benchmark.h>

#include <string>

#include "core/tw_find_flags.h"
#include "core/tw_string.h"

namespace {

// Times string building, replace-all and searching on generated page text with the benchmark
// library. The text repeats one 69-byte HTML line until it reaches at least the requested size,
// and it is built before the timed loop. Each replace case edits a new copy per iteration, so the
// copy is part of the measured time. Throughput counts the input bytes, not the bytes written.
String page_text(int bytes) {
  static const char kLine[] = "<p class=\"body\">Some text &amp; a link <a href=\"x.htm\">here</a></p>\r\n";
  String s;
  while (s.length < bytes) s.append(kLine, INT_MAX);
  return s;
}

void BM_AppendByteByByte(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    String s;
    // The string starts empty in each iteration, so growth from nothing is timed every time.
    for (int i = 0; i < n; ++i) s.append_char(static_cast<char>('a' + i % 26));
    benchmark::DoNotOptimize(s.data);
  }
  state.SetBytesProcessed(state.iterations() * n);
}
BENCHMARK(BM_AppendByteByByte)->Arg(1 << 10)->Arg(1 << 16);

void BM_ReplaceAllGrowing(benchmark::State& state) {
  const String text = page_text(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    String s(text);
    // Each match grows from 5 to 9 bytes: a request for 65536 bytes gives 950 lines, so 950
    // matches add 3800 bytes.
    benchmark::DoNotOptimize(s.replace_all("&amp;", "&amp;amp;"));
  }
  state.SetBytesProcessed(state.iterations() * text.length);
}
BENCHMARK(BM_ReplaceAllGrowing)->Arg(1 << 16);

void BM_ReplaceAllShrinking(benchmark::State& state) {
  const String text = page_text(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    String s(text);
    benchmark::DoNotOptimize(s.replace_all("\r\n", "\n"));
  }
  state.SetBytesProcessed(state.iterations() * text.length);
}
BENCHMARK(BM_ReplaceAllShrinking)->Arg(1 << 16);

void BM_FindNoCaseWholeWord(benchmark::State& state) {
  const String text = page_text(static_cast<int>(state.range(0)));
  // The word is nowhere in the text: "href" agrees without case but an equals sign follows it, so
  // the search has to run to the end.
  for (auto _ : state) benchmark::DoNotOptimize(text.find("HREFX", 0, kFindNoCase | kFindWholeWord));
  state.SetBytesProcessed(state.iterations() * text.length);
}
BENCHMARK(BM_FindNoCaseWholeWord)->Arg(1 << 16);

void BM_WildcardReplace(benchmark::State& state) {
  const String text = page_text(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    String s(text);
    benchmark::DoNotOptimize(s.replace_all("<a*>", "<b*>", kReplaceWildcards));
  }
  state.SetBytesProcessed(state.iterations() * text.length);
}
BENCHMARK(BM_WildcardReplace)->Arg(1 << 16);

}  // namespace
