// The window, drawing, font and sound libraries (Xlib, xkbcommon, XFixes,
// the X extensions of libXext, cairo, pixman, fontconfig, FreeType, ALSA),
// the session bus's libdbus, ICU, OpenSSL and PCRE2 are loaded on first use
// rather than at start: a batch run that draws nothing never loads the
// first, a run that meets no foreign host name, TLS or pattern not the
// others, and loading them (their relocations above all: ICU and OpenSSL
// are bound at load, tens of thousands of them) is most of what a start
// costs.
//
// Every function the program calls in them (lazy_functions.inc) has a stub
// here under its own name. A stub jumps through its slot; at first the slot
// leads to code that keeps the call's argument registers, loads the library
// (dlopen, once), looks the function up (dlsym), puts its address in the
// slot and jumps there with the registers as they came. Later calls cost one
// indirect jump. A library that cannot be loaded ends the program with a
// message that names it, as a missing library ended it at start before.
#include "platform/lazy_libraries.h"

#include <dlfcn.h>
#include <unicode/uvernum.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#if !defined(__x86_64__)
#error "lazy_libraries.cpp: the stubs are written for x86-64"
#endif

namespace {

// The libraries by number, as the stubs name them.
#define PRAVIX_LAZY_CAIRO 0
#define PRAVIX_LAZY_PIXMAN 1
#define PRAVIX_LAZY_FONTCONFIG 2
#define PRAVIX_LAZY_FREETYPE 3
#define PRAVIX_LAZY_ALSA 4
#define PRAVIX_LAZY_X11 5
#define PRAVIX_LAZY_XKBCOMMON 6
#define PRAVIX_LAZY_XFIXES 7
#define PRAVIX_LAZY_XEXT 8
#define PRAVIX_LAZY_DBUS 9
#define PRAVIX_LAZY_ICUUC 10
#define PRAVIX_LAZY_ICUI18N 11
#define PRAVIX_LAZY_SSL 12
#define PRAVIX_LAZY_CRYPTO 13
#define PRAVIX_LAZY_PCRE2_8 14
#define PRAVIX_LAZY_PCRE2_16 15
#define PRAVIX_LAZY_SM 16
#define PRAVIX_LAZY_ICE 17
#define PRAVIX_LAZY_XRANDR 18
#define PRAVIX_LAZY_XINERAMA 19
constexpr int kLazyLibraries = 20;

// Their names as the system knows them (set by the build from the
// libraries it linked against).
const char* const kLibraryNames[kLazyLibraries] = {
    PRAVIX_SONAME_CAIRO, PRAVIX_SONAME_PIXMAN,    PRAVIX_SONAME_FONTCONFIG, PRAVIX_SONAME_FREETYPE,
    PRAVIX_SONAME_ALSA,  PRAVIX_SONAME_X11,       PRAVIX_SONAME_XKBCOMMON,  PRAVIX_SONAME_XFIXES,
    PRAVIX_SONAME_XEXT,  PRAVIX_SONAME_DBUS,      PRAVIX_SONAME_ICUUC,      PRAVIX_SONAME_ICUI18N,
    PRAVIX_SONAME_SSL,   PRAVIX_SONAME_CRYPTO,    PRAVIX_SONAME_PCRE2_8,    PRAVIX_SONAME_PCRE2_16,
    PRAVIX_SONAME_SM,    PRAVIX_SONAME_ICE,       PRAVIX_SONAME_XRANDR,     PRAVIX_SONAME_XINERAMA,
};

std::atomic<void*> g_handles[kLazyLibraries];
std::mutex g_loading;

[[noreturn]] void load_failed(const char* what, const char* name, const char* error) {
  // Written straight to the standard error: nothing else may be loaded now.
  char text[1024];
  int n = std::snprintf(text, sizeof text, "Pravix cannot %s %s: %s\n", what, name, error ? error : "unknown error");
  if (n > 0) {
    ssize_t ignored = write(2, text, static_cast<size_t>(n) < sizeof text ? static_cast<size_t>(n) : sizeof text - 1);
    (void)ignored;
  }
  std::_Exit(2);
}

// The library's handle, loaded now if need be; null when it cannot be
// loaded.
void* library_try_handle(int library) {
  void* handle = g_handles[library].load(std::memory_order_acquire);
  if (handle) return handle;
  std::lock_guard<std::mutex> lock(g_loading);
  handle = g_handles[library].load(std::memory_order_relaxed);
  if (!handle && kLibraryNames[library][0]) {
    // Into the global scope, as a library linked at start would be.
    handle = dlopen(kLibraryNames[library], RTLD_LAZY | RTLD_GLOBAL);
    if (handle) g_handles[library].store(handle, std::memory_order_release);
  }
  return handle;
}

void* library_handle(int library) {
  void* handle = library_try_handle(library);
  if (!handle) load_failed("load", kLibraryNames[library], dlerror());
  return handle;
}

}  // namespace

// A stub's slot: the address its calls jump to, then the library's number
// and the function's name for the first call.
struct LazySlot {
  std::atomic<void*> target;
  uintptr_t library;
  const char* name;
};

