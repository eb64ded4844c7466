// Hit testing of laid-out text runs.
#include "draw/tw_text_runs.h"

#include <climits>

namespace {

bool counts(const TextRun& run, bool text_only) {
  if (run.kind < TextRun::kText) return false;
  return !text_only || run.kind == TextRun::kText || run.kind == TextRun::kTextLike;
}

// The reading-order distance from the point to a run after it (forward)
// or before it (backward); negative when the run lies on the other side.
int64_t distance(const TextRun& run, int x, int y, int direction) {
  bool in_rows = y >= run.rect.top && y <= run.rect.bottom;
  if (direction == TextRunList::kForward) {
    return in_rows ? int64_t{run.rect.left} - x : (int64_t{run.rect.top} - y) * 256;
  }
  return in_rows ? int64_t{x} - run.rect.right : (int64_t{y} - run.rect.bottom) * 256;
}

}  // namespace

bool TextRunList::position_from_point(int x, int y, TextRunPosition* out, int direction, bool text_only) const {
  const TextRun* found = nullptr;
  bool holds = false;
  int64_t best = INT64_MAX;
  for (const TextRun& run : runs) {
    if (!counts(run, text_only)) continue;
    if (run.rect.contains_point(Point{x, y})) {
      found = &run;
      holds = true;
      break;
    }
    if (direction != kForward && direction != kBackward) continue;
    int64_t d = distance(run, x, y, direction);
    if (d < 0) continue;
    // Forward keeps the first of equal distances, backward the last.
    if (d < best || (direction == kBackward && d == best)) {
      best = d;
      found = &run;
    }
  }
  if (!found) return false;
  TextRunPosition p;
  p.run = found;
  if (holds && found->kind == TextRun::kText) {
    // Characters from the run's left edge until their sum passes x; a point
    // right of the last character means the run's end.
    int64_t sum = 0;
    int n = found->char_count();
    p.index = n;
    for (int i = 0; i < n; ++i) {
      int64_t w = found->widths[i];
      if (found->rect.left + sum + w > x) {
        p.index = direction == kBackward ? i + 1 : i;
        if (direction == kBackward) sum += w;
        break;
      }
      sum += w;
    }
    p.offset = static_cast<int32_t>(sum);
  } else if (!holds && direction == kBackward) {
    p.index = found->char_count();
    p.offset = found->width();
  }
  if (out) *out = p;
  return true;
}
