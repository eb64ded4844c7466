// Resources: data compiled into the program (pictures and other files it
// ships), found by type and numeric id as a Windows program finds the
// resources of its executable.
//
// The parts of the program that carry data register a table of entries at
// start-up; the lookups answer from the tables for the program's own module
// (null or GetModuleHandleA(NULL)). Resource names are numbers; types are
// numbers (RT_BITMAP, ...) or texts compared without regard to case
// ("BINARY"). The data stays where the table points for the process's life.
#pragma once

#include "platform/windows_types.h"

#ifndef ERROR_RESOURCE_DATA_NOT_FOUND
#define ERROR_RESOURCE_DATA_NOT_FOUND 1812L
#endif
#ifndef ERROR_RESOURCE_TYPE_NOT_FOUND
#define ERROR_RESOURCE_TYPE_NOT_FOUND 1813L
#endif
#ifndef ERROR_RESOURCE_NAME_NOT_FOUND
#define ERROR_RESOURCE_NAME_NOT_FOUND 1814L
#endif

typedef void* HRSRC;
typedef void* HGLOBAL;

#define MAKEINTRESOURCEA(i) (reinterpret_cast<LPSTR>(static_cast<ULONG_PTR>(static_cast<WORD>(i))))
#define IS_INTRESOURCE(p) ((reinterpret_cast<ULONG_PTR>(p) >> 16) == 0)
#define RT_BITMAP MAKEINTRESOURCEA(2)
#define RT_RCDATA MAKEINTRESOURCEA(10)

struct ResourceEntry {
  const char* type;  // a text, or a number made with MAKEINTRESOURCEA
  int id;
  const unsigned char* data;
  unsigned size;
};

// Adds a table of resources; an id already registered under the same type
// keeps its first entry.
void resource_table_add(const ResourceEntry* entries, int count);

// ERROR_RESOURCE_TYPE_NOT_FOUND when no resource has the type,
// ERROR_RESOURCE_NAME_NOT_FOUND when none of the type has the name (a named
// resource is never found), ERROR_RESOURCE_DATA_NOT_FOUND for another module.
HRSRC FindResourceA(HMODULE module, LPCSTR name, LPCSTR type);
DWORD SizeofResource(HMODULE module, HRSRC resource);
HGLOBAL LoadResource(HMODULE module, HRSRC resource);
LPVOID LockResource(HGLOBAL data);
