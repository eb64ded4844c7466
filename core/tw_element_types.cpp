// The container instances of the core library's element types, built here
// once in full: every generic operation of every instance is compiled for its
// element type, so an element type that lacks something a container needs
// fails the build here instead of in the first caller that happens to use
// that operation.
#include "core/tw_element_types.h"

#include "core/tw_stack.h"
#include "core/tw_var.h"
#include "core/tw_varstore.h"
#include "platform/windows_types.h"

using StringTable = HashTable<String, String>;

// HashTable with String keys.
template class HashTable<String, String>;
template class HashTable<bool, String>;
template class HashTable<int, String>;
template class HashTable<unsigned, String>;
template class HashTable<Var, String>;
template class HashTable<DateTime, String>;
template class HashTable<Streng, String>;
template class HashTable<FTP_DirectoryEntry, String>;
template class HashTable<StringTable, String>;
template class HashTable<const HTML_EncodedChar*, String>;

// Tables over other keys, and their chain arrays.
template class HashTable<Rect, const void*>;
template class HashTable<bool, int>;
template class HashTable<bool, unsigned>;
template class HashTable<bool, const void*>;
template class HashTable<int, int>;
template class HashTable<int, unsigned>;
template class HashTable<uint8_t, unsigned>;
template class HashTable<const char*, int>;
template class HashTable<int, uint64_t>;
template class Array<List<Bucket<Rect, const void*>>>;
template class Array<List<Bucket<bool, int>>>;
template class Array<List<Bucket<bool, unsigned>>>;
template class Array<List<Bucket<bool, const void*>>>;
template class Array<List<Bucket<int, int>>>;
template class Array<List<Bucket<int, unsigned>>>;
template class Array<List<Bucket<uint8_t, unsigned>>>;
template class Array<List<Bucket<const char*, int>>>;
template class Array<List<Bucket<int, uint64_t>>>;

// List and Stack.
template class List<int>;
template class List<const void*>;
template class List<String>;
template class Stack<int>;
template class Stack<String>;

// Array.
template class Array<int>;
template class Array<unsigned>;
template class Array<bool>;
template class Array<const char*>;
template class Array<HMODULE>;

// ValueVector.
template class ValueVector<bool>;
template class ValueVector<char>;
template class ValueVector<short>;
template class ValueVector<int>;
template class ValueVector<unsigned>;
template class ValueVector<double>;
template class ValueVector<Point>;
template class ValueVector<Size>;
template class ValueVector<const char*>;

// PointerVector.
template class PointerVector<String>;
template class PointerVector<FTP_DirectoryEntry>;
