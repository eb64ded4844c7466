// The "Illegal Operation" dialog of a crash report.
#include <atomic>

#include "core/tw_product.h"
#include "system/tw_crash.h"

const char kExceptionDlgCaption[] = "Illegal Operation";
const char kExceptionDlgEmailText[] =
    "Please enter your email address.  This is optional but recommended because reproducing the crash may require a "
    "few questions.";
const char kExceptionDlgCommentsText[] = "Comments / steps to reproduce:";

namespace {

std::atomic<ExceptionDialogAnswer> g_answer{nullptr};

}  // namespace

void exception_dialog_test_answer_set(ExceptionDialogAnswer answer) { g_answer.store(answer); }

int exception_dialog_show(const char* report, String* email, String* comments) {
  ExceptionDialogAnswer answer = g_answer.load();
  // Headless there is no one to answer; nothing is allocated on the way.
  if (!answer) return kExceptionDlgExit;
  ExceptionDialogView view;
  String maker;
  for (const char16_t* c = kProductMakerShortNameW; *c; ++c) maker.append_char(static_cast<char>(*c));
  view.apology.format(
      "We apologize for the inconvenience, but the program has performed an illegal operation and must close.  "
      "Please report this problem to %s by clicking the \"Inform Us\" button below.",
      maker.c_str());
  view.report = report;
  view.inform_enabled = exception_report_can_send();
  int pressed = answer(view, email, comments);
  if (pressed == kExceptionDlgInformUs && view.inform_enabled) return kExceptionDlgInformUs;
  email->free();
  comments->free();
  return kExceptionDlgExit;
}
