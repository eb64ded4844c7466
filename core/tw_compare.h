// Hashing, small three-way comparators and the sort order of string lists.
#pragma once

#include <cstdint>

class String;
template <class T>
class PointerVector;

// The plain sum hash: a seed, the little-endian 32-bit words, the remaining
// bytes as signed values, and the length, all modulo 2^32. Null or a length
// of 0 or less gives the seed. Texts that share their words in another
// order, or whose words differ by amounts that cancel (paths that count up
// in two places), all fall together.
uint32_t bytes_hash(const void* bytes, int length);
// The hash of every String-keyed hash table: every bit of the bytes and of
// the length reaches every bit of the result (64-bit multiplications over
// 8-byte words, then a final mix), so texts that differ anywhere spread over
// the chains. Null or a length of 0 or less hashes as empty.
uint32_t bytes_mixed_hash(const void* bytes, int length);
// A key of two 32-bit words: their sum.
uint32_t int_pair_hash(uint64_t key);

// -1, 0 or 1.
int int_compare(int a, int b);

// The operator codes of every comparison by code (left against right).
constexpr int kCompareEqual = 1;
constexpr int kCompareNotEqual = 2;
constexpr int kCompareLessOrEqual = 3;
constexpr int kCompareGreaterOrEqual = 4;
constexpr int kCompareLess = 5;
constexpr int kCompareGreater = 6;

// a against b by operator code, with T's own operators; any other code is
// false. Not-equal is the negation of ==, so with a NaN only
// kCompareNotEqual holds. A three-way result c compares as
// compare_by_op(code, c, 0).
template <class T>
bool compare_by_op(int code, const T& a, const T& b) {
  switch (code) {
    case kCompareEqual: return a == b;
    case kCompareNotEqual: return !(a == b);
    case kCompareLessOrEqual: return a <= b;
    case kCompareGreaterOrEqual: return a >= b;
    case kCompareLess: return a < b;
    case kCompareGreater: return a > b;
    default: return false;
  }
}
// The first pair whose wrapping difference a[i] - b[i] is not 0 decides (1
// when that difference is positive as a signed 32-bit value, -1 when it is
// negative); 0 when all are equal, n <= 0 or either pointer is null.
int int_array_compare(const int32_t* a, const int32_t* b, int n);
// Two addresses as unsigned values: -1, 0 or 1.
int pointer_compare(const void* p, const void* q);
bool bool_xor(bool a, bool b);

// The operator codes of every comparison by code: 1 equal, 2 not equal,
// 3 less or equal, 4 greater or equal, 5 less, 6 greater; any other code is
// false.
bool int_compare_by_op(int code, int a, int b);

// Sort callbacks over vectors of int pointers (each argument points to an
// element pointer).
int int_ptr_compare_ascending(const void* a, const void* b);
int int_ptr_compare_descending(const void* a, const void* b);
void int_list_sort(PointerVector<int>& list, bool descending);

// Comparators for the sort of a PointerVector of String: the arguments point
// at two entries of the vector's slot array. Case-blind order decides first,
// then exact order (upper case before lower case), then the entries' places.
int string_sort_compare(const void* a, const void* b);
int string_sort_compare_descending(const void* a, const void* b);
int string_sort_compare_wide(const void* a, const void* b);
int string_sort_compare_wide_descending(const void* a, const void* b);

void string_list_sort(PointerVector<String>& list, bool descending);
void string_list_sort_wide(PointerVector<String>& list, bool descending);
