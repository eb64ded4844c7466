// Laid-out text runs: the pieces of a document-like view (text, pictures,
// rules and the like), each a rectangle of a kind, in reading order. The
// document controls of the tool windows keep their layout in one and ask it
// which place of the text a point means.
#pragma once

#include <cstdint>
#include <vector>

#include "core/tw_geometry.h"

struct TextRun {
  // Kinds below 100 are layout helpers that no point ever selects.
  static constexpr int32_t kText = 100;      // characters, with their widths
  static constexpr int32_t kTextLike = 109;  // counts as text for text-only hits

  int32_t kind = 0;
  Rect rect;  // includes its right and bottom edges
  // The pixel width of every character of a text run (empty otherwise).
  std::vector<int32_t> widths;

  int32_t char_count() const { return static_cast<int32_t>(widths.size()); }
  int32_t width() const { return rect.right - rect.left + 1; }
};

// A place in the runs: the run, the character index in it and the pixels
// from the run's left edge to that character.
struct TextRunPosition {
  const TextRun* run = nullptr;
  int32_t index = 0;
  int32_t offset = 0;
};

class TextRunList {
 public:
  // Directions of the search when no run holds the point.
  static constexpr int kHeld = 0;      // only a run that holds the point
  static constexpr int kForward = 1;   // the nearest run after the point
  static constexpr int kBackward = 2;  // the nearest run before the point

  std::vector<TextRun> runs;

  // The place a point means. The first run (in list order) whose rectangle
  // holds the point is taken; otherwise the nearest run after the point
  // (forward) or before it (backward) in reading order, rows weighing 256
  // times columns. With text_only only text runs and kTextLike runs count.
  // In a text run that holds the point, the character under it (backward:
  // the one after it); a run found backward without holding the point is
  // taken at its end. False when no run qualifies.
  bool position_from_point(int x, int y, TextRunPosition* out, int direction, bool text_only) const;
};
