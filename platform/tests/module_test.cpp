/*
 * Checks how modules are loaded, looked up and freed, both for the system libraries built into the
 * platform and for a real shared object. The fixture compiles a small C library into the program's
 * folder before each of its tests and deletes it afterwards; the tests then load it, call into it,
 * and try places and file modes that must be refused. When the compiler cannot be started or
 * fails, those tests are skipped.
 */
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "platform/environment.h"
#include "platform/file_names.h"
#include "platform/kernel.h"
#include "platform/module.h"
#include "platform/process.h"
#include "platform/threads.h"

namespace {

TEST(PlatformModule, BuiltInSystemLibraries) {
  HMODULE kernel32 = GetModuleHandleA("KERNEL32.DLL");
  ASSERT_NE(kernel32, nullptr);
  EXPECT_EQ(LoadLibraryA("C:\\Windows\\system32\\kernel32.dll"), kernel32);
  EXPECT_TRUE(FreeLibrary(kernel32));
  EXPECT_EQ(reinterpret_cast<void*>(GetProcAddress(kernel32, "TryEnterCriticalSection")),
            reinterpret_cast<void*>(&TryEnterCriticalSection));
  EXPECT_EQ(GetProcAddress(kernel32, "Wow64DisableWow64FsRedirection"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
  EXPECT_EQ(LoadLibraryA("C:\\Windows\\system32\\dbghelp.dll"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
  int not_a_module = 0;
  EXPECT_EQ(GetProcAddress(&not_a_module, "x"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));

  // Other families enter their entry points; a test can take one away.
  static int marker = 0;
  // The entry is taken out again below so that later tests do not find it; module_builtin_unexport
  // returns the pointer that was stored.
  module_builtin_export("user32.dll", "TwTestEntry", &marker);
  EXPECT_EQ(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("user32.dll"), "TwTestEntry")), &marker);
  EXPECT_EQ(module_builtin_unexport("user32.dll", "TwTestEntry"), &marker);
  EXPECT_EQ(GetProcAddress(GetModuleHandleA("user32.dll"), "TwTestEntry"), nullptr);

  WCHAR path[64];
  EXPECT_EQ(GetModuleFileNameW(kernel32, path, 64), 32u);
  EXPECT_EQ(std::u16string(path), u"C:\\Windows\\system32\\kernel32.dll");
  // A buffer of 10 holds 9 characters and the null: the path is cut to C:\Window, and the buffer
  // size is returned, not the full length of 32.
  EXPECT_EQ(GetModuleFileNameW(kernel32, path, 10), 10u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(std::u16string(path), u"C:\\Window");
}

TEST(PlatformModule, ProgramModuleIsThisExecutable) {
  WCHAR path[1024];
  DWORD n = GetModuleFileNameW(nullptr, path, 1024);
  ASSERT_GT(n, 0u);
  std::u16string p(path, n);
  EXPECT_EQ(p.rfind(u"C:\\", 0), 0u);
  // The text compared is 15 characters long: the name has no extension, and the test program has
  // to keep this name.
  EXPECT_EQ(p.substr(p.size() - 15), u"\\platform_tests");
  EXPECT_EQ(argument_to_linux(p).substr(0, std::string(program_folder_linux()).size()), program_folder_linux());
}

// Builds a small native library in the program's folder with the system's
// C compiler (skipped when there is none).
class NativeLibrary : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = program_folder_linux();
    // Each test process builds its own copy: tests may run side by side.
    base_ = "twtestmod" + std::to_string(getpid());
    std::string source = folder_ + "/" + base_ + ".c";
    // The temporary stream is closed at the end of this statement, so the whole source is written
    // before the compiler starts.
    std::ofstream(source) << "int ordinal_2(void) { return 22; }\n"
                             "int named_entry(void) { return 7; }\n";
    library_ = folder_ + "/" + base_ + ".so";
    std::u16string line =
        u"cc -shared -fPIC -o \"" + linux_path_to_windows(library_) + u"\" \"" + linux_path_to_windows(source) + u"\"";
    STARTUPINFOW startup = {};
    PROCESS_INFORMATION info = {};
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info)) {
      GTEST_SKIP() << "no C compiler";
    }
    WaitForSingleObject(info.hProcess, INFINITE);
    // Starts as a failure, so the test is skipped if the exit code cannot be read.
    DWORD code = 1;
    GetExitCodeProcess(info.hProcess, &code);
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    unlink(source.c_str());
    if (code != 0) GTEST_SKIP() << "the C compiler failed";
  }
  void TearDown() override { unlink(library_.c_str()); }
  std::string folder_, base_, library_;
};

