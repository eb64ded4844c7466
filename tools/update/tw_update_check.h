// "Check For Update": the product's information file fetched over verified
// HTTPS, its newest version compared with the running one, and, when there
// is a newer one, the offer to open its download page in the browser, to
// show the revision history or to open the product's home page. The
// program never downloads or runs an installer itself: the download page
// is the user's browser's business.
//
// The information file is INI text: [CurrentVersion] <product name> = the
// newest version; [Installer] <product name> = the download address;
// [History] <product number> = the revision history's address. Relative
// addresses are joined to the maker's web site. Only https addresses are
// fetched or opened.
#pragma once

#include <cstdint>

#include "core/tw_string.h"

class WindowBase;

enum class UpdateCheckResult : int32_t {
  NoInformation = 1,  // no address, the file was not fetched, or the product is not in it
  Newest = 2,         // the running version is the newest
  Closed = 4,         // the offer was closed
};

struct UpdateInformation {
  String newest;    // the newest version; empty when the product is not listed
  String download;  // the download address, joined to the maker's site; empty: none
  String history;   // the revision history's address, joined the same way; empty: none
  bool listed = false;  // the product has a [CurrentVersion] entry (blank or not)
};

// Reads the information file's text for the running product.
UpdateInformation update_information_read(const String& text);
// The download and history addresses joined to the maker's site: the
// download counts as absolute with "http://", "https://" or "ftp://", the
// history with "//"; a relative one becomes the site, a "/" (unless the
// path has one) and the path.
String update_download_address(const String& address);
String update_history_address(const String& address);

// Runs the check over the owner. Without an update address in the
// product's identity the answer is NoInformation and nothing is shown.
UpdateCheckResult update_check_run(WindowBase* owner);
// The product's revision history: the information file fetched, then the
// address it names under [History] shown in a text window (each failure
// in a box). False, showing nothing, without an update address in the
// product's identity.
bool update_history_run(WindowBase* owner);
