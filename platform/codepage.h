// Code pages and the conversions between them and UTF-16, on Linux.
//
// The ANSI code page is 1252, the OEM code page 437, the Macintosh code page
// 10000. UTF-8 and 1252 (with 20127 and 28591) are converted here directly;
// the other code pages go through the C library's iconv. A code page that
// iconv does not offer cannot be converted: the calls fail with
// ERROR_INVALID_PARAMETER, as Windows does for a code page it lacks.
//
// Differences from Windows that callers may notice:
// - No "best fit": a character that a code page lacks always becomes the
//   default character, as if WC_NO_BEST_FIT_CHARS were given.
// - WC_COMPOSITECHECK, WC_DISCARDNS, WC_SEPCHARS, MB_COMPOSITE and
//   MB_USEGLYPHCHARS are accepted but do not change the result.
// - Bytes that do not decode become U+FFFD (except the five bytes 1252
//   leaves undefined, which become the code point of the same value).
#pragma once

#include "platform/win_errors.h"
#include "platform/windows_types.h"

#define CP_ACP 0
#define CP_OEMCP 1
#define CP_MACCP 2
#define CP_THREAD_ACP 3
#define CP_UTF7 65000
#define CP_UTF8 65001

#define MB_PRECOMPOSED 0x00000001
#define MB_COMPOSITE 0x00000002
#define MB_USEGLYPHCHARS 0x00000004
#define MB_ERR_INVALID_CHARS 0x00000008

#define WC_DISCARDNS 0x00000010
#define WC_SEPCHARS 0x00000020
#define WC_DEFAULTCHAR 0x00000040
#define WC_ERR_INVALID_CHARS 0x00000080
#define WC_COMPOSITECHECK 0x00000200
#define WC_NO_BEST_FIT_CHARS 0x00000400

#define MAX_DEFAULTCHAR 2
#define MAX_LEADBYTES 12
#define CPINFOEX_NAME_LENGTH 260

struct CPINFOEXW {
  UINT MaxCharSize;
  BYTE DefaultChar[MAX_DEFAULTCHAR];
  BYTE LeadByte[MAX_LEADBYTES];
  WCHAR UnicodeDefaultChar;
  UINT CodePage;
  WCHAR CodePageName[CPINFOEX_NAME_LENGTH];
};

UINT GetACP();
UINT GetOEMCP();
BOOL IsValidCodePage(UINT code_page);

// cbMultiByte -1: a zero-terminated text, its zero converted too.
// cchWideChar 0: only the needed count is returned. 0 means failure
// (GetLastError: ERROR_INVALID_PARAMETER, ERROR_INVALID_FLAGS,
// ERROR_INSUFFICIENT_BUFFER, ERROR_NO_UNICODE_TRANSLATION).
int MultiByteToWideChar(UINT code_page, DWORD flags, LPCSTR text, int cbMultiByte, LPWSTR out, int cchWideChar);
int WideCharToMultiByte(UINT code_page, DWORD flags, LPCWSTR text, int cchWideChar, LPSTR out, int cbMultiByte,
                        LPCSTR default_char, BOOL* used_default_char);

// Facts of a code page; CodePageName is "<number>  (<name>)".
BOOL GetCPInfoExW(UINT code_page, DWORD flags, CPINFOEXW* info);

// The program's one UTF-8 encoder: the bytes of one code point (below
// 0x110000) written to out, which has room for 4; answers their count.
// Every conversion to UTF-8 writes its characters with it, each deciding
// first what a lone surrogate becomes: given one, it writes the three bytes
// of the surrogate's generalised form. It allocates nothing.
int utf8_encode(uint32_t code_point, char* out);