extern "C" __attribute__((visibility("hidden"), used)) void* pravix_lazy_resolve(LazySlot* slot) {
  void* handle = library_handle(static_cast<int>(slot->library));
  dlerror();
  void* function = dlsym(handle, slot->name);
  if (!function) load_failed("find the function", slot->name, dlerror());
  slot->target.store(function, std::memory_order_release);
  return function;
}

bool lazy_library_available(LazyLibrary library) { return library_try_handle(static_cast<int>(library)) != nullptr; }

bool lazy_library_loaded(LazyLibrary library) {
  return g_handles[static_cast<int>(library)].load(std::memory_order_acquire) != nullptr;
}

// The first call of every stub comes here with its slot in %r11 (a
// register no call passes an argument in). The argument registers (%rdi,
// %rsi, %rdx, %rcx, %r8, %r9, the vector count of a variadic call in %rax,
// %r10, %xmm0-%xmm7) are kept around the lookup; the stack stays as the
// caller left it, so the function finds its stack arguments and returns to
// the caller.
asm(R"(
  .pushsection .text
  .balign 16
  .type pravix_lazy_first_call, @function
pravix_lazy_first_call:
  push %rbp
  mov %rsp, %rbp
  push %rdi
  push %rsi
  push %rdx
  push %rcx
  push %r8
  push %r9
  push %rax
  push %r10
  sub $128, %rsp
  movdqu %xmm0, 0(%rsp)
  movdqu %xmm1, 16(%rsp)
  movdqu %xmm2, 32(%rsp)
  movdqu %xmm3, 48(%rsp)
  movdqu %xmm4, 64(%rsp)
  movdqu %xmm5, 80(%rsp)
  movdqu %xmm6, 96(%rsp)
  movdqu %xmm7, 112(%rsp)
  mov %r11, %rdi
  call pravix_lazy_resolve
  mov %rax, %r11
  movdqu 0(%rsp), %xmm0
  movdqu 16(%rsp), %xmm1
  movdqu 32(%rsp), %xmm2
  movdqu 48(%rsp), %xmm3
  movdqu 64(%rsp), %xmm4
  movdqu 80(%rsp), %xmm5
  movdqu 96(%rsp), %xmm6
  movdqu 112(%rsp), %xmm7
  add $128, %rsp
  pop %r10
  pop %rax
  pop %r9
  pop %r8
  pop %rcx
  pop %rdx
  pop %rsi
  pop %rdi
  pop %rbp
  jmp *%r11
  .size pravix_lazy_first_call, .-pravix_lazy_first_call
  .popsection
)");

#define PRAVIX_LAZY_TEXT(x) #x
#define PRAVIX_LAZY_NUMBER(x) PRAVIX_LAZY_TEXT(x)
// One function: its stub, the code of its first call, its slot and name.
#define PRAVIX_LAZY(LIBRARY, NAME)                                                       \
  asm(".pushsection .text\n"                                                             \
      ".globl " #NAME "\n"                                                               \
      ".hidden " #NAME "\n"                                                              \
      ".type " #NAME ", @function\n"                                                     \
      ".balign 8\n" #NAME ":\n"                                                          \
      "  jmp *pravix_lazy_slot_" #NAME "(%rip)\n"                                        \
      ".size " #NAME ", .-" #NAME "\n"                                                   \
      "pravix_lazy_first_" #NAME ":\n"                                                   \
      "  lea pravix_lazy_slot_" #NAME "(%rip), %r11\n"                                   \
      "  jmp pravix_lazy_first_call\n"                                                   \
      ".popsection\n"                                                                    \
      ".pushsection .data.rel.local,\"aw\"\n"                                            \
      ".balign 8\n"                                                                      \
      "pravix_lazy_slot_" #NAME ":\n"                                                    \
      "  .quad pravix_lazy_first_" #NAME "\n"                                            \
      "  .quad " PRAVIX_LAZY_NUMBER(PRAVIX_LAZY_##LIBRARY) "\n"                          \
      "  .quad pravix_lazy_name_" #NAME "\n"                                             \
      ".popsection\n"                                                                    \
      ".pushsection .rodata.str1.1,\"aMS\",@progbits,1\n"                                \
      "pravix_lazy_name_" #NAME ":\n"                                                    \
      "  .asciz \"" #NAME "\"\n"                                                         \
      ".popsection\n");
// ICU's functions carry its version in their names (ucol_open_72): the
// headers rename every call, and the stub takes the renamed name.
#define PRAVIX_LAZY_EXPANDED(LIBRARY, NAME) PRAVIX_LAZY(LIBRARY, NAME)
#define PRAVIX_LAZY_ICU(LIBRARY, NAME) PRAVIX_LAZY_EXPANDED(LIBRARY, U_ICU_ENTRY_POINT_RENAME(NAME))
#include "platform/lazy_functions.inc"
#undef PRAVIX_LAZY_ICU
#undef PRAVIX_LAZY_EXPANDED
#undef PRAVIX_LAZY
