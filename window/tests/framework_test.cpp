/*
 * Tests the framework's start-up and shutdown, its error and warning boxes, and the file it
 * launches at exit. The fixture hands over a started framework, and tests that shut it down start
 * it again before they end, except where the program entry itself is under test. Message boxes are
 * collected in boxes_seen() instead of waiting for a user. Cases that end by a fault, or that use
 * up something available once per process, run in a forked child, and the parent judges them by
 * the exit status.
 */
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "core/tw_codepage_convert.h"
#include "draw/tw_canvas.h"
#include "draw/tw_surface_objects.h"
#include "platform/crash.h"
#include "platform/file_names.h"
#include "platform/kernel.h"
#include "storage/tw_config.h"
#include "storage/tw_file.h"
#include "storage/tw_file_ops.h"
#include "storage/tw_file_query.h"
#include "storage/tw_settings.h"
#include "storage/tw_settings_index.h"
#include "storage/tw_temp_file.h"
#include "system/tw_crash.h"
#include "system/tw_sound.h"
#include "system/tw_thread.h"
#include "window/tests/window_test_access.h"
#include "window/tests/window_test_support.h"
#include "window/tw_error_box.h"

namespace {

String wide(const std::u16string& s) {
  String out;
  out.assign_wide(s.data(), static_cast<int>(s.size()));
  return out;
}

String wide_of_linux_path(const std::string& path) { return wide(linux_path_to_windows(path)); }

// ---- Start-up and shutdown ----

TEST_F(WindowTest, StartupRunsOnceAndConnectsTheSettingsHooks) {
  EXPECT_TRUE(framework_is_started());
  EXPECT_TRUE(framework_startup(kStartupDocumentsCheck));  // started: true at once, no check
  EXPECT_NE(config_hooks().message_register, nullptr);
  EXPECT_NE(config_hooks().broadcast_post, nullptr);
  // The configuration's messages are the window manager's numbers.
  EXPECT_EQ(end_idle_message_get(), RegisterWindowMessageA("Tarnwick End-Idle Message"));
  EXPECT_EQ(broadcast_message_get(), RegisterWindowMessageA("Tarnwick Broadcast Message 3"));
  // RegisterWindowMessage returns 0 on failure, so a number other than zero means the message is
  // registered.
  EXPECT_NE(key_up_message_get(), 0u);
  EXPECT_NE(key_down_message_get(), 0u);
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  EXPECT_TRUE(GetClassInfoExW(nullptr, u"Tarnwick Window/W", &wc));
  // The class must lead to the framework's own procedure; otherwise its windows would exist but
  // never get their messages handled.
  EXPECT_EQ(wc.lpfnWndProc, window_procedure);
  EXPECT_EQ(wc.style, static_cast<UINT>(CS_OWNDC | CS_HREDRAW | CS_VREDRAW));
  WNDCLASSEXA wca{};
  wca.cbSize = sizeof(wca);
  EXPECT_TRUE(GetClassInfoExA(nullptr, "Tarnwick Menu", &wca));
  EXPECT_TRUE(GetClassInfoExA(nullptr, "Tarnwick Balloon Help", &wca));
}

TEST_F(WindowTest, SettingsBroadcastReachesTheProgramsWindows) {
  struct Listener : ProbeWindow {
    std::vector<uint32_t> codes;
    void broadcast(uint32_t code, int32_t) override { codes.push_back(code); }
  } w;
  ASSERT_TRUE(w.create(WindowStyle::Caption));
  // The hook only posts the message, so nothing reaches the listener until the queue is pumped on
  // the next line.
  config_hooks().broadcast_post(broadcast_message_get(), 0x46053174, 0);
  message_queue_pump();
  EXPECT_EQ(w.codes, std::vector<uint32_t>{0x46053174});
}

TEST_F(WindowTest, ShutdownSetsTheFlagAndASecondShutdownDoesNothing) {
  framework_shutdown();
  EXPECT_FALSE(framework_is_started());
  EXPECT_TRUE(framework_is_shutting_down());
  framework_shutdown();
  // Starting again clears the shutting-down flag and leaves the framework running, as the test
  // found it.
  EXPECT_TRUE(framework_startup(0));
  EXPECT_FALSE(framework_is_shutting_down());
}

TEST_F(WindowTest, MissingDocumentsFolderFailsTheCheckedStartupWithAnErrorBoxOnly) {
  framework_shutdown();
  std::string missing = root_ + "/no-documents";
  setenv("XDG_DOCUMENTS_DIR", missing.c_str(), 1);
  // The result is kept and the variable removed before anything is checked, since a failing
  // assertion would leave the test early with the bad folder still set.
  bool checked = framework_startup(kStartupDocumentsCheck);
  unsetenv("XDG_DOCUMENTS_DIR");
  EXPECT_FALSE(checked);
  ASSERT_EQ(boxes_seen().size(), 1u);
  EXPECT_EQ(boxes_seen()[0].caption, u"Error");
  EXPECT_NE(boxes_seen()[0].text.find(u"The \"Documents\" folder does not exist:\r\n"), std::u16string::npos);
  EXPECT_NE(boxes_seen()[0].text.find(u"\r\n\r\nPravix cannot start."), std::u16string::npos);

  // The second half checks the other outcome: with a folder that exists, the same check passes.
  framework_shutdown();
  mkdir((root_ + "/docs").c_str(), 0700);
  setenv("XDG_DOCUMENTS_DIR", (root_ + "/docs").c_str(), 1);
  EXPECT_TRUE(documents_folder_check());
  unsetenv("XDG_DOCUMENTS_DIR");
  EXPECT_TRUE(framework_startup(0));
}

// A fault in a child of a started program: the report reaches standard
// error and the report file, and the child ends by the fault's signal.
// Without start-up nothing reports it.
TEST_F(WindowTest, StartupInstallsTheCrashReport) {
  struct Case {
    bool started;
    bool reported;
  };
  for (Case c : {Case{true, true}, Case{false, false}}) {
    // Both cases begin with no framework and no fault filter, so a filter found later can only
    // come from this round's start-up. Removing the old report matters as well: the second case
    // expects no file, and the first one leaves one behind.
    framework_shutdown();
    SetUnhandledExceptionFilter(nullptr);
    std::string report = root_ + "/report.txt", err = root_ + "/stderr.txt";
    std::filesystem::remove(report);
    exception_report_file_set(report.c_str());
    if (c.started) {
      ASSERT_TRUE(framework_startup(0));
    }
    pid_t pid = fork();
    if (pid == 0) {
      // Exit code 90, like the 0 further down, is a normal end, so the parent's WIFSIGNALED check
      // fails if stderr could not be redirected or if the raise came back.
      if (!freopen(err.c_str(), "w", stderr)) _exit(90);
      program_running_set(true);
      // For an access violation the first argument tells the kind of access, 1 being a write, and
      // the second is the address, here 0x20.
      uintptr_t arguments[2] = {1, 0x20};
      exception_raise(EXCEPTION_ACCESS_VIOLATION, false, 2, arguments);
      _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // The child dies by a signal in both cases; only the report depends on start-up.
    EXPECT_TRUE(WIFSIGNALED(status)) << c.started;
    EXPECT_EQ(file_text(err).find("Illegal Operation") != std::string::npos, c.reported) << c.started;
    EXPECT_EQ(std::filesystem::exists(report), c.reported) << c.started;
  }
  exception_report_file_set(nullptr);
  ASSERT_TRUE(framework_startup(0));
}

TEST_F(WindowTest, InterfaceSoundsFollowTheSoundEnabledSetting) {
  auto sound_setting = [](bool on) {
    Var v;
    v.set_int(on ? 1 : 0);
    // Both flags keep the change inside the process: nothing is written to the settings file and
    // no window is told.
    setting_store(kSettingSoundEnabled, v, kSettingStoreNoWrite | kSettingStoreNoBroadcast);
  };
  sound_setting(false);
  EXPECT_FALSE(system_sound_asterisk_play());
  sound_setting(true);
  EXPECT_TRUE(system_sound_asterisk_play());
  // Waits for the sound worker to end, so that it does not run on into the next test.
  sound_worker_stop_and_wait();
}

// The program entry: the product's main function runs with everything
// started; afterwards the framework is shut down, GDI+ stopped and the
// fault filter removed.
TEST_F(WindowTest, ProgramEntryUndoesTheStartupAfterTheMainFunction) {
  static bool filter_during = false, gdiplus_during = false;
  int code = framework_program_run(
      [] {
        // The current filter can only be read by replacing it, so it is swapped out and put
        // straight back. The results go to static variables because the lambda captures nothing.
        LPTOP_LEVEL_EXCEPTION_FILTER filter = SetUnhandledExceptionFilter(nullptr);
        SetUnhandledExceptionFilter(filter);
        filter_during = filter != nullptr;
        gdiplus_during = Canvas::gdiplus_available();
        return 7;
      },
      SW_SHOWNORMAL);
  // The main function's return value comes back as the program's exit code.
  EXPECT_EQ(code, 7);
  EXPECT_TRUE(filter_during);
  EXPECT_TRUE(gdiplus_during);
  EXPECT_FALSE(framework_is_started());
  EXPECT_FALSE(Canvas::gdiplus_available());
  // The call returns the filter it replaces, so nullptr means that none was left installed.
  EXPECT_EQ(SetUnhandledExceptionFilter(nullptr), nullptr);
}

// The temporary files registered while the program ran are gone after it;
// files nobody registered stay.
TEST_F(WindowTest, ProgramEntryDeletesTheRegisteredTemporaryFiles) {
  // Static, so that the main function below can reach the names without a capture.
  static String registered, kept;
  auto home_file = [](const char* name) {
    std::u16string wide = linux_path_to_windows(std::string(std::getenv("HOME")) + "/" + name);
    return String(std::string(wide.begin(), wide.end()).c_str());  // an ASCII path
  };
  registered = home_file("handed over.txt");
  kept = home_file("mine.txt");
  // Both files exist before the program runs, and only one gets registered, so the difference
  // afterwards comes from the registration alone.
  ASSERT_EQ(file_save(registered, "handed over", 11), kFileSuccess);
  ASSERT_EQ(file_save(kept, "mine", 4), kFileSuccess);
  framework_program_run(
      [] {
        temp_file_register(registered);
        temp_file_register(String());  // ignored
        return 0;
      },
      SW_SHOWNORMAL);
  EXPECT_FALSE(file_exists(registered));
  EXPECT_TRUE(file_exists(kept));
  // Nothing else deletes the unregistered file, so the test does it.
  file_delete(kept, 0);
}

// ---- Error boxes ----

TEST_F(WindowTest, ErrorBoxTitlesAndTheReportThreshold) {
  struct Case {
    int length;
    bool report;
  };
  // The limit is inclusive: a text of exactly the threshold's length still gets a box, and one
  // character more sends it to standard output instead.
  for (Case c : {Case{10, false}, Case{kErrorBoxReportThreshold, false}, Case{kErrorBoxReportThreshold + 1, true}}) {
    boxes_seen().clear();
    std::string text(c.length, 'x');
    testing::internal::CaptureStdout();
    error_box_show(nullptr, nullptr, text.c_str(), nullptr);
    std::string out = testing::internal::GetCapturedStdout();
    if (c.report) {
      EXPECT_TRUE(boxes_seen().empty()) << c.length;
      // The report carries the title, a fixed heading, a blank line and then the whole text, not a
      // shortened one.
      EXPECT_NE(out.find("Error\nAn error has occurred.\r\n\r\n" + text), std::string::npos) << c.length;
    } else {
      ASSERT_EQ(boxes_seen().size(), 1u) << c.length;
      EXPECT_EQ(boxes_seen()[0].caption, u"Error");
      EXPECT_EQ(boxes_seen()[0].text.size(), static_cast<size_t>(c.length));
      EXPECT_EQ(boxes_seen()[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));
      EXPECT_TRUE(out.empty());
    }
  }
  boxes_seen().clear();
  // An empty title falls back to "Error" just as the null title above does.
  error_box_show(nullptr, nullptr, "text", "");
  error_box_show_wide(nullptr, nullptr, u"text", u"Dulm");
  ASSERT_EQ(boxes_seen().size(), 2u);
  EXPECT_EQ(boxes_seen()[0].caption, u"Error");
  EXPECT_EQ(boxes_seen()[1].caption, u"Dulm");
}

TEST_F(WindowTest, FormattedErrorBoxesAndWindowShortcuts) {
  ProbeWindow w;
  ASSERT_TRUE(w.create(WindowStyle::Caption));
  error_box_format(nullptr, nullptr, "%d files, %s", 3, "done");
  WindowTestAccess::error_format(&w, "code %d", 5);
  // The window's shortcuts take the text first and the caption second. Each one here returns its
  // positive answer, and the button set is then read from the type bits, with the icon masked out.
  EXPECT_TRUE(w.yes_no("Continue?", "Replicate"));
  EXPECT_TRUE(w.confirm("Sure?", "Dulm"));
  EXPECT_EQ(w.yes_no_cancel("Save?", "Project"), 1);  // Yes
  ASSERT_EQ(boxes_seen().size(), 5u);
  EXPECT_EQ(boxes_seen()[0].text, u"3 files, done");
  EXPECT_EQ(boxes_seen()[1].text, u"code 5");
  EXPECT_EQ(boxes_seen()[1].caption, u"Error");
  EXPECT_EQ(boxes_seen()[2].type & MB_TYPEMASK, static_cast<UINT>(MB_YESNO));
  EXPECT_EQ(boxes_seen()[3].type & MB_TYPEMASK, static_cast<UINT>(MB_OKCANCEL));
  EXPECT_EQ(boxes_seen()[4].type & MB_TYPEMASK, static_cast<UINT>(MB_YESNOCANCEL));
}

TEST_F(WindowTest, SystemErrorBoxShowsTheLastErrorOrNothing) {
  // With no error pending there is nothing to report, so the function returns false and shows no
  // box.
  SetLastError(0);
  EXPECT_FALSE(system_error_box_wide(u"", nullptr, nullptr, u"Opening"));
  EXPECT_TRUE(boxes_seen().empty());
  SetLastError(2);  // ERROR_FILE_NOT_FOUND
  EXPECT_TRUE(system_error_box_wide(u"", nullptr, nullptr, u"Opening"));
  ASSERT_EQ(boxes_seen().size(), 1u);
  EXPECT_EQ(boxes_seen()[0].caption, u"System Error");
  // rfind with position 0 tests for a prefix. What follows is the system's own wording, so the
  // next line only asks that there is some.
  EXPECT_EQ(boxes_seen()[0].text.rfind(u"Opening\r\n\r\n", 0), 0u);
  EXPECT_GT(boxes_seen()[0].text.size(), std::u16string(u"Opening\r\n\r\n").size());
}

// The warning is once per process: the test runs in a child, so that the
// other tests of the program still start without it.
TEST_F(WindowTest, LowResourcesWarningIsShownOnce) {
  pid_t pid = fork();
  if (pid == 0) {
    boxes_seen().clear();
    bool before = low_resources_warning_shown();
    low_resources_warning();
    low_resources_warning();
    // Expectations that fail in the child would not count in the parent, so everything is folded
    // into one flag and sent back as the exit code.
    bool ok = !before && low_resources_warning_shown() && boxes_seen().size() == 1u &&
              boxes_seen()[0].caption == u"Potential Problem";
    _exit(ok ? 0 : 1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// A pen the system cannot make warns, once, that resources are low, in a
// started program; before start-up the drawing layer says nothing. Each
// case runs in a child of its own: the warning is once per process.
TEST_F(WindowTest, AGdiObjectThatCannotBeMadeWarnsOnceThatResourcesAreLow) {
  // The started case has to come first, because the other one shuts the framework down for the
  // rest of the loop.
  for (bool started : {true, false}) {
    SCOPED_TRACE(started);
    if (!started) framework_shutdown();
    pid_t pid = fork();
    if (pid == 0) {
      boxes_seen().clear();
      Pen pen;
      // A pen style no system knows: the creation fails as one does when
      // the system has no room left for GDI objects.
      bool failed = pen.create(PS_INSIDEFRAME + 9, Color::from_rgb(1, 2, 3), 1) == nullptr &&
                    pen.create(PS_INSIDEFRAME + 9, Color::from_rgb(1, 2, 3), 1) == nullptr;
      int warned = 0;
      for (const auto& box : boxes_seen()) warned += box.caption == u"Potential Problem" ? 1 : 0;
      // The exit code is the number of warnings: 1 for two failed pens in a started program, 0
      // without start-up. 90 stands for a pen that was made after all, so that it cannot pass as a
      // count.
      _exit(failed ? warned : 90);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), started ? 1 : 0);
  }
  ASSERT_TRUE(framework_startup(0));
}

// ---- Launch at exit ----

TEST_F(WindowTest, LaunchAtExitRunsTheRegisteredFileWithLiteralArguments) {
  EXPECT_FALSE(run_at_exit());  // nothing registered

  std::string script = root_ + "/new version.sh";
  std::string out = root_ + "/args.txt";
  std::string injected = root_ + "/injected";
  // The script writes its arguments into its own folder, with a bar after each, so the splitting
  // can be read from the file. The space in the script's name tests the path in the same way.
  file_write(script, "#!/bin/sh\nprintf '%s|' \"$@\" > \"$(dirname \"$0\")/args.txt\"\n");
  chmod(script.c_str(), 0700);
  // The quotes must join "a b" into one argument, and the semicolon must stay an ordinary
  // character. A shell would take it as the end of the command and create the "injected" file.
  String parameters = wide(u"/update \"a b\" ;touch " + linux_path_to_windows(injected));
  ASSERT_TRUE(run_at_exit_set(wide_of_linux_path(script), parameters, String()));
  EXPECT_TRUE(run_at_exit());
  EXPECT_FALSE(run_at_exit());  // the request is forgotten once started
  // The script runs on its own after the call returns, so its output is awaited for up to 200 x 10
  // ms = 2 seconds.
  for (int i = 0; i < 200 && file_text(out).empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::string args = file_text(out);
  // "/update|" has 8 characters, "a b|" has 4 and ";to" has 3, which makes the 15 compared here.
  // The rest depends on the test's folder.
  EXPECT_EQ(args.substr(0, 15), "/update|a b|;to");
  EXPECT_FALSE(std::filesystem::exists(injected));  // no shell read the parameters

  // A file that does not exist is refused when it is registered, so the run afterwards finds no
  // request.
  EXPECT_FALSE(run_at_exit_set(wide_of_linux_path(root_ + "/missing"), String(), String()));
  EXPECT_FALSE(run_at_exit());
}

}  // namespace
