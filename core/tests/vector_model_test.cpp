// Long random sequences of edits on each Vector kind, checked step by step
// against a plain model, so every growth, move and rotation path is walked
// with data in it.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "core/tests/test_support.h"
#include "core/tw_owned.h"
#include "core/tw_string.h"
#include "core/tw_vector.h"

namespace {

int value_of(int v) { return v; }
// Each String holds a decimal number, so both element kinds can be compared with the same int
// model.
int value_of(const String& s) { return std::atoi(s.c_str()); }
template <class T>
T element(int v);
template <>
int element<int>(int v) {
  return v;
}
template <>
String element<String>(int v) {
  return String(std::to_string(v).c_str());
}

template <class V>
class VectorModel : public ::testing::Test {};
using VectorModelKinds = ::testing::Types<ValueVector<int>, Array<String>, PointerVector<String>>;
TYPED_TEST_SUITE(VectorModel, VectorModelKinds);

TYPED_TEST(VectorModel, RandomEditsMatchAPlainModel) {
  using T = std::remove_pointer_t<decltype(std::declval<TypeParam>().first())>;
  // The fixed seed gives the same edits on each run, so a step number from a failure message can
  // be reached again.
  std::mt19937 rng(1234);
  TypeParam v;
  std::vector<int> model;
  int next_value = 1;
  for (int step = 0; step < 4000; ++step) {
    int n = static_cast<int>(model.size());
    // Gives -1 to n inclusive, one step outside the valid range at either end. With n = 5, rng() %
    // 7 is 0 to 6 and i is -1 to 5.
    int i = n ? static_cast<int>(rng() % (n + 2)) - 1 : 0;
    int j = n ? static_cast<int>(rng() % (n + 2)) - 1 : 0;
    int op = static_cast<int>(rng() % 10);
    if (n > 300 && op < 4) op += 4;  // keep the size moving both ways
    switch (op) {
      case 0:
      case 1: {
        // insert accepts an index outside the range and clamps it, so the model uses the clamped
        // position.
        int k = std::clamp(i, 0, n);
        v.insert(i, element<T>(next_value));
        model.insert(model.begin() + k, next_value++);
        break;
      }
      case 2:
        v.add(element<T>(next_value));
        model.push_back(next_value++);
        break;
      case 3:
        v.prepend(element<T>(next_value));
        model.insert(model.begin(), next_value++);
        break;
      case 4: {
        int first = std::min(i, j), last = std::max(i, j);
        // The model removes the range clamped to 0 and n - 1; remove_range must return true
        // exactly when that leaves something.
        int f = std::max(first, 0), l = std::min(last, n - 1);
        EXPECT_EQ(v.remove_range(first, last), l >= f);
        if (l >= f) model.erase(model.begin() + f, model.begin() + l + 1);
        break;
      }
      case 5: {
        int size = static_cast<int>(rng() % 40);
        // Only shrinking is tried, so the model never needs values for elements that resize would
        // create.
        if (size < n) {
          v.resize(size);
          model.resize(size);
        }
        break;
      }
      case 6: {
        int k = static_cast<int>(rng() % 7) - 3;
        bool left = rng() % 2;
        bool moved = left ? v.rotate_left(k) : v.rotate_right(k);
        if (moved && n > 0) {
          // Turns either direction into a left shift from 0 to n - 1. With n = 5, rotating right
          // by 1 gives (-1 % 5 + 5) % 5 = 4.
          int shift = ((left ? k : -k) % n + n) % n;
          std::rotate(model.begin(), model.begin() + shift, model.end());
        }
        break;
      }
      case 7:
        if (n >= 2 && i >= 0 && j >= 0 && i < n && j < n) {
          EXPECT_TRUE(v.element_move(i, j));
          int x = model[i];
          model.erase(model.begin() + i);
          // j is the index after the removal. It is at most n - 1, which is then the end of the
          // shortened model and still a valid place to insert.
          model.insert(model.begin() + j, x);
        }
        break;
      case 8:
        if (rng() % 50 == 0) {
          v.reverse();
          std::reverse(model.begin(), model.end());
        } else if (n > 0) {
          int k = static_cast<int>(rng() % n);
          EXPECT_EQ(value_of(v.take_at(k)), model[k]);
          model.erase(model.begin() + k);
        }
        break;
      default:
        if (n > 0 && v.remove_first()) model.erase(model.begin());
        break;
    }
    ASSERT_EQ(v.count, static_cast<int>(model.size())) << "step " << step << " op " << op;
    // The whole content is compared after every step, so a failure names the edit that caused it.
    for (int k = 0; k < v.count; ++k) {
      ASSERT_EQ(value_of(*v.at(k)), model[k]) << "step " << step << " op " << op << " index " << k;
    }
  }
}

}  // namespace
