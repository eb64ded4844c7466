// The locale of the Windows world: one locale, English (United States), with
// its date and time pictures and its names. Every locale id is answered with
// it, except for its default ANSI code page (LOCALE_IDEFAULTANSICODEPAGE),
// which is the one of the id's own language (1251 for Russian, 932 for
// Japanese, 0 for a language written in Unicode only);
// LOCALE_SYSTEM_DEFAULT and the user and thread defaults are 0x0409.
#pragma once

#include "platform/time.h"
#include "platform/windows_types.h"

typedef DWORD LCID;
typedef DWORD LCTYPE;
typedef WORD LANGID;

#define LOCALE_SYSTEM_DEFAULT 0x0800u
#define LOCALE_USER_DEFAULT 0x0400u
#define LOCALE_EN_US 0x0409u

#define LOCALE_NOUSEROVERRIDE 0x80000000u
#define LOCALE_RETURN_NUMBER 0x20000000u

#define LOCALE_ILANGUAGE 0x00000001u
#define LOCALE_SLANGUAGE 0x00000002u
#define LOCALE_SABBREVLANGNAME 0x00000003u
#define LOCALE_SNATIVELANGNAME 0x00000004u
#define LOCALE_ICOUNTRY 0x00000005u
#define LOCALE_SCOUNTRY 0x00000006u
#define LOCALE_SLIST 0x0000000Cu
#define LOCALE_IMEASURE 0x0000000Du
#define LOCALE_SDECIMAL 0x0000000Eu
#define LOCALE_STHOUSAND 0x0000000Fu
#define LOCALE_SGROUPING 0x00000010u
#define LOCALE_IDIGITS 0x00000011u
#define LOCALE_ILZERO 0x00000012u
#define LOCALE_SCURRENCY 0x00000014u
#define LOCALE_SDATE 0x0000001Du
#define LOCALE_STIME 0x0000001Eu
#define LOCALE_SSHORTDATE 0x0000001Fu
#define LOCALE_SLONGDATE 0x00000020u
#define LOCALE_IDATE 0x00000021u
#define LOCALE_ILDATE 0x00000022u
#define LOCALE_ITIME 0x00000023u
#define LOCALE_ICENTURY 0x00000024u
#define LOCALE_ITLZERO 0x00000025u
#define LOCALE_IDAYLZERO 0x00000026u
#define LOCALE_IMONLZERO 0x00000027u
#define LOCALE_S1159 0x00000028u
#define LOCALE_S2359 0x00000029u
#define LOCALE_SDAYNAME1 0x0000002Au
#define LOCALE_SABBREVDAYNAME1 0x00000031u
#define LOCALE_SMONTHNAME1 0x00000038u
#define LOCALE_SABBREVMONTHNAME1 0x00000044u
#define LOCALE_SENGLANGUAGE 0x00001001u
#define LOCALE_SENGCOUNTRY 0x00001002u
#define LOCALE_STIMEFORMAT 0x00001003u
#define LOCALE_IDEFAULTANSICODEPAGE 0x00001004u
#define LOCALE_IDEFAULTCODEPAGE 0x0000000Bu
#define LOCALE_SYEARMONTH 0x00001006u
#define LOCALE_IFIRSTDAYOFWEEK 0x0000100Cu
#define LOCALE_SNAME 0x0000005Cu

#define DATE_SHORTDATE 0x00000001u
#define DATE_LONGDATE 0x00000002u
#define DATE_YEARMONTH 0x00000008u

#define TIME_NOMINUTESORSECONDS 0x00000001u
#define TIME_NOSECONDS 0x00000002u
#define TIME_NOTIMEMARKER 0x00000004u
#define TIME_FORCE24HOURFORMAT 0x00000008u

LCID GetThreadLocale();
LCID GetUserDefaultLCID();
LCID GetSystemDefaultLCID();

// The locale's value for an LCTYPE; with LOCALE_RETURN_NUMBER a DWORD is
// written into the buffer (the result then counts characters of that size).
// A count of 0 asks for the size. 0 on failure with the last error set.
int GetLocaleInfoA(LCID locale, LCTYPE type, char* buffer, int count);
int GetLocaleInfoW(LCID locale, LCTYPE type, WCHAR* buffer, int count);

// Formats a date (null: today) with a picture (null: the locale's picture
// chosen by the flags): d dd ddd dddd, M MM MMM MMMM, y yy yyyy, g gg, and
// text in single quotes. The result counts the terminating zero; a count of
// 0 asks for the size.
int GetDateFormatA(LCID locale, DWORD flags, const SYSTEMTIME* date, const char* format, char* buffer, int count);
int GetDateFormatW(LCID locale, DWORD flags, const SYSTEMTIME* date, const WCHAR* format, WCHAR* buffer, int count);
// Formats a time (null: now): h hh H HH m mm s ss t tt, text in quotes.
int GetTimeFormatA(LCID locale, DWORD flags, const SYSTEMTIME* time, const char* format, char* buffer, int count);
int GetTimeFormatW(LCID locale, DWORD flags, const SYSTEMTIME* time, const WCHAR* format, WCHAR* buffer, int count);

// Calls the callback with each of the locale's date pictures of the kind
// (DATE_SHORTDATE, DATE_LONGDATE, DATE_YEARMONTH) until it returns FALSE.
typedef BOOL (*DATEFMT_ENUMPROCW)(WCHAR* format);
BOOL EnumDateFormatsW(DATEFMT_ENUMPROCW callback, LCID locale, DWORD flags);

// The system's message texts (English), as FormatMessageW with
// FORMAT_MESSAGE_FROM_SYSTEM gives them: each ends with "\r\n"; with
// FORMAT_MESSAGE_IGNORE_INSERTS the inserts (%1) stay as written. An unknown
// code fails with ERROR_MR_MID_NOT_FOUND; a language other than neutral (0)
// or English fails with ERROR_RESOURCE_LANG_NOT_FOUND.
#define FORMAT_MESSAGE_IGNORE_INSERTS 0x00000200u
#define FORMAT_MESSAGE_FROM_SYSTEM 0x00001000u
#define ERROR_MR_MID_NOT_FOUND 317L
#define ERROR_RESOURCE_LANG_NOT_FOUND 1815L
DWORD FormatMessageW(DWORD flags, const void* source, DWORD message_id, DWORD language, WCHAR* buffer, DWORD size,
                     void* arguments);
