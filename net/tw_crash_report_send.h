// The sender of crash reports (system/tw_crash.h): the report goes to the
// maker's web form, or else by e-mail straight to the mail exchanger of the
// maker's report address. Both ways are encrypted and check the peer: the
// form only over https (the HTTP client verifies the certificate and the
// name), the e-mail only after STARTTLS with a certificate that verifies for
// the exchanger's name. A peer that offers neither gets nothing; the report
// is never sent in clear.
#pragma once

#include "system/tw_crash.h"

class SMTP_Client;

// Installs crash_report_deliver as the report sender.
void crash_report_sender_install();

// The program's public address from the address-echo page (setting
// ExternalIP_Page) is added to the body; then the form (when its address is
// set and https) and, when it did not answer 200, the e-mail (when the
// report address is set). True when one of them delivered.
bool crash_report_deliver(const ExceptionReportMail& mail);

// Test door: called with the SMTP client before the e-mail goes out (the
// tests point its resolver and the exchangers' port at local servers).
void crash_report_smtp_prepare_set(void (*prepare)(SMTP_Client* client));
