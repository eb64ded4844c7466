// Modules: the system's libraries and the program's own native libraries.
//
// The system libraries the framework binds by name (kernel32.dll,
// user32.dll, gdi32.dll, ntdll.dll) are built into this layer: their entry
// points are the layer's own functions, entered in an export table. Any
// other library of the system folder is absent, so the features that need it
// take their fall-back. Native code is loaded with dlopen, and only from the
// program's own installation folder (the folder of /proc/self/exe, after
// symbolic links are resolved), from a file owned by root or by the
// program's owner that neither its group nor others may write (checked on
// the opened file, and the object loaded must be that file); a name ending in ".dll" that
// does not exist there is looked up with ".so" in its place. An entry point "by ordinal" N
// is the exported symbol named ordinal_N.
#pragma once

#include "platform/windows_types.h"

#define LOAD_LIBRARY_AS_DATAFILE 0x00000002u

typedef void (*FARPROC)();

HMODULE LoadLibraryExA(const char* name, HANDLE reserved, DWORD flags);
HMODULE LoadLibraryA(const char* name);
BOOL FreeLibrary(HMODULE module);
// The module of a loaded library by name; null: the program itself.
HMODULE GetModuleHandleA(const char* name);
// By name, or by ordinal when the pointer's value is at most 0xFFFF.
FARPROC GetProcAddress(HMODULE module, const char* name);
// The module's path as a drive path; null: the program. Copies at most size
// units with the terminating zero; a result equal to size means the path was
// cut (ERROR_INSUFFICIENT_BUFFER).
DWORD GetModuleFileNameW(HMODULE module, WCHAR* buffer, DWORD size);
// "C:\Windows\system32", the folder the built-in system libraries are
// reached through.
UINT GetSystemDirectoryA(char* buffer, UINT size);
UINT GetWindowsDirectoryA(char* buffer, UINT size);
UINT GetWindowsDirectoryW(WCHAR* buffer, UINT size);

// Enters an entry point of a built-in system library (the name is compared
// without regard to case). Other families of the layer call it for the
// functions the framework looks up by name.
void module_builtin_export(const char* module, const char* name, void* address);
// Makes an entry point of a built-in library absent again (tests of the
// fall-backs; null address restores nothing). Returns the address it had.
void* module_builtin_unexport(const char* module, const char* name);

// The program's installation folder as a Linux path, without a trailing "/".
const char* program_folder_linux();
