// Byte streams: the interfaces through which all binary and text input and
// output of the framework flows, and Streng, the memory stream over a String.
//
// InputStream reads bytes; ByteStream adds a position that can be peeked,
// moved and tested; OutputStream writes bytes. Streng is both a ByteStream
// and an OutputStream over its String buffer: writes overwrite at the
// position and extend the buffer, reads past the end zero-fill and fail.
// Binary numbers and lengths are little-endian.
//
// The text scanner (expect/read/skip operations on a Streng) is declared
// with the class here and implemented in tw_scanner.cpp; its free functions
// are in tw_scanner.h.
#pragma once

#include <cstdarg>
#include <cstdint>

#include "core/tw_string.h"

class Streng;

// The byte-order marks ByteStream::read_bom tells apart.
constexpr int kBomNone = 1;
constexpr int kBomUtf16Le = 2;
constexpr int kBomUtf16Be = 3;
constexpr int kBomUtf8 = 4;

class InputStream {
 public:
  virtual ~InputStream() = default;

  // Fills the buffer with exactly n bytes; false when that was not possible.
  virtual bool read(void* buffer, int n) = 0;
  // Copies up to n bytes; returns how many. The default reads all n bytes
  // with read and returns n on success, 0 otherwise.
  virtual int read_some(void* buffer, int n);
  // 8-bit text up to and including a zero byte; the String gets the text
  // without the zero. The default reads one byte at a time.
  virtual bool read_cstr(String& out);
  // UTF-16 text up to and including a 16-bit zero.
  virtual bool read_wstr(String& out);
};

class ByteStream : public InputStream {
 public:
  bool read_cstr(String& out) override;
  bool read_wstr(String& out) override;

  virtual bool peek_byte(uint8_t& b);
  virtual bool peek_wchar(char16_t& u);
  // The next byte / unit, 0 when there is none.
  virtual uint8_t peek_byte();
  virtual char16_t peek_wchar();
  // The byte / unit just before the position, 0 at the start.
  virtual uint8_t previous_byte();
  virtual char16_t previous_wchar();
  virtual bool skip(int delta) = 0;
  virtual bool at_end() = 0;
  virtual bool at_end_wide() = 0;
  virtual int position() = 0;
  virtual bool seek(int position) = 0;
  virtual bool seek_from_end(int delta) = 0;
  virtual bool has_more() = 0;

  // Length-prefixed strings. False when the length cannot be read (the
  // String is left as it was) or is out of range; a stored length larger
  // than what the stream still holds is a read error and is never
  // allocated. On a failed read of the bytes the String is emptied.
  bool read_string8(String& out);
  bool read_string16(String& out);
  bool read_string16x(String& out);
  bool read_string32(String& out);

  uint8_t read_byte();
  bool read_uint16_be(uint16_t& unit);
  bool expect_byte(uint8_t b);
  bool expect_unit16(char16_t u);
  bool read_string_n(String& out, int n);
  bool try_read_string_n(String& out, int n);
  bool read_append(String* out, int n);
  bool read_at(void* buffer, int n, int position);
  int read_rest(String& out);
  bool read_until_byte(uint8_t stop, String& out);
  bool skip_past_byte(uint8_t b);
  // Reads a byte-order mark and tells which (kBom...).
  int read_bom();

  // Lines end at LF, CR, CR LF, LF CR or a zero byte; the break (and a
  // terminating zero byte) is part of the line. At most n ordinary bytes;
  // a break after n bytes is left for the next call.
  bool read_line_with_break(String& out, int n);
  bool read_line_wide(String& out, int n);
  bool read_line_wide_be(String& out, int n);

  // Scanner operations usable on any stream (tw_scanner.cpp).
  bool expect_raw(const void* bytes, int n);
  bool expect_raw_cstr(const char* text);
  bool expect_raw_word(const char* text);

 private:
  // Bytes left after the position, or -1 when the stream cannot tell.
  int64_t bytes_left();
  // Reads n bytes into out after checking them against what is left.
  bool read_sized(String& out, int64_t n, bool nothrow);
  bool read_line_units(String& out, int n, int unit, char16_t cr, char16_t lf);
};

class OutputStream {
 public:
  virtual ~OutputStream() = default;

  // n < 0: false; n = 0: true; null bytes with n > 0: false.
  virtual bool write(const void* bytes, int n) = 0;

  bool write_block8(const void* bytes, int n);
  bool write_block16(const void* bytes, int n);
  bool write_block16x(const void* bytes, int n);
  bool write_block32(const void* bytes, int n);