TEST_F(NativeLibrary, LoadsFromTheProgramFolderWithOrdinals) {
  // The file on disk ends in .so; asking for .dll has to find it.
  HMODULE m = LoadLibraryA((base_ + ".dll").c_str());
  ASSERT_NE(m, nullptr) << GetLastError();
  EXPECT_EQ(LoadLibraryA(("C:" + library_).c_str()), m);  // a second load of the same file
  // An ordinal is passed as a small number in place of the name pointer. Ordinal 2 finds the
  // function ordinal_2; there is no ordinal_3, so 3 gives null below.
  auto ordinal = reinterpret_cast<int (*)()>(GetProcAddress(m, reinterpret_cast<const char*>(uintptr_t{2})));
  ASSERT_NE(ordinal, nullptr);
  EXPECT_EQ(ordinal(), 22);
  auto named = reinterpret_cast<int (*)()>(GetProcAddress(m, "named_entry"));
  ASSERT_NE(named, nullptr);
  EXPECT_EQ(named(), 7);
  EXPECT_EQ(GetProcAddress(m, reinterpret_cast<const char*>(uintptr_t{3})), nullptr);
  EXPECT_EQ(GetModuleHandleA((base_ + ".dll").c_str()), m);
  WCHAR path[1024];
  DWORD n = GetModuleFileNameW(m, path, 1024);
  EXPECT_EQ(std::u16string(path, n), linux_path_to_windows(library_));
  // Two loads need two frees. GetModuleHandleA added no reference, so the third free fails.
  EXPECT_TRUE(FreeLibrary(m));
  EXPECT_TRUE(FreeLibrary(m));
  EXPECT_FALSE(FreeLibrary(m));  // gone after the last free
}

TEST_F(NativeLibrary, RefusesNativeCodeFromOtherFolders) {
  char tmpl[] = "/tmp/twmodXXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  std::string outside = std::string(tmpl) + "/" + base_ + ".so";
  std::ifstream in(library_, std::ios::binary);
  // The copy has the same bytes as the library that loads in the other tests, so its contents
  // cannot be the reason for the refusal.
  std::ofstream(outside, std::ios::binary) << in.rdbuf();
  EXPECT_EQ(LoadLibraryA(("C:" + outside).c_str()), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  // A link inside the program folder that leads outside is refused too.
  std::string link = folder_ + "/" + base_ + "link.so";
  // symlink fails if the name exists, so a link left by an earlier run with the same process id is
  // removed first.
  unlink(link.c_str());
  ASSERT_EQ(symlink(outside.c_str(), link.c_str()), 0);
  EXPECT_EQ(LoadLibraryA((base_ + "link.so").c_str()), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  unlink(link.c_str());
  unlink(outside.c_str());
  rmdir(tmpl);
  // A module that is found nowhere gives a different error from one that is found but refused.
  EXPECT_EQ(LoadLibraryA("twnosuchmod.dll"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
}

TEST_F(NativeLibrary, RefusesALibraryOthersMayWrite) {
  // Writable by the group or by anyone: refused, even in the program folder.
  for (mode_t mode : {mode_t{0666}, mode_t{0664}}) {
    ASSERT_EQ(chmod(library_.c_str(), mode), 0);
    EXPECT_EQ(LoadLibraryA((base_ + ".so").c_str()), nullptr) << std::oct << mode;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  }
  // Only the mode changes here, so the load that now succeeds shows that the write bits caused the
  // refusals.
  ASSERT_EQ(chmod(library_.c_str(), 0644), 0);
  HMODULE m = LoadLibraryA((base_ + ".so").c_str());
  ASSERT_NE(m, nullptr) << GetLastError();
  // It was loaded from the file that was checked; its name is its real path.
  WCHAR path[1024];
  DWORD n = GetModuleFileNameW(m, path, 1024);
  EXPECT_EQ(std::u16string(path, n), linux_path_to_windows(library_));
  EXPECT_NE(GetProcAddress(m, "named_entry"), nullptr);
  EXPECT_TRUE(FreeLibrary(m));
}

}  // namespace
