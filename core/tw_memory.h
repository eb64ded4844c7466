// Memory front ends: retrying reallocation, the framework's new handler and
// the raw-buffer routines used on bare pointers and lengths.
//
// Every growable buffer of the framework is reallocated through one of the
// two front ends below. Between failed tries they give the rest of the
// program the chance to hand memory back (the Exhaustable objects of
// core/tw_memory_release.h); when nothing more can be had, the installed
// new handler reports "Out Of Memory" and ends the program.
#pragma once

#include <cstddef>
#include <cstdint>

// ---- Allocation front ends (sizes in bytes; callers never pass 0) ----

// Reallocates block (null: a new block) to size bytes. Up to 100 tries; each
// failure is followed by one call of the installed new handler, and the
// memory-release registry is compacted before the last one. Never returns
// null: when the handler gives up, or after 100 failures, it raises the
// out-of-memory failure (exhaustion_raise). A size <= 0 is a caller's fault
// and ends the program as an internal error.
void* memory_realloc_or_throw(void* block, int size);

// As memory_realloc_or_throw, but between tries only asks the Exhaustable
// objects to release memory (the new handler is never called) and returns
// null when nothing more was released, after 100 tries, or for a size <= 0.
// The old block stays valid on failure.
void* memory_realloc_or_null(void* block, int size);

// The allocator under both front ends (std::realloc by default). Tests put a
// failing one in its place to drive the retry paths; returns the previous.
using ReallocFunction = void* (*)(void* block, size_t size);
ReallocFunction memory_realloc_function_set(ReallocFunction function);

// ---- Out-of-memory handling ----

// A new handler: given the requested size, returns 1 when the allocation is
// to be tried again and 0 when it is to fail.
using NewHandler = int (*)(size_t size);

// Installs the handler that the front ends and operator new call after a
// failed allocation (null: none; operator new then throws at once). Returns
// the previous handler. operator new does not tell its handler the size it
// asked for: through it the handler receives 0.
NewHandler new_handler_set(NewHandler handler);

// Calls the installed new handler with the size; 0 when none is installed.
int new_handler_call(size_t size);

// The framework's default new handler: returns 1 when an Exhaustable object
// released memory; otherwise ends the program through the fatal-error path
// with the report "Out Of Memory.\r\nAdvice: <advice>\r\nRequested size =
// <size> (0x<size in 8 hex digits>)\r\n\r\nStack contents:" and ten lines of
// eight words of the handler's stack (each line begun by a carriage return
// alone, the words "%08X" apart by a blank; the first two are the markers
// 11223344 and 55667788 it places there). The report is built on the
// stack: the handler allocates nothing.
int exhaustion_handler_default(size_t size);

// new_handler_set(exhaustion_handler_default); returns the previous handler.
NewHandler out_of_memory_handler_install();

// The advice line of the out-of-memory report, kept by pointer (never copied
// or freed). Empty until set; start-up sets the default.
const char* out_of_memory_advice_get();
const char* out_of_memory_advice_set(const char* text);
// Sets "Make sure the hard drive is not full."; returns it.
const char* out_of_memory_advice_set_default();

// True once a memory-release pass has run in this process (never reset).
bool low_memory_pass_get();
void low_memory_pass_set(bool flag);

// ---- Raw-buffer routines (signed counts; a count <= 0 does nothing) ----

// Copies n bytes; overlapping areas are copied correctly, as by memory_move.
void memory_copy(void* destination, const void* source, int n);
void memory_move(void* destination, const void* source, int n);
// Copies / moves n 16-bit units; the areas may overlap.
void memory_copy16(void* destination, const void* source, int n);
void memory_move16(void* destination, const void* source, int n);
// Copies n 16-bit units, swapping the two bytes of each.
void memory_swap_bytes16(void* destination, const void* source, int n);
// Sets n bytes / n 16-bit units to the value; nothing for a null destination.
void memory_fill(void* destination, int n, int value);
void memory_fill16(void* destination, int n, uint16_t value);
// Writes count copies of the n-byte pattern one after the other.
void memory_repeat(void* destination, const void* pattern, int n, int count);
// Reverses the order of the n bytes in place.
void memory_reverse(void* buffer, int n);
// destination[i] ^= source[i] for i < n; nothing when either pointer is null.
void memory_xor(void* destination, const void* source, int n);

// Index of the first byte / unit equal to the value; -1 when absent, for a
// null buffer or n <= 0.
int memory_index_of_byte(const void* buffer, int n, int byte);
int memory_index_of_unit16(const void* buffer, int n, uint16_t value);
// Index of the first byte that occurs in the zero-terminated set, its
// terminating zero included (a zero byte in the buffer is always found).
int memory_index_of_any_byte(const void* buffer, int n, const char* set);
// Index of the first unit that is not zero and occurs in the zero-terminated
// UTF-16 set (a null set finds nothing).
int memory_index_of_any_unit16(const void* buffer, int n, const char16_t* set);

// Number of lines: CR, LF, CR LF and LF CR each end one line, and a last line
// without a break counts as one. 0 for null or n <= 0.
int text_count_lines(const char* buffer, int n);
int wtext_count_lines(const char16_t* buffer, int n);

// Writes each byte as two upper-case hex digits, with the s separator bytes
// between two pairs (not after the last); no terminating zero. The
// destination needs 2n + s(n - 1) bytes.
void bytes_to_hex(const void* source, int n, char* destination, const char* separator, int s);
// destination[i] = source[i] zero-extended / the low byte of source[i].
void bytes_widen(const void* source, char16_t* destination, int n);
void units_narrow(const char16_t* source, void* destination, int n);
// Writes the value in decimal with a terminating zero (at most 12 bytes).
void int_to_decimal_cstr(char* destination, int32_t value);