  // Formats with the framework's printf conventions (String::append_vformat)
  // and writes the text.
  bool printf(const char* format, ...);
  bool vprintf(const char* format, va_list args);
  // The same with a UTF-16 format; the UTF-16 text is written.
  bool printf_wide(const char16_t* format, ...);
  bool vprintf_wide(const char16_t* format, va_list args);
  // Zero-terminated 8-bit / UTF-16 texts up to a null pointer, joined.
  bool write_concat(const char* first, ...);
  bool write_concat_wide(const char16_t* first, ...);
  // n = INT_MAX measures the text; writes 2n bytes.
  bool write_wide(const char16_t* text, int n = INT_MAX);
  bool write_hex32(uint32_t value);
  bool write_buffer_when_full(Streng& memory, int threshold);
};

class Streng : public ByteStream, public OutputStream {
 public:
  int32_t pos = 0;  // byte offset, 0 <= pos <= buffer.length
  String buffer;

  Streng() = default;

  bool read(void* out, int n) override;
  int read_some(void* out, int n) override;
  bool peek_byte(uint8_t& b) override;
  bool peek_wchar(char16_t& u) override;
  uint8_t peek_byte() override;
  char16_t peek_wchar() override;
  uint8_t previous_byte() override;
  char16_t previous_wchar() override;
  bool skip(int delta) override;
  bool at_end() override;
  bool at_end_wide() override;
  int position() override { return pos; }
  bool seek(int position) override;
  bool seek_from_end(int delta) override;
  bool has_more() override;
  bool write(const void* bytes, int n) override;

  int length() const { return buffer.length; }

  // Management.
  char* append_space(int n);
  void write_cstr_pair(const char* a, const char* b);
  void write_wstr_pair(const char16_t* a, const char16_t* b);
  void truncate();
  void take_buffer(String& other);
  void clear();
  void reset();

  bool read_line_with_break(String& out, int n);
  bool read_line(String& out, int n);

  // ---- Text scanner (tw_scanner.cpp) ----
  // The flags of the reads below. expect_text_n takes kFindNoCase,
  // read_number and its twins kParseNoSign and kParseThousands
  // (core/tw_parse.h); read_until_char takes the character-search flags and
  // read_until_text the text finder's (kFindSet: stop after the one unit
  // found), and both these:
  static constexpr int kScanKeepMatch = 0x10000;           // out includes what was found
  static constexpr int kScanStopBeforeMatch = 0x8000;      // read_until_text: the position stays before it
  static constexpr int kScanMissingReadsRest = 0x1000000;  // read_until_text: no match reads to the end
  // read_delimited and read_quoted:
  static constexpr int kScanDoubledCloseIsText = 0x20000;  // a doubled closing unit stands for one
  static constexpr int kScanDropDelimiters = 0x40000;      // out without the delimiters
  bool expect_char(char c);
  bool expect_char_at_end(char c);
  bool expect_wchar(char16_t u);
  bool expect_newline();
  bool expect_bytes(const void* bytes, int n, int (*compare)(const void*, const void*, int));
  bool expect_text(const char* text);
  bool expect_text_nocase(const char* text);
  bool expect_text_n(const char* text, int flags, int max_length);
  bool expect_text_at_end(const char* text);
  bool expect_whole_word(const char* text);
  bool expect_word(const char* text);

  int skip_whitespace();
  int skip_whitespace_or_end();
  int skip_whitespace_wide();

  char read_digit();
  char16_t read_digit_wide();
  bool read_hex_digits(String* out);
  bool read_int_text(String& out, bool sign_allowed);
  bool read_int(int& value, bool sign_allowed);
  bool read_int_at_end(int& value, bool sign_allowed);
  bool read_number_text(String& out, int flags);
  bool read_number(double& value, int flags);
  bool read_number_text_wide(String& out, int flags);
  bool read_identifier(String& out);
  bool read_identifier_wide(String& out);
  bool read_identifier_wide_strict(String& out);
  bool read_delimited(char open, char close, String& out, int flags);
  bool read_quoted(char quote, String& out, int flags) { return read_delimited(quote, quote, out, flags); }
  bool read_delimited_wide(char16_t open, char16_t close, String& out, int flags);
  bool read_quoted_wide(char16_t quote, String& out, int flags) {
    return read_delimited_wide(quote, quote, out, flags);
  }
  bool read_until_text(const char* text, String* out, int flags);
  bool read_until_char(char c, String* out, int flags);
  bool scan_pattern(String& out, const char* pattern);
};
